#pragma once
// The screen instruments: needles of the rev counter, speedometer, turbo, nitrous, heat and fuel
// gauges, the gauges shown only for the systems the vehicle has, and a mirror of the figures that
// lamps and labels read. Needles turn clockwise (a negative angle about the screen's Z) from where
// their art points at zero:
//
//   rev counter   1 degree per 50 rpm
//   speedometer   1 degree per km/h, or per mile an hour when the settings show mph
//   turbo         270 degrees at 30 psi of boost
//   nitrous, heat, fuel   270 degrees at a full bottle, 110 degrees C, a full tank
//
// Works on the scene manager's player vehicle while it is under the player's control; without
// one the instruments keep their last state.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "vehicle/car_controller.h"

namespace engine {
class GameObject;
}

class TROVA_GVM_Settings;

class TROVA_GVM_DashboardInputs : public engine::Component {
 public:
  engine::Handle<engine::GameObject> RPMNeedle, KMHNeedle, turboNeedle, NoSNeedle, heatNeedle, fuelNeedle;
  engine::Handle<engine::GameObject> turboGauge, NOSGauge, heatGauge, fuelGauge;
  // The needles' angles, degrees clockwise from zero.
  float RPMNeedleRotation = 0, KMHNeedleRotation = 0, BoostNeedleRotation = 0, NoSNeedleRotation = 0,
        heatNeedleRotation = 0, fuelNeedleRotation = 0;
  // Mirrored from the vehicle.
  float RPM = 0;
  float KMH = 0;
  int direction = 1;
  float Gear = 0;
  bool changingGear = false, NGear = false;
  bool ABS = false, ESP = false, Park = false, Headlights = false;
  TROVA_GVM_CarControllerV3::IndicatorsOn indicators = TROVA_GVM_CarControllerV3::IndicatorsOn::Off;

  // The needle angles for a vehicle's figures (degrees, before the sign that turns them clockwise).
  static float RPMAngle(float engineRPM) { return engineRPM / 50.0f; }
  static float SpeedAngle(float kmh, bool mph) { return mph ? kmh * 0.62f : kmh; }
  static float TurboAngle(float boost) { return boost / 30.0f * 270.0f; }
  static float NoSAngle(float nos) { return nos / 100.0f * 270.0f; }
  static float HeatAngle(float heat) { return heat / 110.0f * 270.0f; }
  static float FuelAngle(float fuel, float capacity) { return capacity > 0 ? fuel / capacity * 270.0f : 0.0f; }

  void Awake() override;
  void Update() override;

 private:
  static void Point(engine::GameObject* needle, float rotation);
  std::shared_ptr<TROVA_GVM_Settings> settings_;
};
