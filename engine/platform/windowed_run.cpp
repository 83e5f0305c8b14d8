#include "engine/platform/windowed_run.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/platform/headless.h"
#include "engine/platform/quit_signals.h"
#include "engine/platform/sdl_devices.h"
#include "engine/render/gles/forward_renderer.h"
#include "engine/render/gles/image.h"
#include "engine/services/application.h"

namespace engine {

namespace {
// Web pages go to the desktop's browser through SDL (which starts xdg-open directly, never a
// shell); Application has already refused anything but plain http(s) addresses.
class SdlPlatformServices final : public PlatformServices {
 public:
  bool OpenURL(const std::string& url) override {
    openedUrls.push_back(url);
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Debug::LogWarning(std::string("Could not open ") + url + ": " + SDL_GetError());
    return false;
  }
  // SDL puts the text on the desktop's clipboard itself (no helper program is started).
  bool SetClipboardText(const std::string& text) override {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
      Debug::LogWarning(std::string("Could not set the clipboard: ") + SDL_GetError());
      return false;
    }
    clipboardText = text;
    return true;
  }
  void ShowCursor(bool visible) override {
    cursorShown = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }
  bool isHeadless() const override { return false; }
};
}  // namespace

bool DisplayAvailable() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool ok = SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

bool RunInWindow(Engine& engine, const WindowRun& run, double& clock, std::string& error) {
  clock = 0;
  std::unique_ptr<Window> window = Window::Open(run.window, error);
  if (!window) return false;
  auto renderer = std::make_unique<gles::ForwardRenderer>();
  if (!renderer->ready()) {
    error = "the renderer cannot start: " + renderer->error();
    return false;
  }
  auto devices = std::make_unique<SdlDevices>();
  devices->SetWindowSize(window->drawableWidth(), window->drawableHeight(), window->drawableWidth(), window->drawableHeight());
  if (!run.script) Input::SetBackend(std::make_unique<SdlInputBackend>(*devices));
  engine.services.Set<PlatformServices>(std::make_shared<SdlPlatformServices>());

  ScriptPlayer empty{InputScript{}};
  ScriptPlayer& player = run.script ? *run.script : empty;
  Uint64 lastPresent = 0;
  for (;;) {
    if (!window->Pump(*devices)) break;
    player.Advance(engine);
    if ((run.seconds && RunTimeIsUp(engine, player, *run.seconds, !run.script)) || engine.quitRequested() || QuitSignal()) break;
    engine.Frame();
    renderer->Render(0, window->drawableWidth(), window->drawableHeight(), engine.time.unscaledDeltaTime);
    if (window->TakeScreenshotRequest()) window->SaveScreenshot();
    window->Present();
    // vsync paces a visible window; a hidden one would spin, so it rests instead.
    if (window->minimized()) SDL_Delay(20);
    // A frame-rate cap below the display's (Application::SetTargetFrameRate).
    if (const int fps = Application::targetFrameRate(); fps > 0) {
      const Uint64 freq = SDL_GetPerformanceFrequency(), want = freq / static_cast<Uint64>(fps);
      const Uint64 now = SDL_GetPerformanceCounter();
      if (lastPresent && now - lastPresent < want) SDL_Delay(static_cast<Uint32>((want - (now - lastPresent)) * 1000 / freq));
      lastPresent = SDL_GetPerformanceCounter();
    }
  }
  clock = engine.time.time;
  if (!run.screenshotOnExit.empty()) {
    renderer->Render(0, window->drawableWidth(), window->drawableHeight(), 0);
    std::string e;
    if (!WritePng(run.screenshotOnExit, ReadImage(0, window->drawableWidth(), window->drawableHeight()), e))
      Debug::LogError(e);
  }
  // The input layer and services outlive the window: leave them nothing that points into it.
  if (!run.script) Input::SetBackend(std::make_unique<ScriptedInput>());
  engine.services.Remove<PlatformServices>();
  SDL_ShowCursor(SDL_ENABLE);
  renderer.reset();
  devices.reset();
  window.reset();
  return true;
}

}  // namespace engine
