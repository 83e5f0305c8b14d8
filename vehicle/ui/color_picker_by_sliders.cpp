/*
 * Joins three slider values into one opaque colour and copies it to the optional swatch. Show and
 * Update both end in Read, so the sliders decide `color`.
 */
#include "vehicle/ui/color_picker_by_sliders.h"

#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"

using namespace engine;

Color TROVA_GVM_ColorPickerBySliders::Read() {
  // A missing slider leaves its channel at the value `color` already had.
  const auto value = [](const Handle<ui::Slider>& s, float fallback) {
    const ui::Slider* slider = s;
    return slider ? slider->value() : fallback;
  };
  color = Color(value(redSlider, color.r), value(greenSlider, color.g), value(blueSlider, color.b), 1);
  if (ui::Image* p = preview; p && p->color != color) p->color = color;
  return color;
}

void TROVA_GVM_ColorPickerBySliders::Show(Color c) {
  if (ui::Slider* s = redSlider) s->SetValueWithoutNotify(c.r);
  if (ui::Slider* s = greenSlider) s->SetValueWithoutNotify(c.g);
  if (ui::Slider* s = blueSlider) s->SetValueWithoutNotify(c.b);
  Read();
}

void TROVA_GVM_ColorPickerBySliders::Update() { Read(); }
