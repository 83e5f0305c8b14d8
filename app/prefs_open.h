#pragma once
// The store a run or the inspector works on: --prefs PATH, else the user's data folder.
#include <filesystem>
#include <memory>

#include "app/options.h"
#include "engine/prefs/prefs_store.h"

namespace app {

// Empty when no file is named and no home folder is known.
std::filesystem::path PrefsPath(const Options& options);
// In memory (with a warning) when PrefsPath is empty.
std::shared_ptr<engine::PrefsStore> OpenPrefs(const Options& options);

}  // namespace app
