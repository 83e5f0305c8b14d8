#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/hooks.h"
#include "app/version.h"
#include "content/ui/game_icon.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/offscreen.h"
#include "engine/platform/windowed_run.h"

namespace app {

namespace {
// The off-screen picture of a headless run, kept between set-up and finish.
struct HeadlessPicture {
  std::unique_ptr<engine::OffscreenView> view;
};
constexpr int kPictureWidth = 1280, kPictureHeight = 720;
}  // namespace

bool WindowAvailable() { return engine::DisplayAvailable(); }

double RunWindowed(engine::Engine& engine, const Options& options, engine::ScriptPlayer* script) {
  engine::WindowRun run;
  run.window.title = std::string("Lane Runner ") + Version();
  run.window.icon = content::ui_art::PaintGameIcon(128).ToTexture("WindowIcon");
  run.seconds = options.seconds;
  run.script = script;
  run.screenshotOnExit = options.screenshot;
  double clock = 0;
  std::string error;
  if (!engine::RunInWindow(engine, run, clock, error)) {
    // This hook has no way to report failure, and a game that cannot draw must not pretend to
    // run: say what is missing, let the quit handlers save what they keep, and leave.
    std::fprintf(stderr, "lanerunner: %s\n", error.c_str());
    engine.Shutdown();
    std::exit(3);
  }
  return clock;
}

bool SetUpHeadlessRendering(engine::Engine& engine, const Options& options, std::string& error) {
  // Without --screenshot nothing is drawn and no GL context is made at all.
  if (options.screenshot.empty()) return true;
  auto view = engine::OffscreenView::Create(kPictureWidth, kPictureHeight, error);
  if (!view) {
    error = "--screenshot: " + error;
    return false;
  }
  auto picture = std::make_shared<HeadlessPicture>();
  picture->view = std::move(view);
  engine.services.Set(std::move(picture));
  return true;
}

bool FinishHeadlessRendering(engine::Engine& engine, const Options& options, std::string& error) {
  auto* picture = engine.services.Get<HeadlessPicture>();
  if (options.screenshot.empty() || !picture) return true;
  // The state the last frame left: the same renderer a window uses draws it once.
  picture->view->Draw(1.0f / 60.0f);
  const bool ok = picture->view->SavePng(options.screenshot, error);
  if (!ok) error = "--screenshot: " + error;
  engine.services.Remove<HeadlessPicture>();
  return ok;
}

}  // namespace app
