#pragma once
// The headless driver: fixed frames as fast as the CPU allows, no window, no sound card, until
// the run's time is up, the game quits, or a quit signal came (quit_signals.h).
#include <functional>

namespace engine {

class Engine;
class ScriptPlayer;

struct HeadlessRun {
  double seconds = 30;               // of game time: frames while the game is paused do not count
  ScriptPlayer* script = nullptr;    // may be null
  std::function<void()> afterFrame;  // e.g. a progress line
};

// Returns the game time the run lasted.
double RunHeadless(Engine& engine, const HeadlessRun& run);

// The end test of a run that lasts `seconds` of game time, shared by the window and headless
// drivers. A game that stands paused (time scale 0) once the script has nothing left to apply can
// never go on without live devices, so a run without them (`liveDevices` false) ends there too,
// with a log line, instead of waiting for ever.
bool RunTimeIsUp(const Engine& engine, const ScriptPlayer& script, double seconds, bool liveDevices);

}  // namespace engine
