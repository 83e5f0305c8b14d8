#pragma once
// The waypoint arrow (on a racer): the scene object named "WaypointArrow" turns, about the
// vertical only, towards the route node the racer must pass next, at rotateSpeed (the fraction
// of the way per second), while the race runs; otherwise it is hidden.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace CVLN {

class TROVA_Statistics;

class TROVA_WaypointArrow : public engine::Component {
 public:
  engine::Handle<TROVA_Statistics> _stats;
  engine::Handle<engine::GameObject> waypointArrow;
  float rotateSpeed = 2;
  bool show = true;

  void Start() override;
  void Update() override;
};

// A minimap marker over a racer: `height` metres above the racer's starting height, at its x and
// z, turned to its heading only.
class TROVA_RacerPointer : public engine::Component {
 public:
  engine::Handle<engine::Transform> target;
  float height = 25;
  float wantedHeight = 0;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace CVLN
