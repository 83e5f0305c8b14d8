#pragma once
// The size of what the game is drawn into, in pixels: the window's drawable area, or the
// off-screen picture. Headless runs without a picture keep 1280 x 720 so screen-space maths
// (camera projections, interface layout) behaves as on a common display.
namespace engine {

namespace Screen {
int width();
int height();
// Set by the window on creation and resize, and by the off-screen target.
void SetSize(int width, int height);
bool fullScreen();
void SetFullScreenFlag(bool on);  // reports the window's state; the window toggles it
// Dots per inch (96 when unknown).
float dpi();
void SetDpi(float dpi);
}  // namespace Screen

}  // namespace engine
