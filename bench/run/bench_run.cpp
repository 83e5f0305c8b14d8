// The time-attack run the README's demo drives: the day highway, the autopilot at the wheel,
// from the scene's load to the end of its 100 s clock, as the headless executable steps it
// (fixed 60 Hz frames).
//
//   sim_speed   game seconds per wall second with rendering off, over the whole run
//   run_s       game seconds the run lasted (the 4 s hand-over, then the clock)
//   frame_ms_q<L>  wall milliseconds per frame with every frame drawn off screen at 1280 x 720
//                  at quality level L (3, the window's default, and 0), over the 10 s after the
//                  hand-over: simulation plus drawing
//   draw_ms_q<L>   the drawing's share of it
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "content/game_options.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/platform/offscreen.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/quality.h"
#include "highway/player_handler.h"
#include "player_data/pref_keys.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kTimeAttack = 2;
constexpr double kFrame = 1.0 / 60.0;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A fresh engine with the day highway loaded in time-attack mode and the autopilot driving.
std::unique_ptr<Engine> StartRun() {
  auto engine = std::make_unique<Engine>(Engine::Options{kFrame, 1});
  content::GameOptions::Current().autopilot = true;
  content::RegisterScenes();
  PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, kTimeAttack);
  engine->LoadNow(*SceneManager::Find(2));
  return engine;
}

bool RunOver() {
  const TROVA_ZR_PlayerHandler* p = TROVA_ZR_PlayerHandler::Instance();
  return p && p->gameOver;
}

void BM_TimeAttackRun(benchmark::State& state) {
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    auto engine = StartRun();
    const double start = engine->time.time;
    const auto t0 = Clock::now();
    // The clock is 100 s after a 4 s hand-over; 130 s bounds a run that went wrong.
    while (!RunOver() && engine->time.time - start < 130) engine->Frame();
    wall += Seconds(Clock::now() - t0);
    simulated += engine->time.time - start;
    if (!RunOver()) state.SkipWithError("the run did not end at its clock");
  }
  state.counters["sim_speed"] = simulated / wall;
  state.counters["run_s"] = simulated / static_cast<double>(state.iterations());
}

void BM_TimeAttackRunDrawn(benchmark::State& state) {
  double frameWall = 0, drawWall = 0;
  int frames = 0;
  for (auto _ : state) {
    auto engine = StartRun();
    std::string error;
    auto view = OffscreenView::Create(1280, 720, error);
    if (!view) {
      state.SkipWithError(error.c_str());
      return;
    }
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    engine->RunFor(4.2);  // the bus is handed over
    for (int i = 0; i < 600; ++i) {
      const auto t0 = Clock::now();
      engine->Frame();
      const auto t1 = Clock::now();
      view->Draw(static_cast<float>(kFrame));
      const auto t2 = Clock::now();
      frameWall += Seconds(t2 - t0);
      drawWall += Seconds(t2 - t1);
      ++frames;
    }
  }
  if (frames == 0) return;
  const std::string level = std::to_string(state.range(0));
  state.counters["frame_ms_q" + level] = 1000 * frameWall / frames;
  state.counters["draw_ms_q" + level] = 1000 * drawWall / frames;
}

}  // namespace

BENCHMARK(BM_TimeAttackRun)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TimeAttackRunDrawn)->Arg(3)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
