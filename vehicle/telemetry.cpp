// The player vehicle's figures for `--telemetry`, one row per physics step.
#include "engine/services/telemetry.h"
#include "vehicle/car_controller.h"

// Registers the vehicle as a telemetry source; the sampling itself happens later, when the
// callback runs.
void TROVA_GVM_CarControllerV3::PublishTelemetry() {
  if (!engine::Telemetry::active()) return;
  static const std::vector<std::string> kColumns = {
      "speed",     "engineRPM",  "currentGear", "direction",  "changingGear", "x",        "y",
      "z",         "yaw",        "roll",        "gasInput",   "brakeInput",   "steerInput", "_gasInput",
      "_brakeInput", "maxspeed", "totalGears",  "gearShiftingThreshold", "clutchInput", "handbrakeInput",
      "NoS",       "pitch"};
  // The callback captures only `this`, so it reads the fields as they are when it is called, and
  // this object must still exist then.
  engine::Telemetry::SetSource(this, kColumns, [this](std::vector<double>& v) {
    const engine::Vector3 p = transform()->position();
    const engine::Vector3 e = transform()->eulerAngles();
    // The order must match kColumns place by place: yaw is e.y, roll is e.z, and pitch (e.x) comes
    // last in both lists.
    const double values[] = {speed,       engineRPM,   static_cast<double>(currentGear), static_cast<double>(direction),
                             changingGear ? 1.0 : 0.0, p.x, p.y, p.z, e.y, e.z, gasInput, brakeInput, steerInput,
                             _gasInput(), _brakeInput(), maxspeed, static_cast<double>(totalGears),
                             gearShiftingThreshold, clutchInput, handbrakeInput, NoS, e.x};
    // Stops at the shorter of the two lists.
    for (size_t i = 0; i < v.size() && i < std::size(values); ++i) v[i] = values[i];
  });
}
