// One frame of 10 000 objects, each with a component that does nothing: the engine's own cost
// per component and frame (update lists, lifecycle checks, the routine and render phases).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/engine.h"

namespace {
struct Idle : engine::Component {
  void Update() override {}
};

void BM_FrameOfIdleComponents(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Engine e(engine::Engine::Options{0.02, 1});
  for (int i = 0; i < count; ++i) engine::GameObject::Create("Idle")->AddComponent<Idle>();
  e.Frame();  // Start runs once; measure the steady state
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) e.Frame();
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  state.counters["ns_per_component"] = ns / (static_cast<double>(state.iterations()) * count);
  state.counters["components"] = count;
}
}  // namespace

BENCHMARK(BM_FrameOfIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);
