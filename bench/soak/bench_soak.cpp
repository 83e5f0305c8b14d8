// Soaks: the game left running for an hour of game time, to show that nothing piles up. Each case
// is a fresh engine as the headless executable makes it (fixed 60 Hz frames, no drawing), with the
// save in a real SQLite file (written at every scene change) and the sound mixed through OpenAL's
// loopback device and thrown away, so sources and buffers come and go as in a window.
//
// BM_HighwaySoak/<mode>/<scene>: the autopilot drives highway runs in one mode (0 one-way,
// 1 two-way, 2 time attack, 3 bomb), each on its own highway (2 day, 3 night, 4 rain, 5 snow);
// whenever a run ends, the results' RESTART button is pressed as soon as it shows, as a player
// would, until the hour is up.
//
// BM_MenuSoak: the game from its loader as a player goes round it: from the menu into a
// time-attack run (the weather changing every run), from its results back to the menu, and so on;
// looked at in the menu, 1 s after each time it opens.
//
// BM_RaceSoak/<type>: custom races from the race set-up (scene 6) of each race type (0 circuit,
// 1 lap knockout, 2 time trial, 3 speed trap, 4 checkpoints, 5 elimination, 6 drift), seven AI
// opponents and the player's racer on autopilot, three laps: the set-up starts the race by
// itself, and when it ends (finished or knocked out) the RESTART button is pressed as soon as it
// shows (a custom race restarts for free), until the hour is up. A time trial and a drift race
// have the player alone on the circuit, whatever the set-up asks; `racers` says how many raced and
// `ai_driven` how many of them the race AI drove at once (the player's racer included, on autopilot).
//
// Checkpoints are taken 5 s into every run (the bus is handed over at 4 s; 10 s into a race, 1 s
// into each visit of the menu for the menu soak) and every 300 s after that while a run goes on.
// Growth compares the checkpoints 5 s (10 s, 1 s) into runs when the soak went through several,
// every checkpoint of a soak that was one long run. Counters (MiB, counts, percent):
//   sim_speed            game seconds per wall second over the whole soak
//   runs                 runs started in the hour
//   rss_start_mb         resident memory at the first checkpoint
//   rss_peak_mb          the most resident memory seen (sampled once a game second)
//   rss_final_mb         resident memory at the hour's end
//   rss_growth_pct       from the first checkpoint of the second half hour to the last one: caches
//                        that fill as things are first met (a sound first heard keeps its OpenAL
//                        buffer while its clip lives) have filled by then; what still grows leaks
//   rss_growth_all_pct   the same from the first checkpoint, caches filling included
//   rss_growth_less_sound_pct  from the first checkpoint too, the sound output's OpenAL buffers
//                        left out of both: what grows besides the sounds first heard
//   sound_buffers_mb     the OpenAL buffers' samples at the last checkpoint
//   heap_growth_pct      as rss_growth_pct, for the heap's in-use bytes
//   objects_start        live game objects and components at the first checkpoint
//   objects_half         the same at the first checkpoint of the second half hour
//   objects_end          the same at the last checkpoint
//   objects_growth_pct   from objects_half to objects_end (what a run makes once, a time trial's
//                        ghost after its first lap, is there by the second half)
//   nonfinite            figures seen NaN or infinite (must be 0): every object's pose and every
//                        body's motion once a game second, the run's own figures six times
//   figures_checked      how many figures were looked at
//
// The hour is LR_SOAK_SECONDS game seconds when that is set (the test suite's smoke run takes two
// game minutes); LR_SOAK_TRACE=1 prints every checkpoint to stderr.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/soak/soak_meter.h"
#include "content/game_options.h"
#include "content/scenes.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/openal_output.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/selectable.h"
#include "highway/gameplay_handler.h"
#include "highway/player_handler.h"
#include "player_data/first_start.h"
#include "player_data/pref_keys.h"
#include "racing/opponent_control.h"
#include "racing/race_manager.h"
#include "racing/race_vehicle.h"
#include "racing/statistics.h"
#include "vehicle/gvm.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kSoakFrame = 1.0 / 60.0;
constexpr double kCheckpointAfterLoad = 5;  // s: the bus is handed over at 4 s
constexpr double kCheckpointEvery = 300;    // s, within a run that goes on

double SoakSeconds() {
  if (const char* v = std::getenv("LR_SOAK_SECONDS"))
    if (const auto s = ParseDouble(v); s && *s > 0) return *s;
  return 3600;
}

bool Tracing() {
  const char* v = std::getenv("LR_SOAK_TRACE");
  return v && *v && *v != '0';
}

// A save of its own in a folder that goes with the soak, which is the data folder for as long as
// the soak runs: what the game keeps beside the save (a time trial's best lap) stays out of the
// player's own folder too.
class SoakSave {
 public:
  explicit SoakSave(const std::string& name)
      : folder_(fs::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    if (const char* old = std::getenv("XDG_DATA_HOME")) previous_ = old;
    setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  }
  ~SoakSave() {
    if (previous_) {
      setenv("XDG_DATA_HOME", previous_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  SoakSave(const SoakSave&) = delete;
  SoakSave& operator=(const SoakSave&) = delete;
  fs::path file() const { return folder_ / "prefs.db"; }

 private:
  fs::path folder_;
  std::optional<std::string> previous_;
};

// The engine as the headless game sets it up: the save, the first-start keys, the loopback mix.
std::unique_ptr<Engine> SoakEngine(const SoakSave& save) {
  auto engine = std::make_unique<Engine>(Engine::Options{kSoakFrame, 1});
  InstallPrefs(*engine, PrefsStore::Open(save.file()));
  PrefKeys::InitialiseFirstStart();
  content::GameOptions::Current().autopilot = true;
  content::RegisterScenes();
  if (OpenALOutput* out = AudioMixer::Get().UseLoopback(44100)) out->SetSink([](const float*, int) {});
  return engine;
}

// What a soak does besides stepping frames. Checkpoints are taken 5 s after every scene load and
// every 300 s after that while the scene stays.
struct SoakLoop {
  std::function<void(soak::FiniteCheck&)> figures;  // the mode's own figures, six times a second
  std::function<void()> afterFrame;                 // presses what a player would press
  double checkpointAfterLoad = kCheckpointAfterLoad;
  int checkpointScene = -1;  // looks only in the scene of this build index (-1: in any)
};

void Soak(Engine& engine, const SoakLoop& loop, soak::SoakRecord& rec, benchmark::State& state) {
  const bool trace = Tracing();
  const double hour = SoakSeconds();
  const double start = engine.time.time;
  int loadsSeen = -1;
  double nextCheckpoint = 0;
  bool lookedThisRun = false;
  long frame = 0;
  const auto t0 = Clock::now();
  while (engine.time.time - start < hour) {
    engine.Frame();
    ++frame;
    if (engine.scenes.loadCount != loadsSeen) {
      loadsSeen = engine.scenes.loadCount;
      nextCheckpoint = engine.time.time + loop.checkpointAfterLoad;
      lookedThisRun = false;
      ++rec.runs;
    }
    if (engine.time.time >= nextCheckpoint &&
        (loop.checkpointScene < 0 || engine.activeScene().buildIndex() == loop.checkpointScene)) {
      const bool runStart = !lookedThisRun;
      lookedThisRun = true;
      nextCheckpoint += kCheckpointEvery;
      rec.checkpoints.push_back(soak::Look(engine, engine.time.time - start));
      rec.checkpoints.back().runStart = runStart;
      if (trace) {
        const soak::Checkpoint& c = rec.checkpoints.back();
        std::fprintf(stderr, "soak %8.1f s  run %4d  rss %8.2f MiB  heap %8.2f MiB  sound %6.2f MiB  objects %zu\n",
                     c.gameSeconds, rec.runs, c.residentMb, c.heapMb, c.soundMb, c.objects);
      }
    }
    if (frame % 10 == 0 && loop.figures) loop.figures(rec.figures);
    if (frame % 60 == 0) {
      rec.figures.AddScene(engine);
      rec.peakResidentMb = std::max(rec.peakResidentMb, soak::ResidentMb());
    }
    if (loop.afterFrame) loop.afterFrame();
  }
  rec.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  rec.simulated = engine.time.time - start;
  rec.final = soak::Look(engine, rec.simulated);
  rec.peakResidentMb = std::max(rec.peakResidentMb, rec.final.residentMb);
  if (rec.checkpoints.empty()) state.SkipWithError("the soak ended before its first checkpoint");
}

// The checkpoints that compare like with like: those at the same moment of each run when the
// soak went through several runs (a run's memory grows while it goes: a race records its replay),
// else every one of the single run's.
std::vector<soak::Checkpoint> Comparable(const soak::SoakRecord& rec) {
  std::vector<soak::Checkpoint> starts;
  for (const soak::Checkpoint& c : rec.checkpoints)
    if (c.runStart) starts.push_back(c);
  return starts.size() >= 2 ? starts : rec.checkpoints;
}

// The first of `looks` in the second half of the soak.
const soak::Checkpoint& HalfWay(const std::vector<soak::Checkpoint>& looks, double simulated) {
  for (const soak::Checkpoint& c : looks)
    if (c.gameSeconds >= simulated / 2) return c;
  return looks.back();
}

void Report(benchmark::State& state, const soak::SoakRecord& rec) {
  if (rec.checkpoints.empty()) return;
  const std::vector<soak::Checkpoint> looks = Comparable(rec);
  const soak::Checkpoint& first = looks.front();
  const soak::Checkpoint& half = HalfWay(looks, rec.simulated);
  const soak::Checkpoint& last = looks.back();
  auto& c = state.counters;
  c["sim_speed"] = rec.wall > 0 ? rec.simulated / rec.wall : 0;
  c["runs"] = rec.runs;
  c["rss_start_mb"] = first.residentMb;
  c["rss_peak_mb"] = rec.peakResidentMb;
  c["rss_final_mb"] = rec.final.residentMb;
  c["rss_growth_pct"] = soak::GrowthPercent(half.residentMb, last.residentMb);
  c["rss_growth_all_pct"] = soak::GrowthPercent(first.residentMb, last.residentMb);
  c["rss_growth_less_sound_pct"] =
      soak::GrowthPercent(first.residentMb - first.soundMb, last.residentMb - last.soundMb);
  c["sound_buffers_mb"] = last.soundMb;
  c["heap_growth_pct"] = soak::GrowthPercent(half.heapMb, last.heapMb);
  c["objects_start"] = static_cast<double>(first.objects);
  c["objects_half"] = static_cast<double>(half.objects);
  c["objects_end"] = static_cast<double>(last.objects);
  c["objects_growth_pct"] = soak::GrowthPercent(static_cast<double>(half.objects), static_cast<double>(last.objects));
  c["nonfinite"] = static_cast<double>(rec.figures.bad());
  c["figures_checked"] = static_cast<double>(rec.figures.looked());
}

// The button called `name`, once it shows and takes taps, is pressed; false while it does not.
bool PressWhenShown(std::string_view name) {
  GameObject* g = GameObject::Find(name);
  if (!g) return false;
  auto* button = g->GetComponent<ui::Button>();
  if (!button || !button->interactable || !button->isActiveAndEnabled()) return false;
  button->Press();
  return true;
}

void PressRestartWhenShown() { PressWhenShown("RestartButton"); }

void HighwayFigures(soak::FiniteCheck& check) {
  if (const TROVA_ZR_PlayerHandler* p = TROVA_ZR_PlayerHandler::Instance()) {
    for (float v : {p->score, p->distance, p->speed, p->timeLeft, p->bombHealth, p->highSpeedTotal,
                    p->opposideDirectionTotal, p->comboTime})
      check.Add(v);
  }
  if (const auto* scene = TROVA_GVM_SceneManager::Instance())
    if (const TROVA_GVM_CarControllerV3* bus = scene->activePlayerVehicle) {
      for (float v : {bus->speed, bus->engineRPM, bus->gasInput, bus->steerInput}) check.Add(v);
    }
}

void BM_HighwaySoak(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int scene = static_cast<int>(state.range(1));
  soak::SoakRecord rec;
  for (auto _ : state) {
    SoakSave save("lr_soak_highway");
    auto engine = SoakEngine(save);
    PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, mode);
    const SceneEntry* entry = SceneManager::Find(scene);
    if (!entry) {
      state.SkipWithError("no such highway scene");
      return;
    }
    engine->LoadNow(*entry);
    Soak(*engine, SoakLoop{HighwayFigures, PressRestartWhenShown}, rec, state);
  }
  Report(state, rec);
}

void RaceFigures(soak::FiniteCheck& check) {
  const CVLN::TROVA_RaceManager* race = CVLN::TROVA_RaceManager::instance.get();
  if (!race) return;
  for (const auto& h : race->racers()) {
    const CVLN::TROVA_Statistics* r = h.get();
    if (!r) continue;
    for (float v : {r->lapTimeCounter, r->totalTimeCounter, r->prevLapCounter, r->bestLapCounter, r->speedRecord,
                    r->lastLapDriven, r->wrongwayTimer})
      check.Add(v);
    if (const auto* car = r->GetComponent<CVLN::RaceVehicle>()) {
      for (float v : {car->currentSpeed, car->currentSteerAngle, car->topSpeed}) check.Add(v);
    }
  }
}

// Restarts from the results (a racer home) or from the knock-out panel.
void PressRaceRestartWhenShown() {
  PressWhenShown("ResultsRestartButton");
  PressWhenShown("FailRestartButton");
}

// From the results back to the menu, and from the menu into the next run: one press every half
// second of real time (menus animate in), the daily reward and the privacy notice of a fresh save
// dismissed on the way. The weather changes every run.
class MenuRounds {
 public:
  void operator()() {
    const double now = Engine::Get().time.unscaledTime;
    if (now - lastPress_ < 0.5) return;
    const char* weathers[] = {"SceneDay", "SceneNight", "SceneRain", "SceneSnow"};
    const char* order[] = {"PrivacyOKButton", "ClaimButton", "CloseRewardsButton", "MainMenuButton",
                           weathers[rounds_ % 4], "ModeTimeAttack", "SinglePlayer"};
    for (const char* name : order) {
      if (!PressWhenShown(name)) continue;
      lastPress_ = now;
      if (std::string_view(name).rfind("Scene", 0) == 0) ++rounds_;
      return;
    }
  }

 private:
  double lastPress_ = -1;
  int rounds_ = 0;
};

void BM_MenuSoak(benchmark::State& state) {
  soak::SoakRecord rec;
  for (auto _ : state) {
    SoakSave save("lr_soak_menu");
    auto engine = SoakEngine(save);
    engine->LoadNow(*SceneManager::Find(0));
    // The menu's first second: it is up, and the next run not yet asked for.
    SoakLoop loop{HighwayFigures, MenuRounds{}, 1, 1};
    Soak(*engine, loop, rec, state);
  }
  Report(state, rec);
}

constexpr int kRaceSetupScene = 6;
constexpr int kSoakOpponents = 7;
const char* const kSoakRaceTypes[] = {"Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints", "Elimination", "Drift"};

void BM_RaceSoak(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  soak::SoakRecord rec;
  for (auto _ : state) {
    SoakSave save("lr_soak_race");
    auto engine = SoakEngine(save);
    PlayerPrefs::SetString(PrefKeys::RaceType, kSoakRaceTypes[type]);
    PlayerPrefs::SetInt(PrefKeys::Opponents, kSoakOpponents);
    PlayerPrefs::SetInt(PrefKeys::Laps, 3);
    PlayerPrefs::SetString(PrefKeys::AiDifficulty, "Medium");
    const SceneEntry* entry = SceneManager::Find(kRaceSetupScene);
    if (!entry) {
      state.SkipWithError("no race set-up scene");
      return;
    }
    engine->LoadNow(*entry);
    // The set-up starts the race 1.5 s in and the lights go green 3 s later: the first look is
    // taken with the racers under way.
    int racers = 0, aiDriven = 0;
    auto press = [&racers, &aiDriven] {
      PressRaceRestartWhenShown();
      if (const CVLN::TROVA_RaceManager* race = CVLN::TROVA_RaceManager::instance.get()) {
        int n = 0, ai = 0;
        for (const auto& r : race->racers()) {
          if (!r) continue;
          ++n;
          if (const auto* driver = r->GetComponent<CVLN::TROVA_OpponentControl>(); driver && driver->isActiveAndEnabled()) ++ai;
        }
        racers = std::max(racers, n);
        aiDriven = std::max(aiDriven, ai);
      }
    };
    SoakLoop loop{RaceFigures, press, 10};
    Soak(*engine, loop, rec, state);
    state.counters["racers"] = racers;
    state.counters["ai_driven"] = aiDriven;
  }
  Report(state, rec);
}

}  // namespace

// {mode, highway scene}
BENCHMARK(BM_HighwaySoak)
    ->Args({0, 2})
    ->Args({1, 3})
    ->Args({2, 4})
    ->Args({3, 5})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_MenuSoak)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RaceSoak)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kSecond);
