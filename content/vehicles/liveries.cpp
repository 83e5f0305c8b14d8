#include "content/vehicles/liveries.h"

#include <map>
#include <string>

#include "content/art/buses.h"
#include "content/art/materials.h"
#include "content/vehicles/buses.h"
#include "engine/core/engine.h"

using namespace engine;

namespace content {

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

Liveries Build(std::string_view busTemplate) {
  std::shared_ptr<Material> own;
  if (const BusTuning* t = FindBusTuning(std::string(busTemplate)))
    own = art::GetMaterial("Paint/" + art::GetBusInfo(t->kind).name);
  if (!own) own = art::GetMaterial("Paint/Coach");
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

const Liveries& LiveryMaterials(std::string_view busTemplate) {
  auto& cache = engine::Engine::Get().services.GetOrAdd<LiveryCache>().lists;
  auto it = cache.find(busTemplate);
  if (it == cache.end()) it = cache.emplace(std::string(busTemplate), Build(busTemplate)).first;
  return it->second;
}

}  // namespace content
