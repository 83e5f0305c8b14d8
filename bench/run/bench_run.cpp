// The time-attack run the README's demo drives: the day highway, the autopilot at the wheel,
// from the scene's load to the end of its 100 s clock, as the headless executable steps it
// (fixed 60 Hz frames).
//
//   sim_speed   game seconds per wall second with rendering off, over the whole run
//   run_s       game seconds the run lasted (the 4 s hand-over, then the clock)
//   frame_ms_q<L>  wall milliseconds per frame with every frame drawn off screen at 1280 x 720
//                  at quality level L (3, the window's default, and 0), over the 10 s after the
//                  hand-over: simulation plus drawing; at level 3 with the bloom the options
//                  switch on by default, and without it (frame_ms_q3_nobloom): the pass's cost;
//                  and at level 3 without the edge filter (frame_ms_q3_noedges): the filter's cost
//   draw_ms_q<L>   the drawing's share of it
// The drawn run is timed on the day highway, on the night one (lamps lit, flares showing), and on
// the rain and snow ones (their falling particles, spray and dressing): those figures end in
// "_night", "_rain" and "_snow".
//   startup_ms     (BM_StartUp) wall milliseconds of `lanerunner --headless` starting the demo
//                  run (the day highway, time attack, autopilot) and stopping after its first
//                  frame, as a separate process: the median of five runs with the sounds in the
//                  cache folder; startup_ms_cold is the first run, with an empty cache folder
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

constexpr int kDayHighway = 2, kNightHighway = 3, kRainHighway = 4, kSnowHighway = 5;

// A fresh engine with a highway (the day one unless told) loaded in time-attack mode and the
// autopilot driving, with the bloom on or off.
std::unique_ptr<Engine> StartRun(int scene = kDayHighway, bool bloom = true) {
  auto engine = std::make_unique<Engine>(Engine::Options{kFrame, 1});
  content::GameOptions::Current().autopilot = true;
  content::RegisterScenes();
  PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, kTimeAttack);
  PlayerPrefs::SetInt(PrefKeys::Bloom, bloom ? 1 : 0);
  engine->LoadNow(*SceneManager::Find(scene));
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
  const int scene = static_cast<int>(state.range(1));  // {level, scene, bloom}
  const bool bloom = state.range(2) != 0;
  const bool edges = state.range(3) != 0;
  for (auto _ : state) {
    auto engine = StartRun(scene, bloom);
    std::string error;
    auto view = OffscreenView::Create(1280, 720, error);
    if (!view) {
      state.SkipWithError(error.c_str());
      return;
    }
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    if (!edges) QualitySettings::mutableCurrent().fxaa = false;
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
  const char* const suffix = scene == kNightHighway  ? "_night"
                            : scene == kRainHighway ? "_rain"
                            : scene == kSnowHighway ? "_snow"
                                                    : "";
  const std::string level = std::to_string(state.range(0)) + suffix + (bloom || state.range(0) < 2 ? "" : "_nobloom") +
                            (edges || state.range(0) == 0 ? "" : "_noedges");
  state.counters["frame_ms_q" + level] = 1000 * frameWall / frames;
  state.counters["draw_ms_q" + level] = 1000 * drawWall / frames;
}

extern "C" char** environ;

// Runs the executable with `args`, the cache and data folders under `home`; wall seconds, or -1
// when it did not start or did not exit cleanly.
double RunExecutable(const std::vector<std::string>& args, const std::filesystem::path& home) {
  std::vector<std::string> env = {"XDG_CACHE_HOME=" + (home / "cache").string(),
                                  "XDG_DATA_HOME=" + (home / "data").string(), "SDL_AUDIODRIVER=dummy",
                                  "ALSOFT_DRIVERS=null"};
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("XDG_CACHE_HOME=", 0) && v.rfind("XDG_DATA_HOME=", 0) && v.rfind("DISPLAY=", 0) &&
        v.rfind("WAYLAND_DISPLAY=", 0))
      env.push_back(v);
  }
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (failed) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double s = Seconds(Clock::now() - t0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

void BM_StartUp(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("lr_bench_startup_" + std::to_string(getpid()));
  const std::string mode = std::string(PrefKeys::SelectedModeIndex) + "=" + std::to_string(kTimeAttack);
  const std::vector<std::string> args = {LR_LANERUNNER, "--headless", "--scene", "2", "--pref", mode,
                                         "--autopilot", "--seconds", "0.01", "--prefs", (home / "prefs.db").string()};
  double cold = 0;
  std::vector<double> warm;
  for (auto _ : state) {
    fs::remove_all(home);
    fs::create_directories(home);
    cold = RunExecutable(args, home);
    for (int i = 0; i < 5; ++i) warm.push_back(RunExecutable(args, home));
  }
  fs::remove_all(home);
  if (cold < 0 || *std::min_element(warm.begin(), warm.end()) < 0) {
    state.SkipWithError("the executable did not run to its end");
    return;
  }
  std::sort(warm.begin(), warm.end());
  state.counters["startup_ms"] = 1000 * warm[warm.size() / 2];
  state.counters["startup_ms_cold"] = 1000 * cold;
}

}  // namespace

BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TimeAttackRun)->Iterations(1)->Unit(benchmark::kSecond);
// {quality level, highway scene, bloom, edge filter}
BENCHMARK(BM_TimeAttackRunDrawn)
    ->Args({3, kDayHighway, 1, 1})
    ->Args({3, kDayHighway, 1, 0})
    ->Args({3, kDayHighway, 0, 1})
    ->Args({0, kDayHighway, 0, 1})
    ->Args({3, kNightHighway, 1, 1})
    ->Args({3, kRainHighway, 1, 1})
    ->Args({0, kRainHighway, 0, 1})
    ->Args({3, kSnowHighway, 1, 1})
    ->Args({0, kSnowHighway, 0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
