// Sound costs: making every procedural sound at start-up, one mixer frame with a busy scene of
// moving 3D sources, and the real mix through OpenAL's loopback device against real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "content/audio/sounds.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/openal_output.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace {

// Every sound the game makes at start-up, from nothing.
void BM_GenerateAllSounds(benchmark::State& state) {
  double audioSeconds = 0, wall = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto sounds = content::GenerateSounds();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (const auto& s : sounds) audioSeconds += s.clip ? s.clip->lengthSeconds() : 0.0;
    benchmark::DoNotOptimize(sounds.data());
  }
  state.counters["ms_per_generation"] = 1000.0 * wall / static_cast<double>(state.iterations());
  state.counters["audio_s_per_wall_s"] = audioSeconds / wall;
}
BENCHMARK(BM_GenerateAllSounds)->Unit(benchmark::kMillisecond)->Iterations(5);

// A scene of `n` looping 3D sources circling a moving listener, on the output given by `kind`
// (0 headless, 1 loopback); one engine frame of 1/60 s per iteration.
void MixerFrames(benchmark::State& state, int kind) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  const int n = static_cast<int>(state.range(0));
  engine::Engine e(engine::Engine::Options{1.0 / 60.0, 1});
  content::RegisterSounds();
  auto& mixer = engine::AudioMixer::Get();
  if (kind == 1 && !mixer.UseLoopback(44100)) {
    state.SkipWithError("no loopback device");
    return;
  }
  auto* ears = engine::GameObject::Create("Listener");
  ears->AddComponent<engine::AudioListener>();
  const auto& sounds = content::Sounds();
  std::vector<engine::Transform*> moving;
  for (int i = 0; i < n; ++i) {
    auto* go = engine::GameObject::Create("Source");
    auto* s = go->AddComponent<engine::AudioSource>();
    s->clip = sounds[static_cast<size_t>(i) % 10].clip;  // the engine layers and friends
    s->loop = true;
    s->spatialBlend = 1;
    s->minDistance = 5;
    s->Play();
    moving.push_back(go->transform());
  }
  int frame = 0;
  const auto step = [&] {
    ++frame;
    for (size_t i = 0; i < moving.size(); ++i) {
      const float a = 0.02f * frame + static_cast<float>(i);
      moving[i]->SetPosition({20 * std::cos(a), 0, 20 * std::sin(a) + 0.3f * frame});
    }
    ears->transform()->SetPosition({0, 2, 0.3f * frame});
    e.Frame();
  };
  for (int i = 0; i < 10; ++i) step();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) step();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.counters["us_per_frame"] = 1e6 * wall / static_cast<double>(state.iterations());
  state.counters["realtime_factor"] = static_cast<double>(state.iterations()) / 60.0 / wall;
  state.counters["sources"] = n;
}
void BM_MixerFrameHeadless(benchmark::State& state) { MixerFrames(state, 0); }
void BM_MixerFrameLoopback(benchmark::State& state) { MixerFrames(state, 1); }
BENCHMARK(BM_MixerFrameHeadless)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixerFrameLoopback)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
