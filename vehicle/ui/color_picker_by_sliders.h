#pragma once
// A colour picked with three sliders (red, green, blue, each 0 .. 1): `color` is (r, g, b, 1),
// read from the sliders every frame. The tuning screen's smoke and headlight pickers.
#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"

namespace engine::ui {
class Image;
class Slider;
}  // namespace engine::ui

class TROVA_GVM_ColorPickerBySliders : public engine::Component {
 public:
  engine::Color color = engine::Color::white();
  engine::Handle<engine::ui::Slider> redSlider, greenSlider, blueSlider;
  // Our own: a swatch that shows the colour (optional).
  engine::Handle<engine::ui::Image> preview;

  // Reads the sliders into `color` now (a slider's change event may come before this frame's
  // Update) and returns it.
  engine::Color Read();
  // Puts `c` on the sliders without raising their change events, and into `color`.
  void Show(engine::Color c);

  void Update() override;
};
