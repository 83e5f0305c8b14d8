#include <cstdio>

#include "app/hooks.h"

namespace app {

int RunPrefsCommand(const Options&) {
  std::fprintf(stderr, "lanerunner: the save-file inspector is not part of this build yet\n");
  return 2;
}

bool SetUpPreferences(engine::Engine&, const Options& options, std::string& error) {
  if (!options.prefs.empty() || !options.prefsPath.empty()) {
    error = "--prefs and --pref need the preference store, which is not part of this build yet";
    return false;
  }
  return true;
}

}  // namespace app
