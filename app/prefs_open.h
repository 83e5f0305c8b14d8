#pragma once
// The store a run or the inspector works on: --prefs PATH, else the user's data folder.
#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/prefs/prefs_store.h"

namespace app {

// How long start-up waits for the save while another process has it: a game that is quitting
// lets go of its hold within moments; a tool writing the file holds SQLite's lock a little longer.
inline constexpr double kLockWaitSeconds = 1.0;
inline constexpr double kBusyWaitSeconds = 5.0;

// Empty when no file is named and no home folder is known.
std::filesystem::path PrefsPath(const Options& options);
// The store a run (or `prefs set`) writes, held for the process's life: in memory (with a
// warning, and saying progress is not saved) when PrefsPath is empty. Null with `error` set when
// another process has the save.
std::shared_ptr<engine::PrefsStore> OpenPrefs(const Options& options, std::string& error);

}  // namespace app
