#pragma once
// A plain camera rig that rides behind and above the player's bus, smoothed on real time: the
// proving ground's camera, and the highway's until its chase camera takes over.
#include "engine/core/component.h"

namespace content {

class FollowCamera final : public engine::Component {
 public:
  float distance = 16;  // m behind
  float height = 6;     // m above
  float smoothing = 4;  // 1/s

  void LateUpdate() override;
};

}  // namespace content
