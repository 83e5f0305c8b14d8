/*
 * Maps the 32 layer indices to names, and lists of names to bit masks. The table lives among the
 * running engine's services, created with the default names on first use; with no engine, lookups
 * read a constant default table. Lookups scan upwards from 0, so a name given to two layers
 * resolves to the lower one.
 */
#include "engine/core/layers.h"

#include <array>

#include "engine/core/engine.h"

namespace engine {

namespace {
std::array<std::string, 32> Defaults() {
  std::array<std::string, 32> n;
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
  n[kIgnoreCollisionLayer] = "IgnoreCollision";
  return n;
}

// The engine's names (a new engine starts from the defaults); without an engine, the defaults.
struct LayerNames {
  std::array<std::string, 32> names = Defaults();
};

const std::array<std::string, 32>& Names() {
  if (Engine::Exists()) return Engine::Get().services.GetOrAdd<LayerNames>().names;
  static const std::array<std::string, 32> defaults = Defaults();
  return defaults;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this an empty name would match the first of them,
  // 3 in the defaults.
  if (name.empty()) return -1;
  const auto& n = Names();
  for (int i = 0; i < 32; ++i)
    if (n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names) {
    const int l = NameToLayer(n);
    // Unknown names add no bit. With the default names, {"Default", "Water"} gives 1 | 16 = 17.
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) Engine::Get().services.GetOrAdd<LayerNames>().names[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace engine
