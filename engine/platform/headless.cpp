#include "engine/platform/headless.h"

#include "engine/core/engine.h"
#include "engine/input/input_script.h"
#include "engine/platform/quit_signals.h"

namespace engine {

double RunHeadless(Engine& engine, const HeadlessRun& run) {
  ScriptPlayer empty{InputScript{}};
  ScriptPlayer& player = run.script ? *run.script : empty;
  for (;;) {
    player.Advance(engine);
    if (player.clock() + 1e-9 >= run.seconds || engine.quitRequested() || QuitSignal()) break;
    engine.Frame();
    if (run.afterFrame) run.afterFrame();
  }
  return player.clock();
}

}  // namespace engine
