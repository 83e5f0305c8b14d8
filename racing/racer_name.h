#pragma once
// A floating name tag over an AI racer (the race manager makes one from its `racerName` template on
// every AI racer): the racer's position, its name and its distance from the player ("12M"), on 3D
// texts that ride with the racer and face its way, so the player behind reads them. They show
// while the race runs, the racer is within visibleDistance of the player and not behind the player
// — always, or with OnlyRankAhead only for the racer one place ahead; otherwise they are hidden.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"

namespace engine {
class TextMesh;
}

namespace CVLN {

class TROVA_Statistics;

class TROVA_RacerName : public engine::Component {
 public:
  enum class DisplayMode { OnlyRankAhead = 0, AlwaysDisplay = 1 };

  DisplayMode displayMode = DisplayMode::OnlyRankAhead;
  engine::Handle<engine::Transform> target;  // the racer (the parent it was made under, when unset)
  engine::Handle<TROVA_Statistics> target_stats;
  engine::Handle<engine::TextMesh> racerPosition, racerName, racerDistance;
  engine::Vector3 positionOffset{0, 1.5f, 0.5f};  // m from the racer's origin
  float visibleDistance = 30;                     // m
  engine::Handle<engine::Transform> player;

  void Start() override;
  void Update() override;

 private:
  void ShowTexts(bool on);
  bool shown_ = true;
};

}  // namespace CVLN
