/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments once from left to right, and a flag that takes a value moves the shared index past it,
 * so the loop next sees a flag again. Fields are written as they are met: after a failure the
 * Options is partly filled and must not be used, and a flag given twice keeps its later value,
 * except --pref, which adds up. Checks here cover form alone; whether a scene exists or a bus is
 * offered there is settled in Run.
 */
#include "app/options.h"

#include <string_view>

#include "engine/core/format.h"

namespace app {

// A single literal with static lifetime, so a caller may keep the pointer. The defaults it quotes
// live elsewhere, the seed in Options and the 30 headless seconds in Run, and must be changed
// together with this text.
const char* Usage() {
  return R"(Usage: lanerunner [options]
       lanerunner [--prefs PATH] prefs list | get KEY | set KEY VALUE | decode KEY

Starts Lane Runner in a window at the start-up scene. Options:
  --headless            no window and no sound card; fixed frames as fast as the CPU allows
  --scene N|NAME        start at build index N or a named scene (proving-ground,
                        race-proving-ground, showroom)
  --bus N               the bus for scenes that take one (index in the bus catalogue;
                        on race-proving-ground 7 is the motorbike)
  --prefs PATH          the preference store file (default: the user's data folder)
  --pref KEY=VALUE      set and save a preference before the first scene (repeatable);
                        the value's form picks int, float or string, or say KEY:int=..,
                        KEY:float=.., KEY:string=..
  --seed N              seed of the run's random sources (default 1)
  --seconds S           stop after S seconds of game time (headless default 30; time
                        the game stands paused does not count)
  --script FILE         timed inputs, one JSON object a line (see README)
  --autopilot           let the built-in driver play
  --telemetry FILE.csv  the player vehicle's figures every physics step
  --report FILE.json    end-of-run summary ('-' for standard output)
  --screenshot FILE.png picture of the last frame (rendered off screen when headless)
  --audio-out FILE.wav  the game's mix, rendered without a sound card
  --version             the game's version
  --help                this text
)";
}

bool ParseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
  // Takes the next argument as it stands, even one that begins with a dash: that lets "--report -"
  // through, and "--bus -1" reaches the range check instead of being read as a flag.
  auto need = [&](int& i, std::string_view flag) -> const char* {
    if (i + 1 >= argc) {
      error = std::string(flag) + " needs a value";
      return nullptr;
    }
    return argv[++i];
  };
  // A flag naming a file needs a name: an empty one would fall back on a default (the real save)
  // or write nowhere, and either would be a surprise.
  auto needPath = [&](int& i, std::string_view flag) -> const char* {
    const char* v = need(i, flag);
    if (v && !*v) {
      error = std::string(flag) + " needs a file name, not an empty one";
      return nullptr;
    }
    return v;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const char* v = nullptr;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--scene") {
      if (!(v = need(i, a))) return false;
      o.scene = v;
    } else if (a == "--bus") {
      if (!(v = need(i, a))) return false;
      const auto n = engine::ParseInt(v);
      // Negative numbers are refused because Options uses -1 for no bus chosen.
      if (!n || *n < 0) {
        error = "--bus needs a bus index of 0 or more";
        return false;
      }
      o.bus = *n;
    } else if (a == "--prefs") {
      if (!(v = needPath(i, a))) return false;
      o.prefsPath = v;
    } else if (a == "--pref") {
      if (!(v = need(i, a))) return false;
      // The search for '=' comes first, so front() is never called on an empty string. "=5" is
      // refused for want of a key, while "KEY=" passes here and is judged later by
      // ParsePrefAssignment.
      if (std::string_view(v).find('=') == std::string_view::npos || std::string_view(v).front() == '=') {
        error = "--pref needs KEY=VALUE";
        return false;
      }
      o.prefs.emplace_back(v);
    } else if (a == "--seed") {
      if (!(v = need(i, a))) return false;
      const auto n = engine::ParseInt64(v);
      if (!n) {
        error = "--seed needs a whole number";
        return false;
      }
      // Parsed as signed and then converted, so a negative seed wraps around: -1 becomes
      // 18446744073709551615.
      o.seed = static_cast<uint64_t>(*n);
    } else if (a == "--seconds") {
      if (!(v = need(i, a))) return false;
      const auto s = engine::ParseDouble(v);
      if (!s || *s <= 0) {
        error = "--seconds needs a positive number";
        return false;
      }
      o.seconds = *s;
    } else if (a == "--script") {
      if (!(v = needPath(i, a))) return false;
      o.script = v;
    } else if (a == "--telemetry") {
      if (!(v = needPath(i, a))) return false;
      o.telemetry = v;
    } else if (a == "--report") {
      if (!(v = needPath(i, a))) return false;
      o.report = v;
    } else if (a == "--screenshot") {
      if (!(v = needPath(i, a))) return false;
      o.screenshot = v;
    } else if (a == "--audio-out") {
      if (!(v = needPath(i, a))) return false;
      o.audioOut = v;
    } else if (a == "prefs") {
      // Everything after this word belongs to the subcommand, so "prefs set KEY -5" keeps its -5
      // and options such as --prefs must come before it. "--prefs a.db prefs get KEY" leaves
      // prefsCommand holding "get" and "KEY".
      for (int j = i + 1; j < argc; ++j) o.prefsCommand.emplace_back(argv[j]);
      if (o.prefsCommand.empty()) {
        error = "prefs needs list, get KEY, set KEY VALUE or decode KEY";
        return false;
      }
      return true;
    } else {
      error = "unknown option '" + std::string(a) + "'";
      return false;
    }
  }
  return true;
}

}  // namespace app
