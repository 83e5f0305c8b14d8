// The drivetrain of the highway vehicle: gear curves, engine speed, clutch and gearbox.
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "vehicle/car_controller.h"
#include "vehicle/wheel_collider.h"

using namespace engine;

namespace {
// A missing wheel counts as standing still.
float RpmToSpeed(const Handle<TROVA_GVM_WheelCollider>& w) { return w ? w->wheelRPMToSpeed : 0.0f; }
}  // namespace

// Fills the speed tables on each call, but rebuilds the torque curves only when they are out of
// date. Gear indices start at 0, and targetSpeedForGear[i] is the upshift speed out of gear i, so
// it has one entry fewer than there are gears.
void TROVA_GVM_CarControllerV3::SetTorqueCurves() {
  if (totalGears < 1) {
    Debug::LogError("You are trying to set your vehicle gear to 0 or below! Why you trying to do this???");
    totalGears = 1;
  }
  const auto n = static_cast<size_t>(totalGears);
  if (maxSpeedForGear.size() != n) maxSpeedForGear.assign(n, 0.0f);
  if (targetSpeedForGear.size() != n - 1) targetSpeedForGear.assign(n - 1, 0.0f);
  // Each gear may run 10% past its even share of the top speed: 120 km/h over 6 gears gives 22, 44
  // and so on up to 132.
  for (size_t i = 0; i < n; ++i) maxSpeedForGear[i] = 1.1f * maxspeed * static_cast<float>(i + 1) / totalGears;
  if (autoGenerateTargetSpeedsForChangingGear) {
    for (size_t i = 0; i + 1 < n; ++i)
      targetSpeedForGear[i] = maxspeed * Mathf::Clamp01(gearShiftingThreshold) * static_cast<float>(i + 1) / totalGears;
  }
  // Rebuilt when the top speed or the threshold changed, and also when the gear count did: curves
  // left over from another gear count would be read past their end.
  const bool stale = engineTorqueCurve.size() != n;
  if (!autoGenerateGearCurves && !stale) return;
  if (!stale && maxspeed == orgMaxSpeed && gearShiftingThreshold == orgGearShiftingThreshold) return;
  engineTorqueCurve.assign(n, AnimationCurve({Keyframe(0, 1)}));
  // Back to first gear, so the index is valid whatever the new gear count.
  currentGear = 0;
  for (size_t i = 0; i < n; ++i) {
    AnimationCurve& c = engineTorqueCurve[i];
    const float fi = static_cast<float>(i), nf = static_cast<float>(totalGears);
    if (i == 0) {
      c.MoveKey(0, Keyframe(0, 2));
      c.AddKey(maxSpeedForGear[0] / 5, 2.5f);
      c.AddKey(maxSpeedForGear[0], 0);
    } else {
      // Later gears pull less from rest and peak at a lower speed than their top. In the second of
      // 6 gears at 120 km/h the keys are 0.68 at 0, 0.92 at 10, 0.15 at 40 and -3 at 80, so
      // overrunning the gear turns the torque negative.
      c.MoveKey(0, Keyframe(0, 1 - 0.95f * (fi + 1) / nf));
      c.AddKey(maxspeed * 0.5f * fi / nf, 1 - 0.5f * fi / nf);
      c.AddKey(maxspeed * (fi + 1) / nf, 0.15f);
      c.AddKey(2 * maxspeed * (fi + 1) / nf, -3);
    }
    orgMaxSpeed = maxspeed;
    orgGearShiftingThreshold = gearShiftingThreshold;
  }
}

float TROVA_GVM_CarControllerV3::FirstUpshiftSpeed() const {
  // A one-gear vehicle has no upshift: its gear's top speed stands in.
  if (!targetSpeedForGear.empty()) return targetSpeedForGear[0];
  return maxSpeedForGear.empty() ? maxspeed : maxSpeedForGear[0];
}

// Derives speed, steering limit and sleep state from the body, then lets engineRPM chase a target
// made of wheel speed, throttle and idle input. The clutchInput and idleInput it reads are the
// ones Clutch() sets.
void TROVA_GVM_CarControllerV3::Engine() {
  const Vector3 v = rigid_->velocity();
  speed = v.magnitude() * 3.6f;
  steerAngle = Mathf::Lerp(orgSteerAngle, highspeedsteerAngle,
                           highspeedsteerAngleAtspeed > 0 ? speed / highspeedsteerAngleAtspeed : 1.0f);
  isSleeping = v.magnitude() < 0.01f && std::fabs(steerInput) < 0.01f && std::fabs(_gasInput()) < 0.01f &&
               rigid_->angularVelocity().magnitude() < 0.01f;

  // Every drive type other than FWD reads the rear pair. Multiplying by direction makes the wheel
  // speed positive when the vehicle rolls the way its gear points.
  const bool front = _wheelTypeChoise == WheelType::FWD;
  const float w = (front ? RpmToSpeed(FrontLeftWheelCollider) + RpmToSpeed(FrontRightWheelCollider)
                         : RpmToSpeed(RearLeftWheelCollider) + RpmToSpeed(RearRightWheelCollider)) *
                  static_cast<float>(direction) * 0.5f;
  const size_t g = static_cast<size_t>(Mathf::Clamp(currentGear, 0, totalGears - 1));
  const float gearTop = g < maxSpeedForGear.size() ? maxSpeedForGear[g] : 0.0f;
  // clutchInput is 0 when engaged and 1 when open: engaged, the wheels drive the engine speed;
  // open, the throttle does.
  const float wheelLoad = gearTop > 0 ? Mathf::Clamp01((1 - clutchInput) * w / gearTop) : 0.0f;
  const float f = Mathf::Clamp01(wheelLoad + _gasInput() * clutchInput + idleInput);

  const float top = 1.1f * maxEngineRPM;
  rawEngineRPM = Mathf::MoveTowards(rawEngineRPM, top * f, engineInertia * 100);
  // Multiplying by the fuel input pulls the target to 0 when that input is 0, and engineRPM then
  // runs down smoothly.
  rawEngineRPM = Mathf::Clamp(rawEngineRPM, 0.0f, top) * _fuelInput();
  // The needle follows faster at high revs: with a 0.02 s step, k goes from 0.1 at rest to 1 at
  // maxEngineRPM.
  const float k = Time::fixedDeltaTime() * (5 + 45 * Mathf::Clamp01(maxEngineRPM > 0 ? rawEngineRPM / maxEngineRPM : 0));
  engineRPM = Mathf::Lerp(engineRPM, rawEngineRPM, k);

  // Between the two conditions the flag keeps its last value. Without autoReverse, the brake must
  // be eased below half under 5 km/h before reverse is allowed.
  if (autoReverse() || (_brakeInput() < 0.5f && speed < 5)) {
    canGoReverseNow = true;
  } else if (_brakeInput() > 0 && ForwardVelocity() > 1) {
    canGoReverseNow = false;
  }
}

void TROVA_GVM_CarControllerV3::Clutch() {
  if (engineRunning) {
    // Grows as the engine drops below idle: 400 rpm against a minimum of 800 gives 0.5, which
    // Engine() adds to its target.
    idleInput = minEngineRPM > 0 ? Mathf::Clamp01(1 - engineRPM / minEngineRPM) : 0.0f;
    // Stays at 1 up to two thirds of minimumSpeed, then falls to 0 at minimumSpeed.
    minGasInput = minimumSpeed > 0 ? Mathf::Clamp01(3 * (1 - Mathf::Clamp01(speed / minimumSpeed))) : 0.0f;
  } else {
    idleInput = 0;
    minGasInput = 0;
  }
  float target = 0;
  if (currentGear != 0) {
    target = changingGear ? 1.0f : 0.0f;
  } else if (useClutchMarginAtFirstGear && launched < 0.25f) {
    // Slipping the clutch at launch: 1 / speed pushes hard towards open at a standstill.
    target = speed > 1e-3f ? 1 / speed : 1e3f;
  } else {
    const float rear = (RpmToSpeed(RearLeftWheelCollider) + RpmToSpeed(RearRightWheelCollider)) * 0.5f;
    const float first = FirstUpshiftSpeed();
    // c is the slip left at full throttle: clutchInertia at a standstill, 0 from the first upshift
    // speed on. With clutchInertia 0.25 and half that speed it is 0.125, so full throttle targets
    // 0.125 and no throttle 1, fully open.
    const float c = clutchInertia * (1 - Mathf::Clamp01(first > 0 ? rear / first : 1.0f));
    target = 1 - (1 - c) * std::fabs(_gasInput());
  }
  clutchInput = Mathf::Lerp(clutchInput, target, Time::fixedDeltaTime() * 5);
  // Set after the smoothing, so the clutch opens at once instead of over several steps. The clamp
  // below also brings back the very large launch target.
  if (cutGas || _handbrakeInput() >= 0.1f || NGear) clutchInput = 1;
  clutchInput = Mathf::Clamp01(clutchInput);
}

// Picks reverse or forward from the brake, then shifts by speed. An external controller switches
// off only the first part.
void TROVA_GVM_CarControllerV3::Gearbox() {
  const float fwd = ForwardVelocity();
  if (!externalController && automaticGear() && !changingGear) {
    if (brakeInput > 0.9f && fwd < 1 && canGoReverseNow && direction != -1) {
      StartChangeGear(-1);
    } else if (brakeInput < 0.1f && fwd > -1 && direction == -1) {
      StartChangeGear(0);
    }
  }
  if (automaticGear()) {
    const bool rolling = FrontLeftWheelCollider && FrontLeftWheelCollider->wheelCollider() &&
                         FrontLeftWheelCollider->wheelCollider()->rpm() > 0;
    const size_t g = static_cast<size_t>(currentGear);
    // Up at 90% of a gear's target, down below 70% of the previous gear's, and the gap stops
    // hunting. With a target of 16 km/h out of first, it shifts up at 14.4 and back below 11.2.
    if (currentGear < totalGears - 1 && !changingGear && g < targetSpeedForGear.size() &&
        speed >= targetSpeedForGear[g] * 0.9f && rolling) {
      StartChangeGear(currentGear + 1);
    }
    if (currentGear > 0 && !changingGear && g - 1 < targetSpeedForGear.size() &&
        speed < targetSpeedForGear[g - 1] * 0.7f && direction != -1) {
      StartChangeGear(currentGear - 1);
    }
  }
  ReversingSound();
}
