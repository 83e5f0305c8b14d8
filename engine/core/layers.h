#pragma once
// The 32 object layers by name. "Default" (0) and "IgnoreCollision" exist from the start; the
// game names the rest. The names belong to the running engine (a new one starts from the
// built-in names). Physics filters contacts and queries by layer masks.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}
  static constexpr LayerMask Everything() { return LayerMask(-1); }
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1) != 0; }

  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed layer or an index outside 0..31.
  static std::string LayerToName(int layer);
  static int GetMask(std::initializer_list<std::string_view> names);
  static void SetLayerName(int layer, std::string name);
};

inline constexpr int kIgnoreCollisionLayer = 8;

}  // namespace engine
