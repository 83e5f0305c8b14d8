/*
 * Builds test clips and a small scene whose sound can be captured as samples. The rig sets up the
 * loopback output and a listener first, then sources are added, and each render advances the
 * harness and hands back what was mixed meanwhile. The null driver is chosen during static
 * initialisation, ahead of any test.
 */
#include "tests/engine/audio/audio_rig.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"

namespace lraudio {

namespace {
// Before any OpenAL call of the program: only the null driver, whatever the machine has.
const bool kNullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();
}  // namespace

engine::ClipRef Sine(double hz, double seconds, float amplitude, int rate) {
  const int n = static_cast<int>(std::lround(seconds * rate));
  std::vector<float> pcm(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) pcm[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
  return engine::AudioClip::Create("sine", 1, rate, std::move(pcm));
}

engine::ClipRef Noise(double seconds, float amplitude, uint64_t seed, int rate) {
  engine::RandomSource r(seed);
  std::vector<float> pcm(static_cast<size_t>(std::lround(seconds * rate)));
  // Stretches a draw between 0 and 1 to the range from -amplitude to +amplitude.
  for (float& s : pcm) s = amplitude * (2.0f * r.value() - 1.0f);
  return engine::AudioClip::Create("noise", 1, rate, std::move(pcm));
}

LoopbackRig::LoopbackRig() : harness(0.02) {
  (void)kNullDriver;
  output = engine::AudioMixer::Get().UseLoopback(kRate);
  if (output) output->SetCapture(true);
  listener = engine::GameObject::Create("Listener");
  listener->AddComponent<engine::AudioListener>();
}

engine::AudioSource* LoopbackRig::Source(const engine::ClipRef& clip, engine::Vector3 position,
                                         const std::function<void(engine::AudioSource&)>& setUp) {
  auto* go = engine::GameObject::Create("Source");
  go->transform()->SetPosition(position);
  auto* s = go->AddComponent<engine::AudioSource>();
  // Play is called by hand below, after setUp has had the chance to override these defaults.
  s->playOnAwake = false;
  s->clip = clip;
  s->loop = true;
  s->spatialBlend = 1;
  if (setUp) setUp(*s);
  s->Play();
  return s;
}

std::vector<float> LoopbackRig::Render(double seconds) {
  // Throws away what was captured earlier, so the result covers only the seconds asked for.
  // Without a loopback output the result is empty.
  if (output) output->TakeCaptured();
  harness.Seconds(seconds);
  return output ? output->TakeCaptured() : std::vector<float>{};
}

}  // namespace lraudio
