// A racer's figures for `--telemetry`, one row per physics step.
#include "engine/core/engine.h"
#include "engine/services/telemetry.h"
#include "racing/race_vehicle.h"

namespace CVLN {

// Registers a callback that reads the vehicle when a row is wanted, so this call itself records no
// figures. With telemetry off it returns before the column names are built.
void RaceVehicle::PublishTelemetry() {
  if (!engine::Telemetry::active()) return;
  // yaw in 0..360; roll and pitch signed, -180..180 (0 upright, ±180 on the roof).
  static const std::vector<std::string> kColumns = {
      "currentSpeed", "currentGear", "motorInput", "brakeInput", "steerInput", "handbrakeInput", "nitroCapacity",
      "reversing",    "x",           "y",          "z",          "yaw",        "roll",           "pitch",
      "speedLimit",   "topSpeed",    "usingNitro", "controllable", "onPenaltySurface", "lean", "speedMs"};
  // The lambda holds a bare this pointer, so the vehicle must still exist whenever the source is
  // sampled.
  engine::Telemetry::SetSource(this, kColumns, [this](std::vector<double>& v) {
    const engine::Vector3 p = transform()->position();
    const engine::Vector3 e = transform()->eulerAngles();
    const RacerInputs in = inputs();
    // Values are matched to kColumns by position alone, 21 in both, so a new figure must go into
    // the same place in each list. DeltaAngle from 0 turns an angle of 350 into -10.
    const double values[] = {currentSpeed,
                             static_cast<double>(currentGear),
                             in.motor,
                             in.brake,
                             in.steer,
                             in.handbrake,
                             nitroCapacity,
                             reversing ? 1.0 : 0.0,
                             p.x,
                             p.y,
                             p.z,
                             e.y,
                             engine::Mathf::DeltaAngle(0, e.z),
                             engine::Mathf::DeltaAngle(0, e.x),
                             speedLimit,
                             topSpeed,
                             usingNitro ? 1.0 : 0.0,
                             controllable ? 1.0 : 0.0,
                             onPenaltySurface ? 1.0 : 0.0,
                             leanAngle(),
                             speedMetresPerSecond()};
    // Bounded by both sizes, so a difference in length can neither overrun the row nor read past
    // the array.
    for (size_t i = 0; i < v.size() && i < std::size(values); ++i) v[i] = values[i];
  });
}

}  // namespace CVLN
