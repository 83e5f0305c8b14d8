#pragma once
// A plain lap driver for any racer: it follows a closed centre line (the circuit's, in driving
// order, about evenly spaced) at a speed it can hold through every bend, so whole laps can be
// driven, tested and measured without the race AI. It steers by pure pursuit of a point ahead on
// the line, and plans its speed from the line's curvature: at most sqrt(lateralAcceleration ×
// radius) in a bend, slowing at `braking` before it. It holds the racer's driver seat while
// enabled. Units: m, s, m/s² for the plan; the racer's speed unit for `maxSpeed`.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "racing/race_vehicle.h"

namespace CVLN {

class LapDriver : public engine::Component {
 public:
  // ---- how it drives ----
  engine::Handle<RaceVehicle> racer;      // empty: the racer on this object
  std::vector<engine::Vector3> centreLine;  // closed loop; point 0 is the start line
  float lateralAcceleration = 4;  // m/s² it allows itself in a bend
  float braking = 3;              // m/s² it plans to slow with
  float maxSpeed = 0;             // speed unit; 0: the racer's top speed
  float roadHalfWidth = 6;        // m, for the off-road figures

  // ---- what it has done ----
  int laps = 0;                   // start-line crossings, forwards, since it took the seat
  std::vector<float> lapTimes;    // s of each lap completed (the first counts from taking the seat)
  float distance = 0;             // m along the line, forwards less backwards
  float maxOffset = 0;            // m, the farthest the racer's centre strayed from the line
  float offRoadSeconds = 0;       // s with the centre farther than roadHalfWidth from the line
  float targetSpeed = 0;          // speed unit, planned for this step

  RaceVehicle* Driven() const;
  // Distance along the loop of the centre-line point nearest the racer (m), and the loop's length.
  float progress() const { return along_.empty() ? 0.0f : along_[near_]; }
  float length() const { return length_; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  void Plan();
  size_t Nearest(engine::Vector3 p, bool wide) const;
  engine::Vector3 PointAt(float s) const;
  float AllowedAt(float s) const;

  std::vector<float> along_;    // m from point 0 to each point
  std::vector<float> allowed_;  // m/s the plan allows at each point
  float length_ = 0;
  size_t near_ = 0;
  bool located_ = false;
  float lapStart_ = 0;          // game time the running lap began
};

}  // namespace CVLN
