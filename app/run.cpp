#include "app/run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/hooks.h"
#include "app/version.h"
#include "content/game_options.h"
#include "content/scenes.h"
#include "content/ui/save_notice.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/input/input_script.h"
#include "engine/platform/headless.h"
#include "engine/platform/quit_signals.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/quality.h"
#include "engine/services/run_report.h"
#include "engine/services/telemetry.h"
#include "player_data/pref_keys.h"

namespace app {

namespace {
const engine::SceneEntry* StartScene(const std::string& scene) {
  if (scene.empty()) return engine::SceneManager::Find(0);
  if (const auto index = engine::ParseInt(scene)) return engine::SceneManager::Find(*index);
  return engine::SceneManager::Find(scene);
}

bool WriteReport(const std::string& path, const nlohmann::json& report) {
  const std::string text = report.dump(2) + "\n";
  if (path == "-") {
    std::fputs(text.c_str(), stdout);
    return true;
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// A file can be made at `path`: its folder exists and takes files, and it is not a folder itself.
// Nothing is created here.
bool CheckOutputPath(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = "is a folder, not a file";
    return false;
  }
  const fs::path folder = fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path();
  if (!fs::is_directory(folder, ec)) {
    error = "there is no folder " + folder.string();
    return false;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    error = "the folder " + folder.string() + " cannot be written";
    return false;
  }
  return true;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "lanerunner: %s\n", what.c_str());
  return 2;
}
}  // namespace

int Run(const Options& o) {
  if (!o.prefsCommand.empty()) return RunPrefsCommand(o);
  engine::InstallQuitSignals();

  std::optional<engine::InputScript> script;
  if (!o.script.empty()) {
    std::string error;
    script = engine::InputScript::Load(o.script, error);
    if (!script) return Fail("--script " + o.script + ": " + error);
  }

  // Every file the run will write must have somewhere to go before anything is written: a typo
  // in a folder name is found now, not after a whole run.
  std::string error;
  for (const auto& [flag, path] : {std::pair<const char*, const std::string&>{"--report", o.report}, {"--screenshot", o.screenshot},
                                   {"--telemetry", o.telemetry}, {"--audio-out", o.audioOut}}) {
    if (path.empty() || (path == "-" && std::string_view(flag) == "--report")) continue;
    if (!CheckOutputPath(path, error)) return Fail(std::string(flag) + " " + path + ": " + error);
  }

  const bool windowed = !o.headless && WindowAvailable();
  if (!o.headless && !windowed) std::fprintf(stderr, "lanerunner: no display to open a window on; running headless\n");

  // Headless runs take fixed 60 Hz frames; a window measures real ones.
  engine::Engine engine(engine::Engine::Options{windowed ? 0.0 : 1.0 / 60.0, o.seed});
  engine.launch.headless = !windowed;
  engine.launch.seed = o.seed;

  // What the command line asks of the game goes to the game in its own slot.
  engine.services.Set(std::make_shared<content::GameOptions>(content::GameOptions{.bus = o.bus, .autopilot = o.autopilot}));

  // The scene and the bus are checked before the save is opened, so a mistaken command line
  // leaves no file behind.
  content::RegisterScenes();
  const engine::SceneEntry* first = StartScene(o.scene);
  if (!first) return Fail("no scene '" + o.scene + "'");
  if (o.bus >= 0) {
    const int buses = content::BusesOffered(first->name);
    if (o.bus >= buses)
      return Fail("--bus " + std::to_string(o.bus) + ": " + first->name +
                  (buses > 0 ? " offers buses 0 to " + std::to_string(buses - 1) : " offers no bus to choose"));
  }

  if (!SetUpPreferences(engine, o, error)) return Fail(error);
  content::InstallSaveNotice();
  // The picture quality the settings screen chose last time.
  if (engine::PlayerPrefs::HasKey(PrefKeys::QualityLevel))
    engine::QualitySettings::SetQualityLevel(engine::PlayerPrefs::GetInt(PrefKeys::QualityLevel));
  if (!o.telemetry.empty() && !engine::Telemetry::Open(o.telemetry)) return 1;
  if (!windowed && !SetUpHeadlessRendering(engine, o, error)) return Fail(error);
  if (!SetUpAudio(engine, o, windowed, error)) return Fail(error);

  if (!o.report.empty()) TrackCoins(engine);
  engine.LoadNow(*first);
  std::unique_ptr<engine::ScriptPlayer> player;
  if (script) player = std::make_unique<engine::ScriptPlayer>(std::move(*script));
  double clock = 0;
  if (windowed) {
    clock = RunWindowed(engine, o, player.get());
  } else {
    engine::HeadlessRun run;
    run.seconds = o.seconds.value_or(30.0);
    run.script = player.get();
    clock = engine::RunHeadless(engine, run);
    if (!FinishHeadlessRendering(engine, o, error)) {
      std::fprintf(stderr, "lanerunner: %s\n", error.c_str());
      return 1;
    }
  }

  if (!FinishAudio(engine, o, error)) {
    std::fprintf(stderr, "lanerunner: %s\n", error.c_str());
    return 1;
  }
  // Which build and which content folder made the run, for anyone reading a report sent in.
  engine::RunReport::Set("version", Version());
  engine::RunReport::Set("content", engine::Resources::ContentRoot().string());
  engine::RunReport::Set("scene", engine.activeScene().name());
  engine::RunReport::Set("sceneIndex", engine.activeScene().buildIndex());
  engine::RunReport::Set("seconds", clock);
  engine::RunReport::Set("frames", engine.time.frameCount);
  engine::RunReport::Set("physicsSteps", engine.time.physicsStepCount);
  engine::RunReport::Set("seed", o.seed);
  const int signal = engine::QuitSignal();
  const bool timeUp = o.seconds.value_or(windowed ? 0.0 : 30.0) <= clock + 1e-9;
  engine::RunReport::Set("stoppedBy", signal                    ? "signal"
                                      : engine.quitRequested()  ? "quit"
                                      : timeUp || windowed      ? "seconds"
                                                                : "paused");
  if (signal) engine::RunReport::Set("signal", engine::QuitSignalName(signal));
  // The final save, before the report, so the report says whether the file holds what it shows.
  const bool saved = engine::PlayerPrefs::Save() && engine::PlayerPrefs::saving();
  engine::RunReport::Set("saved", saved);
  if (!saved) engine::RunReport::Set("saveProblem", engine::PlayerPrefs::store()->writeProblem());
  const nlohmann::json report = engine::RunReport::Build();
  engine::Telemetry::Close();
  engine.Shutdown();
  if (!o.report.empty() && !WriteReport(o.report, report)) {
    std::fprintf(stderr, "lanerunner: cannot write the report to %s\n", o.report.c_str());
    return 1;
  }
  // A run whose progress is lost says so in its status; one ended by a signal says which.
  if (!saved) {
    std::fprintf(stderr, "lanerunner: progress was not saved: %s\n", engine::PlayerPrefs::store()->writeProblem().c_str());
    return 1;
  }
  return signal ? 128 + signal : 0;
}

}  // namespace app
