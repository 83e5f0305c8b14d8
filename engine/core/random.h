#pragma once
// Seeded pseudo-random source (xoshiro128**). Each scene owns one, seeded from the run's seed, so
// the same seed and inputs replay the same run. `Random` reads the active scene's source.
#include <cstdint>

#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

namespace engine {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // Uniform in [0, 1].
  float value();
  // Integers: lo inclusive, hi exclusive; lo when hi <= lo.
  int Range(int lo, int hiExclusive);
  // Floats: both ends inclusive.
  float Range(float lo, float hi);
  Vector3 insideUnitSphere();
  Vector2 insideUnitCircle();
  Vector3 onUnitSphere();
  Quaternion rotation();

 private:
  uint32_t s_[4]{};
};

// The active scene's source.
namespace Random {
RandomSource& Source();
inline float value() { return Source().value(); }
inline int Range(int lo, int hiExclusive) { return Source().Range(lo, hiExclusive); }
inline float Range(float lo, float hi) { return Source().Range(lo, hi); }
inline Vector3 insideUnitSphere() { return Source().insideUnitSphere(); }
inline Vector2 insideUnitCircle() { return Source().insideUnitCircle(); }
inline Vector3 onUnitSphere() { return Source().onUnitSphere(); }
}  // namespace Random

}  // namespace engine
