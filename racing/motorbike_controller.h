#pragma once
// The two-wheeled racer. It shares the car's inputs and outputs, set-up, gearbox, units and
// rounding, engine note, speed limiter, downforce, slipstream, nitro, crash sounds and its wait
// for the start (all RaceVehicle's); what differs:
//   - the body cannot roll (rotation about its own z is frozen; drag 0.01, angular drag 0, at most
//     2 rad/s of spin), so it never falls over; the leaning is the chassis model's alone;
//   - two wheels, front and rear, each with a 150 kg wheel, spring 60000, damper 4500; the rear
//     is driven and braked, the front steers; no handbrake, no anti-roll bars;
//   - steering blends towards half its range by speed / (topSpeed × 3), the steer helper turns the
//     velocity by the whole heading change (the car takes half), the reverse limit is 10;
//   - lean, each physics step: towards leanAmount × the local yaw rate (rad/s; negated while
//     rolling forward) by the fraction step × leanDamping, within ±maxLeanAngle degrees; the
//     chassis takes it as its local roll. A positive lean tips the chassis to the left, so a
//     right-hand turn leans it right. Playback (a replay or ghost) leaves the lean to the
//     recording.
#include "racing/race_vehicle.h"

namespace CVLN {

class TROVA_Motorbike_Controller : public RaceVehicle {
 public:
  engine::Handle<engine::Transform> frontWheelTransform, rearWheelTransform;
  engine::Handle<engine::WheelCollider> frontWheelCollider, rearWheelCollider;
  float leanAmount = 60;     // degrees of lean per rad/s of yaw rate
  float maxLeanAngle = 40;   // degrees
  float leanDamping = 2.5f;  // 1/s
  float lean = 0;            // degrees, the chassis's present roll
  engine::Handle<engine::Transform> chassis;     // the leaning body
  engine::Handle<engine::Transform> handlebars;

  TROVA_Motorbike_Controller();

  float leanAngle() const override { return lean; }

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void Ride();
  void Brake();
  void SpinWheels();
  void SteerVisuals();
  void Lean();

  float frontSpin_ = 0, rearSpin_ = 0;  // degrees the wheel models have turned about their axles
};

}  // namespace CVLN
