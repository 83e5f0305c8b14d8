#pragma once
// A racer's place on the route: its distance travelled along the loop (never wrapped, so it
// counts every lap), a look-ahead point ahead of it that the AI steers for and the statistics
// measure node passing and the wrong-way heading against, and its race completion in percent.
//
// Each frame while a race exists: the speed is smoothed (m/s); the look-ahead point `target` is
// placed lookAheadForTargetOffset + lookAheadForTargetFactor × speed metres ahead and turned to
// the route's direction lookAheadForSpeedOffset + lookAheadForSpeedFactor × speed ahead; the
// distance creeps forward by half the gap while the racer is ahead of its progress point and back
// by half the gap while it is more than 5 m behind it (so it never jumps a shortcut); completion =
// distance / (loop × laps) × 100, rounded to hundredths (halves to even), 100 once finished, kept
// once knocked out.
#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "racing/waypoint_circuit.h"

namespace CVLN {

class TROVA_Statistics;

class TROVA_ProgressTracker : public engine::Component {
 public:
  engine::Handle<TROVA_WaypointCircuit> circuit;
  float lookAheadForTargetOffset = 20;   // m
  float lookAheadForTargetFactor = 0.1f; // s
  float lookAheadForSpeedOffset = 20;    // m
  float lookAheadForSpeedFactor = 0.5f;  // s
  engine::Handle<engine::Transform> target;
  engine::Handle<TROVA_Statistics> _statistics;
  float progressDistance = 0;  // m
  float raceCompletion = 0;    // percent
  engine::Vector3 lastPosition;
  float speed = 0;             // m/s, smoothed
  RoutePoint progressPoint;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace CVLN
