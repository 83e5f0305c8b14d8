/*
 * Keeps the drawing size, full-screen flag and dots per inch in one record held by the engine's
 * services, which is created with its defaults by whichever accessor runs first.
 */
#include "engine/render/screen.h"

#include <memory>

#include "engine/core/engine.h"

namespace engine {

namespace {
struct ScreenState {
  int width = 1280, height = 720;
  bool fullScreen = false;
  float dpi = 96;
};
ScreenState& S() {
  Services& s = Engine::Get().services;
  if (auto* p = s.Get<ScreenState>()) return *p;
  return s.Set(std::make_shared<ScreenState>());
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetSize(int w, int h) {
  // A zero or negative side becomes 1, so both stay positive.
  S().width = w > 0 ? w : 1;
  S().height = h > 0 ? h : 1;
}
bool Screen::fullScreen() { return S().fullScreen; }
void Screen::SetFullScreenFlag(bool on) { S().fullScreen = on; }
float Screen::dpi() { return S().dpi; }
void Screen::SetDpi(float d) { S().dpi = d > 0 ? d : 96; }

}  // namespace engine
