#pragma once
// The tint of the instrument images. Three sliders (red, green, blue, each 0..1), when the scene
// has all of them, pick the colour; every image keeps its own alpha, so a faded gauge stays faded.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"

namespace engine::ui {
class Image;
class Slider;
}  // namespace engine::ui

class TROVA_GVM_DashboardColors : public engine::Component {
 public:
  std::vector<engine::Handle<engine::ui::Image>> huds;
  engine::Color hudColor = engine::Color::white();
  engine::Handle<engine::ui::Slider> hudColor_R, hudColor_G, hudColor_B;  // optional

  void Start() override;
  void Update() override;

 private:
  bool HasSliders() const { return hudColor_R && hudColor_G && hudColor_B; }
};
