#pragma once
// The race car: every four-wheeled racer (the player's bus and each AI bus) is driven by this one
// component on its root, beside its rigid body, four wheel colliders (each with a TROVA_Wheels)
// and four visual wheels. It turns the throttle, brake, steering and handbrake inputs and the
// nitro switch into wheel torques, steer angles and extra forces, keeps the speed under its limit
// and shifts a speed-banded gearbox for the engine note. The shared laws are RaceVehicle's.
//
// Set-up, before the first frame: the body (centre of mass, drag 0.01, angular drag 0); the
// wheels (lists in the order FL, FR, RL, RR, suspensions; a drift race turns the steer helper
// and traction off and makes a front-driven car rear-driven before anything else reads them);
// the gearbox; the sounds; the limits and effect groups (a racer in a race waits uncontrollable).
//
// Each frame: gear shift (watching the front-left wheel), engine note, wheel visuals, skid
// detection, the penalty-surface flag (rear-right wheel), the displayed speed.
//
// Each physics step: while controllable, drive (motor torque, brakes, handbrake and coasting,
// steer helper, traction, steering, reverse state, steering-wheel visual, boost, slipstream,
// nitro); then the speed limiter, downforce, the anti-roll bars (with a turn-in torque) and the
// velocity in the car's frame for the next step.
#include "racing/race_vehicle.h"

namespace CVLN {

class TROVA_Car_Controller : public RaceVehicle {
 public:
  enum class Propulsion { RWD = 0, FWD = 1 };

  Propulsion _propulsion = Propulsion::RWD;
  engine::Handle<engine::Transform> FL_Wheel, FR_Wheel, RL_Wheel, RR_Wheel;
  engine::Handle<engine::WheelCollider> FL_WheelCollider, FR_WheelCollider, RL_WheelCollider, RR_WheelCollider;
  float handbrakeTourque = 6000;  // brake torque per rear wheel at full handbrake
  float maxReverseSpeed = 75;     // the speed limit while reversing
  float antiRollAmount = 8000;    // N per unit of travel difference across an axle
  engine::Handle<engine::Transform> steeringWheel;
  float handbrakeInput = 0;       // 0..1

  RacerInputs inputs() const override;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 protected:
  void ApplyInputs(const RacerInputs& inputs) override;

 private:
  // The driven pair: rear for RWD, front for FWD (null entries when a wheel is missing).
  std::span<engine::WheelCollider* const> Driven();
  void Brake();
  void Steer();
  void SteeringWheelVisual();
  void AntiRoll();
  void WheelVisuals();
  // A drift scorer on the car reads the rear-left wheel's sideways slip against sidewaySlipLimit.
  void DetectDrift();

  std::array<engine::WheelCollider*, 2> driven_{};
  size_t drivenCount_ = 0;
};

}  // namespace CVLN
