// Driving aids and highway helpers that run in the vehicle's physics step: anti-roll bars, turbo,
// nitrous, fuel, heat, the steering and traction helpers, the stability check, and the highway's
// road-width reset, braking helper and steering-helper strength.
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/car_controller.h"
#include "vehicle/wheel_collider.h"

using namespace engine;

namespace {
// Suspension travel of a wheel: 0 fully compressed .. 1 fully extended, 1 in the air.
float Travel(const Handle<TROVA_GVM_WheelCollider>& w, bool& grounded) {
  // Set before any return, so callers may pass an uninitialised flag.
  grounded = false;
  WheelCollider* wc = w ? w->wheelCollider() : nullptr;
  if (!wc) return 1;
  WheelHit hit;
  if (!wc->GetGroundHit(hit)) return 1;
  grounded = true;
  // Distance from the collider's centre down to the ground, in its own space. With radius 0.5,
  // suspension 0.2 and ground 0.6 below, the travel is 0.5.
  const float below = -wc->transform()->InverseTransformPoint(hit.point).y;
  return wc->suspensionDistance > 0 ? (below - wc->radius) / wc->suspensionDistance : 0.0f;
}

// The force acts at the wheel along its own up; a negative one presses it down. A wheel in the air
// gets none, having no ground to react against.
void Push(const Handle<TROVA_GVM_WheelCollider>& w, bool grounded, float force, RigidBody& body) {
  if (!grounded || !w) return;
  body.AddForceAtPosition(w->transform()->up() * force, w->transform()->position());
}

// A missing or airborne wheel reports 0, so it adds nothing to the sums in ESPCheck().
float SidewaysSlip(const Handle<TROVA_GVM_WheelCollider>& w) {
  WheelCollider* wc = w ? w->wheelCollider() : nullptr;
  WheelHit hit;
  return wc && wc->GetGroundHit(hit) ? hit.sidewaysSlip : 0.0f;
}
}  // namespace

void TROVA_GVM_CarControllerV3::AntiRollBars() {
  bool gFL, gFR, gRL, gRR;
  const float tFL = Travel(FrontLeftWheelCollider, gFL), tFR = Travel(FrontRightWheelCollider, gFR);
  const float tRL = Travel(RearLeftWheelCollider, gRL), tRR = Travel(RearRightWheelCollider, gRR);
  RigidBody& b = *rigid_;
  const float front = (tFL - tFR) * antiRollFrontHorizontal;
  Push(FrontLeftWheelCollider, gFL, -front, b);
  Push(FrontRightWheelCollider, gFR, front, b);
  const float rear = (tRL - tRR) * antiRollRearHorizontal;
  Push(RearLeftWheelCollider, gRL, -rear, b);
  Push(RearRightWheelCollider, gRR, rear, b);
  const float left = (tFL - tRL) * antiRollVertical;
  Push(FrontLeftWheelCollider, gFL, -left, b);
  Push(RearLeftWheelCollider, gRL, left, b);
  const float right = (tFR - tRR) * antiRollVertical;
  Push(FrontRightWheelCollider, gFR, -right, b);
  Push(RearRightWheelCollider, gRR, right, b);
}

void TROVA_GVM_CarControllerV3::Turbo() {
  if (!useTurbo) return;
  const float dt = Time::fixedDeltaTime();
  const float rpm = maxEngineRPM > 0 ? engineRPM / maxEngineRPM : 0.0f;
  // The tenth power keeps boost near zero until throttle or revs are almost full: 0.5 gives about
  // 0.03, 0.9 about 10.5 and 1 the full 30.
  const float target = Mathf::Clamp(30 * std::pow(_gasInput(), 10.0f) + 30 * std::pow(rpm, 10.0f), 0.0f, 30.0f);
  turboBoost = Mathf::Lerp(turboBoost, target, dt * 10);
  TurboSounds();
}

void TROVA_GVM_CarControllerV3::NOS() {
  if (!useNOS) return;
  const float dt = Time::fixedDeltaTime();
  // Burning needs the boost input, at least 0.8 throttle and more than 5 left in the tank. Each
  // burning step restarts the refill delay.
  if (boostInput > 1.5f && _gasInput() >= 0.8f && NoS > 5) {
    NoS -= NoSConsumption * dt;
    NoSRegenerateTime = 0;
    NitrousSound(true);
    return;
  }
  // Refills only after more than 3 s without burning, at two thirds of the burning rate: a
  // consumption of 30 per second comes back at 20.
  if (NoS < 100 && NoSRegenerateTime > 3) NoS += NoSConsumption / 1.5f * dt;
  NoSRegenerateTime += dt;
  NitrousSound(false);
}

// Use follows engine speed alone: 3000 rpm at a rate of 0.1 takes 0.03 per second. The clamp keeps
// the tank from going below empty.
void TROVA_GVM_CarControllerV3::Fuel() {
  fuelTank = Mathf::Clamp(fuelTank - engineRPM / 10000 * fuelConsumptionRate * Time::fixedDeltaTime(), 0.0f,
                          fuelTankCapacity);
}

void TROVA_GVM_CarControllerV3::EngineHeat() {
  const float dt = Time::fixedDeltaTime();
  engineHeat += engineRPM / 10000 * engineHeatRate * dt;
  // Strong cooling acts only above the threshold, on top of the constant tenth below. At 3000 rpm
  // with heat rate 5 and cool rate 10, the engine gains 0.5 per second under the threshold and
  // loses 9.5 above it.
  if (engineHeat > engineCoolingWaterThreshold) engineHeat -= engineCoolRate * dt;
  engineHeat -= engineCoolRate / 10 * dt;
  engineHeat = Mathf::Clamp(engineHeat, 15.0f, 120.0f);
}

// Turns the body towards where the front wheels point and bends its velocity to follow. Two child
// transforms hold the steering and motion angles; the call that creates them does nothing else.
void TROVA_GVM_CarControllerV3::SteerHelper() {
  if (!steeringDirection || !velocityDirection) {
    auto make = [this](const char* name, Vector3 at) {
      GameObject* g = GameObject::Create(name, transform());
      g->transform()->SetLocalPosition(at);
      g->transform()->SetLocalScale({0.1f, 0.1f, 3});
      return Handle<Transform>(g->transform());
    };
    if (!steeringDirection) steeringDirection = make("Steering Direction", {1, 2, 0});
    if (!velocityDirection) velocityDirection = make("Velocity Direction", {-1, 2, 0});
    return;
  }
  const float dt = Time::fixedDeltaTime();
  const float fwd = ForwardVelocity();
  // Yaw rate in degrees per second. The clamped forward speed fades it out near a standstill and
  // flips its sign in reverse.
  velocityAngle = YawRate() * Mathf::Clamp(fwd, -1.0f, 1.0f) * 57.29578f;
  velocityDirection->SetLocalRotation(Quaternion::Slerp(
      velocityDirection->localRotation(),
      Quaternion::AngleAxis(Mathf::Clamp(velocityAngle, -100.0f, 100.0f), Vector3::up()), dt * 20));
  WheelCollider* fl = FrontLeftWheelCollider ? FrontLeftWheelCollider->wheelCollider() : nullptr;
  steeringDirection->SetLocalRotation(Quaternion::AngleAxis(fl ? fl->steerAngle : 0.0f, Vector3::up()));
  // The y part of a pure yaw quaternion grows with the angle over this range, so comparing the two
  // gives the side to turn to; Quaternion::Angle below has no sign.
  const float sigma = steeringDirection->localRotation().y > velocityDirection->localRotation().y ? 1.0f : -1.0f;
  const float delta = Quaternion::Angle(steeringDirection->localRotation(), velocityDirection->localRotation());
  // VelocityChange ignores mass. Strength 0.5, 10 degrees apart at 20 m/s adds 0.01 rad/s per
  // step.
  rigid_->AddRelativeTorque(
      Vector3::up() * (steerHelperAngularVelStrength * sigma * delta * Mathf::Clamp(fwd, -200.0f, 200.0f) / 10000),
      ForceMode::VelocityChange);
  const float yaw = transform()->eulerAngles().y;
  // Skips the wrap from 359 to 1 degree and sudden jumps, which would otherwise swing the velocity
  // round. At strength 1, a yaw of 2 degrees turns the velocity by 1.
  if (std::fabs(oldRotation - yaw) < 10) {
    const Quaternion turn = Quaternion::AngleAxis((yaw - oldRotation) * steerHelperLinearVelStrength * 0.5f, Vector3::up());
    rigid_->SetVelocity(turn * rigid_->velocity());
  }
  oldRotation = yaw;
}

void TROVA_GVM_CarControllerV3::TractionHelper() {
  const Vector3 up = transform()->up();
  Vector3 v = rigid_->velocity();
  // Only motion in the vehicle's own plane counts, so bouncing does not change the slip angle.
  v = (v - up * Vector3::Dot(v, up)).normalized();
  // Body slip angle; the cross of two unit vectors can still stray past 1 by rounding.
  angle = -std::asin(Mathf::Clamp(Vector3::Dot(Vector3::Cross(transform()->forward(), v), up), -1.0f, 1.0f));
  angularVelo = YawRate();
  for (const auto* w : {&FrontLeftWheelCollider, &FrontRightWheelCollider}) {
    if (!*w) continue;
    WheelCollider* wc = (*w)->wheelCollider();
    const float steer = wc ? wc->steerAngle : 0.0f;
    (*w)->tractionHelpedSidewaysStiffness =
        angle * steer < 0 ? 1 - Mathf::Clamp01(tractionHelperStrength * std::fabs(angularVelo)) : 1.0f;
  }
}

void TROVA_GVM_CarControllerV3::ESPCheck() {
  frontSlip = SidewaysSlip(FrontLeftWheelCollider) + SidewaysSlip(FrontRightWheelCollider);
  rearSlip = SidewaysSlip(RearLeftWheelCollider) + SidewaysSlip(RearRightWheelCollider);
  overSteering = std::fabs(frontSlip) >= ESPThreshold;
  underSteering = std::fabs(rearSlip) >= ESPThreshold;
  ESPAct = overSteering || underSteering;
}

void TROVA_GVM_CarControllerV3::RoadWidthCheck() {
  if (!roadPooling || rigid_->isKinematic) return;
  // A scene without a HighwayRun is checked as well; one whose game has not started is left alone.
  if (const HighwayRun* run = FindObjectOfType<HighwayRun>(); run && !run->gameStarted) return;
  const float a = Quaternion::Angle(transform()->rotation(), Quaternion::identity());
  const float yaw = transform()->eulerAngles().y;
  // The angle has no sign, so the yaw half supplies it: 15 degrees to the right gives -0.5, 15 to
  // the left 0.5, and 30 or more the full value.
  roadAngle = Mathf::Clamp(a / (yaw > 0 && yaw < 180 ? -30.0f : 30.0f), -1.0f, 1.0f);
  const Vector3 p = transform()->position();
  if (speed < 10 || std::fabs(p.x) > 10 || std::fabs(p.y) > 10) {
    // A stalled or strayed bus goes back to the middle of the road, rolling.
    rigid_->SetPosition({0, 2, p.z + 10});
    // Body and transform get the same pose, so code reading either one sees the new place.
    rigid_->SetRotation(Quaternion::identity());
    transform()->SetPositionAndRotation({0, 2, p.z + 10}, Quaternion::identity());
    rigid_->SetAngularVelocity(Vector3::zero());
    // Velocity is in m/s but speed in km/h: a minimumSpeed of 20 gives 10 m/s, or 36 km/h, well
    // above the stall limit of 10.
    rigid_->SetVelocity({0, 0, 0.5f * minimumSpeed});
  }
}

void TROVA_GVM_CarControllerV3::HighwayBrakingHelper() {
  // Acceleration mode makes the braking independent of mass: half brake with a helper of 30 slows
  // by 15 m/s² along the world's z axis.
  if (useHelpersForHighway && roadPooling && speed > minimumSpeed)
    rigid_->AddForce(Vector3::back() * (brakeInput * highwayBrakingHelper), ForceMode::Acceleration);
}

// Overwrites both strengths SteerHelper() uses: a setting of 0 gives -0.3, 5 gives 0.35, and 10 or
// more gives 1.
void TROVA_GVM_CarControllerV3::HighwaySteeringHelperStrength() {
  steerHelperLinearVelStrength = steerHelperAngularVelStrength = -0.3f + 1.3f * Mathf::Clamp01(highwaySteeringHelper / 10);
}
