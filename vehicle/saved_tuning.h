#pragma once
// Puts a bus's saved set-up (the tuning screen's save, TROVA_GVM_Customization::SaveStats) on
// it before its first frame, wherever the bus is made: the garage's display copy, the highway
// run's bus, the proving ground's. It runs after the bus's own creation and the garage's
// modifications, so the tuned figures are the ones that drive. A bus never tuned keeps its
// template's figures.
#include "engine/core/component.h"

class SavedTuning final : public engine::Component {
 public:
  void Start() override;
};
