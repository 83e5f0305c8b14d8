#include "content/art/liveries.h"

#include <map>
#include <string>

#include "content/art/materials.h"
#include "engine/core/engine.h"

using namespace engine;

namespace content::art {

namespace {
// The garage's colours, after each bus's own paint.
constexpr Color kLiveryColours[] = {
    Color::FromBytes(236, 238, 240),  // white
    Color::FromBytes(24, 92, 178),    // blue
    Color::FromBytes(46, 132, 74),    // green
    Color::FromBytes(247, 181, 0),    // yellow
    Color::FromBytes(28, 28, 30),     // black
    Color::FromBytes(120, 40, 150),   // purple
};

Liveries MakeLiveries(std::optional<BusKind> kind, std::string_view busTemplate) {
  std::shared_ptr<Material> own;
  if (kind) own = GetMaterial("Paint/" + GetBusInfo(*kind).name);
  if (!own) own = GetMaterial("Paint/Coach");
  Liveries list{own};
  int i = 1;
  for (Color c : kLiveryColours) {
    auto m = own->Clone();
    m->name = std::string(busTemplate) + "/Livery" + std::to_string(i++);
    m->color = c;
    list.push_back(std::move(m));
  }
  return list;
}
}  // namespace

namespace {
// Per engine, like the art's materials they start from: the first list is the bus's own paint,
// which the garage repaints in place, and a repaint must not leak into the next engine.
struct LiveryCache {
  std::map<std::string, Liveries, std::less<>> lists;
};
}  // namespace

const Liveries& BusLiveries(std::optional<BusKind> kind, std::string_view busTemplate) {
  auto& cache = Engine::Get().services.GetOrAdd<LiveryCache>().lists;
  auto it = cache.find(busTemplate);
  if (it == cache.end()) it = cache.emplace(std::string(busTemplate), MakeLiveries(kind, busTemplate)).first;
  return it->second;
}

}  // namespace content::art
