#pragma once
// A plain camera rig that rides behind and above the player's bus, smoothed on real time: the
// proving ground's camera, and the highway's until its chase camera takes over. While the
// tuning workshop is open it swings round to the bus's front quarter and keeps the bus in the
// right part of the picture, clear of the workshop's menus on the left.
#include "engine/core/component.h"

namespace content {

class FollowCamera final : public engine::Component {
 public:
  float distance = 16;  // m behind
  float height = 6;     // m above
  float smoothing = 4;  // 1/s
  // The workshop's view: m from the bus, m up, degrees round from straight ahead towards the
  // bus's right, and where the bus sits across the picture (-1 left edge .. 1 right edge).
  float showcaseDistance = 22, showcaseHeight = 4, showcaseAngle = 28, showcaseScreenX = 0.42f;

  void LateUpdate() override;

 private:
  float showcase_ = 0;  // 0 behind the bus .. 1 the workshop's view, eased
};

}  // namespace content
