/*
 * Shows the slider's value in the label, formatted to one decimal each frame and assigned only
 * when the formatted string differs; it does nothing while either part is missing.
 */
#include "vehicle/ui/slider_text_reader.h"

#include "engine/core/format.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

using namespace engine;

void TROVA_GVM_UISliderTextReader::Awake() {
  if (!slider) slider = GetComponentInParent<ui::Slider>(true);
  if (!text) text = GetComponentInChildren<ui::Text>(true);
}

void TROVA_GVM_UISliderTextReader::Update() {
  if (!slider || !text) return;
  const std::string shown = ToString(slider->value(), "F1");
  if (text->text != shown) text->text = shown;
}
