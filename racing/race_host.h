#pragma once
// What a race vehicle asks of the race it runs in: whether there is one at all (a racer then waits
// uncontrollable for the start) and whether it is a drift race. The race manager answers by
// deriving from RaceHost; it holds Current() while enabled. A scene without a race (the race
// proving ground, a showroom) has no host, and its vehicles keep their own settings.
//
// The race vehicle asks through this rather than through the race manager itself because the
// race manager builds on the race vehicle, not the other way round.
#include "engine/core/component.h"
#include "engine/core/scene_instance.h"

namespace CVLN {

class RaceHost : public engine::Component {
 public:
  static RaceHost* Current() { return current_.get(); }

  virtual bool IsDriftRace() const = 0;

  // A host that overrides these calls them.
  void OnEnable() override { current_.Claim(*this); }
  void OnDisable() override { current_.Release(*this); }

 private:
  static inline engine::SceneInstance<RaceHost> current_;
};

}  // namespace CVLN
