/*
 * Keeps the published blocks in the engine's services, made on first use, so each engine has its
 * own list. Watch appends a block and EachWatch refills each one before handing it on; both first
 * drop blocks whose owner is gone. The list must not change while EachWatch walks it, so neither
 * callback may add or remove blocks.
 */
#include "engine/debug/watch.h"

#include <algorithm>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine::debug {

namespace {
struct Watches {
  struct Entry {
    int id;
    Handle<Object> owner;
    // False for a block given no owner, which DropOrphans must not mistake for one whose owner
    // died.
    bool owned;
    std::string title;
    Fill fill;
    Figures figures;
  };
  std::vector<Entry> entries;
  int nextId = 1;

  // Blocks whose owner is gone. Done as blocks are added too, not only when the overlay draws:
  // a game that never shows it makes new blocks with every scene.
  void DropOrphans() {
    std::erase_if(entries, [](const Entry& x) { return x.owned && !x.owner; });
  }
};

Watches& State() {
  Services& s = Engine::Get().services;
  if (auto* w = s.Get<Watches>()) return *w;
  return s.Set(std::make_shared<Watches>());
}
}  // namespace

void Figures::Add(const char* name, double value, const char* format) { lines_.push_back({name, value, format, nullptr}); }
void Figures::Add(const char* name, const char* text) { lines_.push_back({name, 0, nullptr, text}); }

int Watch(const Object* owner, std::string title, Fill fill) {
  Watches& w = State();
  w.DropOrphans();
  const int id = w.nextId++;
  w.entries.push_back({id, Handle<Object>(const_cast<Object*>(owner)), owner != nullptr, std::move(title), std::move(fill), {}});
  return id;
}

void Unwatch(int id) {
  // An id already dropped with its owner matches nothing and is ignored.
  auto& e = State().entries;
  e.erase(std::remove_if(e.begin(), e.end(), [id](const Watches::Entry& x) { return x.id == id; }), e.end());
}

void EachWatch(const std::function<void(const std::string&, const Figures&)>& fn) {
  Watches& w = State();
  w.DropOrphans();
  for (Watches::Entry& x : w.entries) {
    x.figures.Clear();
    if (x.fill) x.fill(x.figures);
    fn(x.title, x.figures);
  }
}

size_t WatchCount() { return State().entries.size(); }

}  // namespace engine::debug
