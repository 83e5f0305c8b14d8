#pragma once
// The run's head-up figures the player reads at a glance: score, distance, the time-attack clock
// and the bomb's charge. The run controller writes the crash count and the banners itself.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class RunHud : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> scoreText, distanceText, clockText;
  engine::Handle<engine::GameObject> clockPanel, bombPanel;
  engine::Handle<engine::ui::Image> bombFill;  // a horizontal fill: the bomb's health, 0 .. 1

  void Update() override;

 private:
  long shownScore_ = -1, shownDistance_ = -1, shownSeconds_ = -1;
};
