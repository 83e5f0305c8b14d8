#pragma once
// Runs the game in a window: SDL events feed the input layer, each frame is drawn by the
// renderer and shown with vsync, until the player closes the window, the game quits or the
// run's time is up.
#include <optional>
#include <string>

#include "engine/platform/window.h"

namespace engine {

class Engine;
class ScriptPlayer;

struct WindowRun {
  WindowOptions window;
  std::optional<double> seconds;  // of game time (paused frames do not count); none: until closed
  // With a script the run replays it and live devices are not read (window events still are), so
  // a scripted run shows in a window exactly what it does headless.
  ScriptPlayer* script = nullptr;
  std::string screenshotOnExit;   // the last frame as PNG, when set
};

// False with `error` set when no window could be made (no display, no OpenGL ES 3.0); `clock`
// is the game time at the end.
bool RunInWindow(Engine& engine, const WindowRun& run, double& clock, std::string& error);

// True when a display can take a window (SDL's video starts).
bool DisplayAvailable();

}  // namespace engine
