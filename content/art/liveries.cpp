#include "content/art/liveries.h"

#include <map>
#include <string>

#include "content/art/materials.h"
#include "content/art/palette.h"
#include "engine/core/engine.h"

using namespace engine;

namespace content::art {

namespace {
// Copies of the model's own band paint (its gloss and wear) in the five livery colours.
Liveries MakeLiveries(std::optional<BusKind> kind, std::string_view busTemplate) {
  std::shared_ptr<Material> own;
  if (kind) own = GetMaterial("Accent/" + GetBusInfo(*kind).name);
  if (!own) own = GetMaterial("Accent/Coach");
  Liveries list;
  for (int i = 0; i < palette::kLiveryCount; ++i) {
    auto m = own->Clone();
    m->name = std::string(busTemplate) + "/Livery" + std::to_string(i);
    m->color = palette::kLiveries[i];
    list.push_back(std::move(m));
  }
  return list;
}

// Per engine, like the art's materials they start from.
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
