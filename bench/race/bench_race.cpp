// Eight race vehicles — the seven catalogue buses and the motorbike — lapping the race proving
// ground with the lap driver, as the game steps them (one 0.02 s physics step a frame, no
// drawing): the whole race vehicle (controller, wheels' surfaces, skid marks, sounds, the lap
// driver) on our physics, against the bare Bullet loop of bench_physics (bare_vehicles.h) with
// eight vehicles on the same circuit's road, in the same run.
//
//   sim_speed_8           simulated seconds per wall second
//   us_per_vehicle_step   our cost per vehicle per physics step, µs
//   bare_us_per_vehicle_step  the bare loop's
//   ratio_vs_bullet       ours over the bare loop's (goal ≤ 1.5)
//   allocs_per_step       heap allocations in one of our steps once warm
//   laps                  laps the eight completed between them while measured
//
// And a whole circuit race as the race scenes hold it (BM_CircuitRaceOfEight): eight racers on the
// proving circuit, two laps, every racer (the player's too) driven by the lap driver, with the race
// manager, ranking, statistics, the race's screen and display, from the green light until the last
// racer is home.
//
//   sim_speed_race_8      simulated seconds per wall second over the whole race
//   race_seconds          how long the race ran in game time
//   finishers             racers home (8 unless one stopped)
//
// And the same race driven by the race AI (BM_CircuitRaceAi8): seven Hard AI opponents and the
// player's racer on autopilot (the AI too), two laps.
//
//   sim_speed_ai_8        simulated seconds per wall second over the whole race
//   us_ai_per_racer_step  the AI's own cost per racer per step, µs: each step, after the frame,
//                         every AI's step (aim, throttle, steering, the inputs written) and its
//                         seven sensor rays are run once more and timed; both see the same state
//                         again and write the same, so the race runs as it would
//   ai_racers             racers the AI drove
//
// LR_BENCH_STEPS=N measures exactly N steps of the eight instead of 3 s, so a profiler's counts
// (callgrind, counting MeasuredOurs and MeasuredBare) compare from build to build.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/physics/bare_vehicles.h"
#include "content/art/circuit.h"
#include "content/racing/race_proving_ground.h"
#include "content/racing/race_scene.h"
#include "content/racing/race_vehicles.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "racing/lap_driver.h"
#include "racing/opponent_control.h"
#include "racing/race_manager.h"
#include "racing/statistics.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocs{0};

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kRacers = 8;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BuildEight(Scene& scene) {
  content::BuildProvingCircuit(scene);
  const float length = content::art::SampleCircuit(content::ProvingCircuit()).length;
  for (int i = 0; i < kRacers; ++i)
    content::SpawnProvingGroundRacer(content::ProvingGroundRacer(i), 10 + length * static_cast<float>(i) / kRacers, true);
}

// The bare loop's eight vehicles on the circuit's road strip (and the plane under it), spread
// round the loop as ours are.
std::unique_ptr<bare::Vehicles> BareOnTheCircuit() {
  const auto& layout = content::ProvingCircuit();
  const auto path = content::art::SampleCircuit(layout);
  const Mesh& road = *content::art::CircuitRoadMesh(layout);
  bare::Mesh mesh;
  for (const Vector3& v : road.vertices) mesh.vertices.insert(mesh.vertices.end(), {v.x, v.y, v.z});
  mesh.triangles = road.allTriangles();
  std::vector<btVector3> spots;
  for (int i = 0; i < kRacers; ++i) {
    const Vector3 p = path.points[path.points.size() * static_cast<size_t>(i) / kRacers];
    spots.emplace_back(p.x, p.y + 0.9f, p.z);
  }
  return std::make_unique<bare::Vehicles>(spots, std::vector<bare::Mesh>{mesh}, true);
}

// The measured steps, apart from the settling ones, for a profiler to count alone
// (--toggle-collect='*MeasuredOurs*' --toggle-collect='*MeasuredBare*').
[[gnu::noipa]] void MeasuredOurs(Engine& engine) { engine.Frame(); }
[[gnu::noipa]] void MeasuredBare(bare::Vehicles& loop) { loop.Step(); }

int Laps() {
  int laps = 0;
  for (const CVLN::LapDriver* d : FindObjectsOfType<CVLN::LapDriver>()) laps += d->laps;
  return laps;
}

void BM_EightRaceVehicles(benchmark::State& state) {
  Engine engine(Engine::Options{0.02, 1});
  content::RegisterScenes();
  SceneManager::Register(100, "BenchRace", BuildEight);
  engine.LoadNow(*SceneManager::Find(100));
  auto bareLoop = BareOnTheCircuit();
  for (int i = 0; i < 100; ++i) {  // settle and get going
    engine.Frame();
    bareLoop->Step();
  }
  double ours = 0, theirs = 0;
  long allocs = 0, steps = 0;
  const int lapsBefore = Laps();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g_allocs = 0;
    g_counting = true;
    MeasuredOurs(engine);
    g_counting = false;
    const auto t1 = Clock::now();
    MeasuredBare(*bareLoop);
    const auto t2 = Clock::now();
    ours += Seconds(t1 - t0);
    theirs += Seconds(t2 - t1);
    allocs += g_allocs;
    ++steps;
  }
  const double vehicleSteps = static_cast<double>(steps * kRacers);
  state.counters["sim_speed_8"] = ours > 0 ? static_cast<double>(steps) * 0.02 / ours : 0;
  state.counters["us_per_vehicle_step"] = ours / vehicleSteps * 1e6;
  state.counters["bare_us_per_vehicle_step"] = theirs / vehicleSteps * 1e6;
  state.counters["ratio_vs_bullet"] = theirs > 0 ? ours / theirs : 0;
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
  state.counters["laps"] = Laps() - lapsBefore;
}
const bool registered = [] {
  auto* eight = benchmark::RegisterBenchmark("BM_EightRaceVehicles", BM_EightRaceVehicles)->Unit(benchmark::kMicrosecond);
  const char* steps = std::getenv("LR_BENCH_STEPS");
  if (steps && std::atoi(steps) > 0) {
    eight->Iterations(std::atoi(steps));
  } else {
    eight->MinTime(3.0);
  }
  return true;
}();

void BM_CircuitRaceOfEight(benchmark::State& state) {
  double simulated = 0, wall = 0;
  int finishers = 0;
  for (auto _ : state) {
    Engine engine(Engine::Options{0.02, 1});
    content::RegisterScenes();
    CVLN::TROVA_RaceManager* race = nullptr;
    SceneManager::Register(100, "BenchCircuitRace", [&race](Scene& scene) {
      content::RaceSceneSetup s;
      s.racers = kRacers;
      s.laps = 2;
      s.autopilot = true;
      s.lapDrivers = true;
      race = content::BuildRaceScene(scene, s).manager;
    });
    engine.LoadNow(*SceneManager::Find(100));
    while (!race->raceStarted) engine.Frame();
    auto home = [&] {
      int n = 0;
      for (const auto& r : race->racers()) n += r && r->finishedRace ? 1 : 0;
      return n;
    };
    const double start = Time::time();
    const auto t0 = Clock::now();
    while (home() < kRacers && Time::time() - start < 600) engine.Frame();
    wall += Seconds(Clock::now() - t0);
    simulated += Time::time() - start;
    finishers = home();
  }
  state.counters["sim_speed_race_8"] = wall > 0 ? simulated / wall : 0;
  state.counters["race_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["finishers"] = finishers;
}
BENCHMARK(BM_CircuitRaceOfEight)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CircuitRaceAi8(benchmark::State& state) {
  double simulated = 0, wall = 0, aiWall = 0, aiSteps = 0;
  int finishers = 0, aiRacers = 0;
  for (auto _ : state) {
    Engine engine(Engine::Options{0.02, 1});
    content::RegisterScenes();
    CVLN::TROVA_RaceManager* race = nullptr;
    SceneManager::Register(100, "BenchCircuitRaceAi", [&race](Scene& scene) {
      content::RaceSceneSetup s;
      s.racers = kRacers;
      s.laps = 2;
      s.difficulty = CVLN::AiDifficulty::Hard;
      s.autopilot = true;
      race = content::BuildRaceScene(scene, s).manager;
    });
    engine.LoadNow(*SceneManager::Find(100));
    while (!race->raceStarted) engine.Frame();
    std::vector<CVLN::TROVA_OpponentControl*> drivers;
    for (const auto& r : race->racers())
      if (auto* ai = r ? r->GetComponent<CVLN::TROVA_OpponentControl>() : nullptr; ai && ai->isActiveAndEnabled()) drivers.push_back(ai);
    aiRacers = static_cast<int>(drivers.size());
    auto home = [&] {
      int n = 0;
      for (const auto& r : race->racers()) n += r && r->finishedRace ? 1 : 0;
      return n;
    };
    const double start = Time::time();
    while (home() < kRacers && Time::time() - start < 600) {
      const auto t0 = Clock::now();
      engine.Frame();
      const auto t1 = Clock::now();
      int driving = 0;
      for (CVLN::TROVA_OpponentControl* ai : drivers) {
        if (!ai->isActiveAndEnabled()) continue;
        ai->FixedUpdate();
        ai->Sensors();
        ++driving;
      }
      wall += Seconds(t1 - t0);
      aiWall += Seconds(Clock::now() - t1);
      aiSteps += driving;
    }
    simulated += Time::time() - start;
    finishers = home();
  }
  state.counters["sim_speed_ai_8"] = wall > 0 ? simulated / wall : 0;
  state.counters["us_ai_per_racer_step"] = aiSteps > 0 ? aiWall / aiSteps * 1e6 : 0;
  state.counters["race_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["finishers"] = finishers;
  state.counters["ai_racers"] = aiRacers;
}
BENCHMARK(BM_CircuitRaceAi8)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
