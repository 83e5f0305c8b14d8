#pragma once
// A headless engine whose sound goes through OpenAL's loopback device into memory, plus clips
// made for measuring. Linking this file also keeps every OpenAL device of the test program on
// OpenAL's null driver, so no test ever reaches a sound card.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/openal_output.h"
#include "tests/support/harness.h"

namespace lraudio {

inline constexpr int kRate = 44100;

engine::ClipRef Sine(double hz, double seconds, float amplitude = 0.5f, int rate = kRate);
// White noise, seeded.
engine::ClipRef Noise(double seconds, float amplitude, uint64_t seed, int rate = kRate);

class LoopbackRig {
 public:
  LoopbackRig();

  lrtest::Harness harness;
  engine::OpenALOutput* output = nullptr;
  engine::GameObject* listener = nullptr;  // at the origin, facing +z

  // A new object at `position` with a source playing `clip` (looping, 3D unless set otherwise).
  engine::AudioSource* Source(const engine::ClipRef& clip, engine::Vector3 position,
                              const std::function<void(engine::AudioSource&)>& setUp = {});
  // Runs frames for `seconds` and returns what the loopback rendered meanwhile (interleaved stereo).
  std::vector<float> Render(double seconds);
};

}  // namespace lraudio
