// The race car's physics step: drive, limiter, downforce, anti-roll bars.
#include "engine/core/engine.h"
#include "racing/car_controller.h"

using namespace engine;

namespace CVLN {

namespace {
constexpr float kTurnInTorque = 5000;  // N·m about the car's up per unit of steer × throttle
}  // namespace

// Refills driven_ and returns a view of it, so the span is valid only until the next call. Missing
// wheels are skipped, which leaves a span of one or none.
std::span<WheelCollider* const> TROVA_Car_Controller::Driven() {
  drivenCount_ = 0;
  const bool front = _propulsion == Propulsion::FWD;
  for (WheelCollider* w : {front ? FL_WheelCollider.get() : RL_WheelCollider.get(),
                           front ? FR_WheelCollider.get() : RR_WheelCollider.get()})
    if (w) driven_[drivenCount_++] = w;
  return {driven_.data(), drivenCount_};
}

void TROVA_Car_Controller::FixedUpdate() {
  if (!rigid) return;
  // Needed even when the car is not controllable, since the speed limiter below uses the driven
  // wheels too.
  const auto driven = Driven();
  if (controllable) {
    MotorTorque(driven);
    Brake();
    SteerHelper(0.5f);
    Traction(driven);
    Steer();
    ReverseState(maxReverseSpeed);
    SteeringWheelVisual();
    Boost();
    Slipstream();
    Nitro();
  }
  LimitSpeed(driven);
  Downforce();
  AntiRoll();
  StoreVelocityDir();
}

void TROVA_Car_Controller::Brake() {
  // Reuses the pair Driven() collected at the start of this physics step, so it must not run
  // before that call.
  const auto driven = std::span<WheelCollider* const>(driven_.data(), drivenCount_);
  // The body force is the full brakeForce at any pedal position, while the wheel torque scales
  // with brakeInput. A handbrake of 0.1 or more takes the other branch, which releases every
  // wheel.
  if (!reversing && brakeInput > 0 && handbrakeInput < 0.1f) {
    rigid->AddForce(-transform()->forward() * brakeForce);
    for (WheelCollider* w : driven) {
      w->brakeTorque = brakeInput * brakeTorque;
      w->motorTorque = 0;
    }
  } else {
    for (const auto& h : wheelcolliderList)
      if (WheelCollider* w = h.get()) w->brakeTorque = 0;
  }
  // Comes after the release above, which would otherwise wipe it out. Half handbrake at the
  // default setting gives 0.5 × 6000 = 3000 on each rear wheel.
  if (handbrakeInput > 0)
    for (WheelCollider* w : {RL_WheelCollider.get(), RR_WheelCollider.get()})
      if (w) w->brakeTorque = handbrakeInput * handbrakeTourque;
  Coast();
  ShowBrakeLights(brakeInput > 0.3f);
}

void TROVA_Car_Controller::Steer() {
  currentSteerAngle = SteerRange(maxSteerAngle, currentSpeed, topSpeed, 2);
  // The clamp holds the wheels within maxSteerAngle even when a driver sends a steer input beyond
  // -1 to 1.
  const float angle = Mathf::Clamp(currentSteerAngle * steerInput, -maxSteerAngle, maxSteerAngle);
  for (WheelCollider* w : {FL_WheelCollider.get(), FR_WheelCollider.get()})
    if (w) w->steerAngle = angle;
}

void TROVA_Car_Controller::SteeringWheelVisual() {
  Transform* wheel = steeringWheel.get();
  if (!wheel) return;
  const float steer = FL_WheelCollider ? FL_WheelCollider->steerAngle : 0.0f;
  // The visual wheel turns two degrees the opposite way about its z axis for each degree of road
  // wheel: 30 gives -60. The slerp then covers a tenth of the remaining turn in a 0.02 s step.
  const Quaternion want = transform()->rotation() * Quaternion::Euler(10, 0, steer * -2);
  wheel->SetRotation(Quaternion::Slerp(wheel->rotation(), want, Time::deltaTime() * 5));
}

// Each axle's bar pushes its more compressed side up and its more extended side down by
// (travel left − travel right) × antiRollAmount. An airborne wheel counts as fully extended and
// gets no force itself, so it only pushes its grounded partner.
void TROVA_Car_Controller::AntiRoll() {
  WheelHit hit;
  auto travel = [&hit](WheelCollider* w) {
    if (!w || !w->GetGroundHit(hit)) return 1.0f;
    // The contact height is taken in the wheel's own frame and measured from the collider's
    // centre, so body tilt does not distort it.
    const float localY = w->transform()->InverseTransformPoint(hit.point).y - w->center.y;
    return SuspensionTravel(localY, w->radius, w->suspensionDistance);
  };
  for (auto [left, right] : {std::pair{FL_WheelCollider.get(), FR_WheelCollider.get()},
                             std::pair{RL_WheelCollider.get(), RR_WheelCollider.get()}}) {
    // With travel 0.25 on the left and 0.75 on the right, antiRoll is -0.5 × 8000 = -4000: the
    // left side is pushed up by 4000 and the right side down by 4000.
    const float antiRoll = (travel(left) - travel(right)) * antiRollAmount;
    if (left && left->isGrounded())
      rigid->AddForceAtPosition(left->transform()->up() * -antiRoll, left->transform()->position());
    if (right && right->isGrounded())
      rigid->AddForceAtPosition(right->transform()->up() * antiRoll, right->transform()->position());
  }
  // The turn-in torque needs both rear wheels on the ground and some speed, so a car in the air or
  // nearly at rest is not spun. Half steer at full throttle gives 2500.
  const WheelCollider* rl = RL_WheelCollider.get();
  const WheelCollider* rr = RR_WheelCollider.get();
  if (rl && rr && rl->isGrounded() && rr->isGrounded() && currentSpeed > 5)
    rigid->AddRelativeTorque(Vector3::up() * (steerInput * motorInput * kTurnInTorque));
}

}  // namespace CVLN
