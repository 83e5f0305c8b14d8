#pragma once
// The headless driver: fixed frames as fast as the CPU allows, no window, no sound card, until
// the run's time is up, the game quits, or a quit signal came (quit_signals.h).
#include <functional>

namespace engine {

class Engine;
class ScriptPlayer;

struct HeadlessRun {
  double seconds = 30;               // of the run clock (game time; real time while paused)
  ScriptPlayer* script = nullptr;    // may be null
  std::function<void()> afterFrame;  // e.g. a progress line
};

// Returns the run clock's final value.
double RunHeadless(Engine& engine, const HeadlessRun& run);

}  // namespace engine
