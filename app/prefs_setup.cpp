/*
 * Decides which preference store a process works on, opens it for writing and fills in a run's
 * starting values. SetUpPreferences goes from parsing the --pref texts to opening the store,
 * installing it in the engine, writing defaults, applying the parsed values and saving. OpenPrefs
 * takes no engine, so the prefs command can use it too.
 */
#include <vector>

#include "app/hooks.h"
#include "app/prefs_open.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_assignment.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/run_report.h"
#include "player_data/first_start.h"

namespace app {

std::filesystem::path PrefsPath(const Options& options) {
  return options.prefsPath.empty() ? engine::DefaultPrefsPath() : std::filesystem::path(options.prefsPath);
}

std::shared_ptr<engine::PrefsStore> OpenPrefs(const Options& options, std::string& error) {
  const std::filesystem::path path = PrefsPath(options);
  if (path.empty()) {
    engine::Debug::LogWarning("No home folder to keep preferences in; this run keeps them in memory only (--prefs PATH names a file)");
    return engine::PrefsStore::InMemory("there is no home folder to keep it in");
  }
  std::string inUse;
  auto store = engine::PrefsStore::OpenExclusive(path, kLockWaitSeconds, kBusyWaitSeconds, inUse);
  if (!store) error = "the save " + path.string() + " cannot be used: " + inUse;
  return store;
}

bool SetUpPreferences(engine::Engine& engine, const Options& options, std::string& error) {
  // Every --pref is checked before the file is touched: a typo changes nothing.
  std::vector<engine::PrefAssignment> assignments;
  for (const std::string& text : options.prefs) {
    auto a = engine::ParsePrefAssignment(text, error);
    if (!a) {
      error = "--pref " + error;
      return false;
    }
    assignments.push_back(std::move(*a));
  }

  auto opened = OpenPrefs(options, error);
  if (!opened) return false;
  // Ownership moves on here, so "opened" must not be used again; the returned reference serves for
  // the writes below.
  engine::PrefsStore& store = engine::InstallPrefs(engine, std::move(opened));
  PrefKeys::InitialiseFirstStart();  // before the --pref values, which may set the same keys
  // Values go in as ordered on the command line, so for a repeated key the last one stands. Just
  // the value is moved out, which leaves a.key whole for the error message.
  for (engine::PrefAssignment& a : assignments) {
    if (!store.Set(a.key, std::move(a.value))) {
      error = "--pref " + a.key + ": the preference store refused it";
      return false;
    }
  }
  if (!assignments.empty()) engine::PlayerPrefs::Save();  // a failure is told; the values still hold for this run

  // The lambda captures nothing and asks for the store each time it runs, so the section shows the
  // values held at that moment, or an empty object if no store is installed.
  engine::RunReport::AddSection("prefs", [] {
    const engine::PrefsStore* s = engine::PlayerPrefs::store();
    return s ? engine::PrefsToJson(*s) : nlohmann::json::object();
  });
  return true;
}

}  // namespace app
