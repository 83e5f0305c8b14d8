#pragma once
// The `lanerunner` command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::string scene;             // build index or name; empty: 0
  int bus = -1;
  std::string prefsPath;
  std::vector<std::string> prefs;  // KEY=VALUE or KEY:type=VALUE, in order
  uint64_t seed = 1;
  std::optional<double> seconds;
  std::string script;
  bool autopilot = false;
  std::string telemetry;
  std::string report;            // "-" for standard output
  std::string screenshot;
  std::string audioOut;
  // `lanerunner prefs list|get|set|decode ...`
  std::vector<std::string> prefsCommand;
};

// Returns false with `error` set for a malformed command line.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);
const char* Usage();

}  // namespace app
