// The day highway run headless, rendering off, for 300 s of game time with the player's bus held
// at 100 km/h, with 12, 48 and 192 traffic cars in the pool: how the cost of a run grows with
// traffic. The run is the real scene (road, lamps, traffic, run controller, player run, chase
// camera, interface) at the headless executable's fixed 60 Hz frames, in the mode whose run never
// ends by crashing, so every run lasts its 300 s whatever it hits. The autopilot steers round the
// traffic (its cost is part of the run's); the bus's speed is held, so every run covers the same
// road.
//
//   sim_speed_<cars>  game seconds simulated per wall second
//   cars_<cars>       traffic cars in the pool (the pool keeps them all, placed or waiting)
//   hits_<cars>       traffic hits the run counted, to show the runs did comparable work
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "content/game_options.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/player_prefs.h"
#include "highway/autopilot.h"
#include "highway/player_handler.h"
#include "highway/traffic_pooling.h"
#include "player_data/pref_keys.h"
#include "vehicle/gvm.h"

namespace {

using namespace engine;

constexpr double kRunSeconds = 300;
constexpr float kSpeed = 100 / 3.6f;  // m/s
constexpr int kNeverEndsMode = 4;

// Holds the bus's body at kSpeed along +z every physics step, whatever it hits.
class HoldSpeed final : public Component {
 public:
  void FixedUpdate() override {
    if (auto* b = GetComponent<RigidBody>(); b && !b->isKinematic) {
      Vector3 v = b->velocity();
      v.z = kSpeed;
      b->SetVelocity(v);
    }
  }
};

// `cars` copies spread as evenly as they go over the scene's traffic templates.
void SizePool(TROVA_ZR_TrafficPooling& pool, int cars) {
  const int kinds = static_cast<int>(pool.trafficCars.size());
  for (int i = 0; i < kinds; ++i)
    pool.trafficCars[static_cast<size_t>(i)].frequence = cars / kinds + (i < cars % kinds ? 1 : 0);
}

void BM_HighwayRun(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  double simulated = 0, wall = 0;
  int pooled = 0, hits = 0;
  for (auto _ : state) {
    Engine engine(Engine::Options{1.0 / 60.0, 1});
    content::GameOptions::Current().autopilot = true;
    content::RegisterScenes();
    PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, kNeverEndsMode);
    engine.LoadNow(*SceneManager::Find(2));
    TROVA_ZR_TrafficPooling* pool = TROVA_ZR_TrafficPooling::Instance();
    if (!pool) {
      state.SkipWithError("the highway scene has no traffic pool");
      return;
    }
    SizePool(*pool, cars);  // before the first frame: the pool makes its cars in its Start
    if (auto* pilot = FindObjectOfType<Autopilot>()) pilot->targetSpeed = kSpeed * 3.6f;
    engine.Frame();         // the run controller spawns the bus
    TROVA_GVM_CarControllerV3* bus = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
    if (!bus) {
      state.SkipWithError("no player bus");
      return;
    }
    bus->gameObject()->AddComponent<HoldSpeed>();
    const double start = engine.time.time;
    const auto t0 = std::chrono::steady_clock::now();
    engine.RunFor(kRunSeconds);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += engine.time.time - start;
    pooled = static_cast<int>(pool->_trafficCars.size());
    if (TROVA_ZR_PlayerHandler* p = TROVA_ZR_PlayerHandler::Instance()) hits = p->crashes;
  }
  const std::string n = std::to_string(cars);
  state.counters["sim_speed_" + n] = simulated / wall;
  state.counters["cars_" + n] = pooled;
  state.counters["hits_" + n] = hits;
}

}  // namespace

BENCHMARK(BM_HighwayRun)->Arg(12)->Arg(48)->Arg(192)->Iterations(1)->Unit(benchmark::kSecond);
