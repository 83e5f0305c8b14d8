/*
 * Opens the SDL window with its OpenGL ES context and, once per frame, sorts SDL's event queue
 * into window changes and device input. Pump refreshes the size before reading events, so pointer
 * positions are scaled by the current window. F12 only sets a flag; the run loop collects it after
 * drawing and saves the picture before Present swaps the buffers. The drawable size kept here also
 * sets the size of that picture.
 */
#include "engine/platform/window.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/sdl_devices.h"
#include "engine/platform/user_dirs.h"
#include "engine/render/gles/forward_renderer.h"
#include "engine/render/gles/image.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
void SetIcon(SDL_Window* window, const Texture& icon) {
  // The copy below trusts width and height, so the buffer must hold exactly four bytes per pixel;
  // any other icon is ignored.
  if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() != static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height) * 4)
    return;
  // SDL's surfaces run top to bottom.
  std::vector<uint8_t> rows(icon.pixels.size());
  const size_t row = static_cast<size_t>(icon.width) * 4;
  // Flips the rows: with height 3, output row 0 comes from icon row 2.
  for (int y = 0; y < icon.height; ++y)
    std::memcpy(&rows[static_cast<size_t>(y) * row], &icon.pixels[static_cast<size_t>(icon.height - 1 - y) * row], row);
  // The surface borrows the memory of rows, which therefore has to live until SDL_FreeSurface.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), icon.width, icon.height, 32, static_cast<int>(row), SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("no window can be opened: ") + SDL_GetError();
    return nullptr;
  }
  // Phones' sensors; desktops usually have none, which is fine.
  SDL_InitSubSystem(SDL_INIT_SENSOR);
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own target and copies the picture in: the window needs colour
  // only.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // From here on a failed step just returns: the destructor of w releases whatever has been made
  // so far.
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w->window_) {
    error = std::string("the window could not be opened: ") + SDL_GetError();
    return nullptr;
  }
  if (o.icon) SetIcon(w->window_, *o.icon);
  w->gl_ = SDL_GL_CreateContext(w->window_);
  if (!w->gl_) {
    error = std::string("Lane Runner needs OpenGL ES 3.0, which this graphics driver does not offer (") + SDL_GetError() +
            "). Update the graphics driver, or install Mesa (libgles2, libegl1).";
    return nullptr;
  }
  // Needs the context to be current, which SDL_GL_CreateContext has just seen to.
  if (!gles::ForwardRenderer::CheckContext(error)) return nullptr;
  if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive, else plain
  SDL_StartTextInput();
  Screen::SetFullScreenFlag(o.fullscreen);
  // No SdlDevices is at hand yet; the first Pump passes it the size.
  w->UpdateSize(nullptr);
  Debug::Log("Window: " + gles::ForwardRenderer::Describe());
  return w;
}

Window::~Window() {
  // The context goes before the window it was made for. Either may be null when Open gave up
  // halfway.
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR | SDL_INIT_EVENTS);
}

// Window and drawable size differ on high-density displays: a 1280 by 720 window at double density
// has 2560 by 1440 pixels. Screen gets the pixels, the devices get both so they can convert
// pointer positions.
void Window::UpdateSize(SdlDevices* devices) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
  Screen::SetSize(drawW_, drawH_);
  if (devices) devices->SetWindowSize(ww, wh, drawW_, drawH_);
}

bool Window::Pump(SdlDevices& devices) {
  UpdateSize(&devices);
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      // The loop goes on after a quit or close, so the rest of the queue is still handled in this
      // call.
      open = false;
      continue;
    }
    if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(&devices); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focus_.Changed(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focus_.Changed(true); break;
        case SDL_WINDOWEVENT_CLOSE: open = false; break;
        default: break;
      }
      continue;
    }
    // Key repeats are skipped, or holding F11 would flip full screen back and forth. Both keys
    // still reach the devices below.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
      if (e.key.keysym.sym == SDLK_F12) screenshot_ = true;
    }
    devices.Handle(e);
  }
  return open;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

bool Window::minimized() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void Window::ToggleFullscreen() {
  // The desktop full-screen flag includes the bit of SDL's plain full-screen mode, so a non-zero
  // result covers either mode.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
    // Changed only after SDL agreed, so a refused switch leaves Screen's flag as it was.
    Screen::SetFullScreenFlag(!full);
  } else {
    Debug::LogWarning(std::string("Full screen is not available: ") + SDL_GetError());
  }
}

// Reading clears the request, so several presses before one call give a single picture.
bool Window::TakeScreenshotRequest() {
  const bool r = screenshot_;
  screenshot_ = false;
  return r;
}

void Window::SaveScreenshot() {
  const std::filesystem::path dir = ScreenshotFolder();
  if (dir.empty()) {
    Debug::LogWarning("No folder for screenshots: neither a pictures folder nor a home folder is known");
    return;
  }
  std::error_code ec;
  // With ec this does not throw; if the folder cannot be made, writing the file fails and that is
  // logged.
  std::filesystem::create_directories(dir, ec);
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The part below a second, so 1700000012345 ms gives 345. It keeps two pictures taken within one
  // second from sharing a name.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::filesystem::path file = dir / fmt::format("lanerunner-{:04}{:02}{:02}-{:02}{:02}{:02}-{:03}.png", tm.tm_year + 1900,
                                                       tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  std::string error;
  if (WritePng(file.string(), ReadImage(0, drawW_, drawH_), error)) {
    Debug::Log("Screenshot saved to " + file.string());
  } else {
    Debug::LogWarning("Screenshot not saved: " + error);
  }
}

}  // namespace engine
