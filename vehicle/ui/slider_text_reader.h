#pragma once
// A label that reads out its slider's value with one decimal ("0.8"), for the tuning and tint
// sliders.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

class TROVA_GVM_UISliderTextReader : public engine::Component {
 public:
  engine::Handle<engine::ui::Slider> slider;  // among the parents when not set
  engine::Handle<engine::ui::Text> text;      // among the children when not set

  void Awake() override;
  void Update() override;
};
