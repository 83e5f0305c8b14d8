#include "app/hooks.h"

#include "engine/platform/headless.h"

namespace app {

bool WindowAvailable() { return false; }

double RunWindowed(engine::Engine& engine, const Options& options, engine::ScriptPlayer* script) {
  engine::HeadlessRun run;
  run.seconds = options.seconds.value_or(30.0);
  run.script = script;
  return engine::RunHeadless(engine, run);
}

bool SetUpHeadlessRendering(engine::Engine&, const Options& options, std::string& error) {
  if (!options.screenshot.empty()) {
    error = "--screenshot needs the renderer, which is not part of this build yet";
    return false;
  }
  return true;
}

bool FinishHeadlessRendering(engine::Engine&, const Options&, std::string&) { return true; }

}  // namespace app
