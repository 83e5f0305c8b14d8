/*
 * Reads memory figures from the kernel, the allocator and the sound output, and walks the engine's
 * objects to count live ones or to test their motion. Look gathers the gauges into one Checkpoint,
 * while FiniteCheck::AddScene runs apart from it and adds to its own running counts.
 */
#include "bench/soak/soak_meter.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/openal_output.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"

namespace soak {

double ResidentMb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  // statm counts in pages, total size first and resident size second, so the first is read only to
  // reach the second. 25600 resident pages of 4096 bytes come out as 100 MiB.
  long pages = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  if (read != 2) return 0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double HeapMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double SoundBuffersMb() {
  engine::AudioMixer* mixer = engine::AudioMixer::Find();
  const auto* out = mixer ? dynamic_cast<const engine::OpenALOutput*>(&mixer->output()) : nullptr;
  return out ? static_cast<double>(out->bufferedBytes()) / (1024.0 * 1024.0) : 0;
}

size_t LiveObjects(const engine::Engine& engine) {
  size_t n = 0;
  for (const auto& go : engine.objects()) {
    if (!go->alive()) continue;
    n += 1 + go->components().size();
  }
  return n;
}

// A live object adds 7 figures (3 position, 4 rotation), or 13 with a rigid body.
void FiniteCheck::AddScene(const engine::Engine& engine) {
  for (const auto& go : engine.objects()) {
    if (!go->alive()) continue;
    const engine::Transform* t = go->transform();
    Add(t->position());
    Add(t->rotation());
    if (const auto* body = go->GetComponent<engine::RigidBody>()) {
      Add(body->velocity());
      Add(body->angularVelocity());
    }
  }
}

Checkpoint Look(const engine::Engine& engine, double gameSeconds) {
  // Pages the heap holds free go back to the system first, so resident memory is what is in use
  // now and not what earlier cases (or the previous scene) once needed.
  malloc_trim(0);
  return Checkpoint{gameSeconds, ResidentMb(), HeapMb(), SoundBuffersMb(), LiveObjects(engine)};
}

}  // namespace soak
