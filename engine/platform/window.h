#pragma once
// The game's window: resizable, an OpenGL ES 3.0 context with vsync, F11 for full screen, F12
// for a screenshot, and a pause while it is not the focused window.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/platform/focus_pause.h"

namespace engine {

class SdlDevices;
struct Texture;

struct WindowOptions {
  std::string title = "Lane Runner";
  // What the desktop shows for the window (task bar, window switcher): RGBA, rows bottom first as
  // every texture's. None: the desktop's own.
  std::shared_ptr<const Texture> icon;
  int width = 1280, height = 720;  // window size in screen coordinates
  bool fullscreen = false;
  bool vsync = true;
};

class Window {
 public:
  // Opens SDL's video, the window and its GL context. Null with `error` telling the player what
  // is missing (no display, no OpenGL ES 3.0).
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending event: device events go to `devices`, window events are handled here.
  // False once the player has closed the window.
  bool Pump(SdlDevices& devices);
  void Present();
  void ToggleFullscreen();

  int drawableWidth() const { return drawW_; }
  int drawableHeight() const { return drawH_; }
  bool minimized() const;
  // True once after F12 was pressed.
  bool TakeScreenshotRequest();
  // Writes the back buffer (before Present) to the pictures folder; logs where.
  void SaveScreenshot();

 private:
  Window() = default;
  void UpdateSize(SdlDevices* devices);
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  int drawW_ = 0, drawH_ = 0;
  bool screenshot_ = false;
  FocusPause focus_;
};

}  // namespace engine
