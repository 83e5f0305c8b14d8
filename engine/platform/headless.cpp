/*
 * Runs engine frames back to back, advancing the script before each end test so that its latest
 * changes count in that test.
 */
#include "engine/platform/headless.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/platform/quit_signals.h"

namespace engine {

bool RunTimeIsUp(const Engine& engine, const ScriptPlayer& script, double seconds, bool liveDevices) {
  // The 1e-9 absorbs rounding, so a clock a hair short of the limit does not buy another frame.
  if (engine.time.time + 1e-9 >= seconds) return true;
  // A game that starts paused still gets one frame before this can end it.
  if (!liveDevices && engine.time.timeScale == 0 && script.finished() && engine.time.frameCount > 0) {
    Debug::Logf("The game stands paused and the script has nothing left to resume it: the run ends after {:.2f} s of game time",
                engine.time.time);
    return true;
  }
  return false;
}

double RunHeadless(Engine& engine, const HeadlessRun& run) {
  ScriptPlayer empty{InputScript{}};
  ScriptPlayer& player = run.script ? *run.script : empty;
  for (;;) {
    player.Advance(engine);
    if (RunTimeIsUp(engine, player, run.seconds, false) || engine.quitRequested() || QuitSignal()) break;
    engine.Frame();
    if (run.afterFrame) run.afterFrame();
  }
  return engine.time.time;
}

}  // namespace engine
