#pragma once
// Static multicast events. Subscribers may be added or removed while the event is raised (a
// removed subscriber is not called again, one added during a raise waits for the next), and a
// subscriber bound to an object is dropped once that object is destroyed.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  // Returns an id for Remove.
  int Add(Fn fn) { return Insert(std::move(fn), nullptr); }
  int Add(const Object* owner, Fn fn) { return Insert(std::move(fn), owner); }
  void Remove(int id) {
    for (Slot& s : slots_)
      if (s.id == id) s.removed = true;
    Compact();
  }
  void RemoveAll(const Object* owner) {
    for (Slot& s : slots_)
      if (s.owner == owner) s.removed = true;
    Compact();
  }
  void Clear() {
    for (Slot& s : slots_) s.removed = true;
    Compact();
  }
  int count() const {
    int n = 0;
    for (const Slot& s : slots_)
      if (Live(s)) ++n;
    return n;
  }

  void Raise(Args... args) {
    ++raising_;
    const size_t n = slots_.size();
    for (size_t i = 0; i < n; ++i) {
      if (!Live(slots_[i])) continue;
      Fn fn = slots_[i].fn;  // a copy: the slot may go while it runs
      fn(args...);
    }
    --raising_;
    Compact();
  }

 private:
  struct Slot {
    int id;
    Fn fn;
    const Object* owner;
    std::weak_ptr<const void> alive;
    bool removed = false;
  };
  static bool Live(const Slot& s) { return !s.removed && (!s.owner || !s.alive.expired()); }
  int Insert(Fn fn, const Object* owner) {
    Slot s{next_++, std::move(fn), owner, owner ? owner->lifeToken() : std::weak_ptr<const void>{}, false};
    slots_.push_back(std::move(s));
    return slots_.back().id;
  }
  void Compact() {
    if (raising_ > 0) return;
    std::erase_if(slots_, [](const Slot& s) { return !Live(s); });
  }

  std::vector<Slot> slots_;
  int next_ = 1;
  int raising_ = 0;
};

}  // namespace engine
