#pragma once
// What a soak watches while the game runs for a long time: the process's resident memory and heap,
// the scene objects alive, and whether any figure the game computes has stopped being a number.
// The soak itself (bench_soak.cpp) decides when to look.
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

namespace soak {

// MiB resident in RAM now (/proc/self/statm), 0 where the system does not say.
double ResidentMb();
// MiB the heap has handed out and not had back (mallinfo2's in-use bytes, mapped blocks included).
double HeapMb();
// MiB of samples the sound output holds in OpenAL buffers (0 without an OpenAL output): a cache
// that grows as sounds are first heard, up to one copy of each.
double SoundBuffersMb();
// Game objects alive in the engine's scenes plus their components: what a leak of scene content
// (a pool that never gives back, a clone nobody destroys) makes grow.
size_t LiveObjects(const engine::Engine& engine);

// Counts figures that are NaN or infinite; each figure looked at in each look counts once.
class FiniteCheck {
 public:
  void Add(double v) {
    ++looked_;
    if (!std::isfinite(v)) ++bad_;
  }
  void Add(const engine::Vector3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const engine::Quaternion& q) {
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
  }
  // Every object's pose and every rigid body's motion in the loaded scenes.
  void AddScene(const engine::Engine& engine);

  long bad() const { return bad_; }
  long looked() const { return looked_; }

 private:
  long bad_ = 0, looked_ = 0;
};

// One look at memory and objects (the heap's free pages handed back to the system first).
struct Checkpoint {
  double gameSeconds = 0;
  double residentMb = 0, heapMb = 0, soundMb = 0;
  size_t objects = 0;
  bool runStart = false;  // taken at the fixed time into a run, not later within it
};
Checkpoint Look(const engine::Engine& engine, double gameSeconds);

// A soak's figures: checkpoints taken at like moments (a fixed time into each run), the peak
// resident memory sampled all along, and the non-finite count.
struct SoakRecord {
  std::vector<Checkpoint> checkpoints;
  double peakResidentMb = 0;
  Checkpoint final;
  double simulated = 0, wall = 0;
  int runs = 0;
  FiniteCheck figures;
};

// Percent growth from `from` to `to` (0 when `from` is 0).
inline double GrowthPercent(double from, double to) { return from > 0 ? 100 * (to - from) / from : 0; }

}  // namespace soak
