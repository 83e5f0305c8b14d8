/*
 * Turns a racer's stored pedal, steering and nitro inputs into wheel torques and forces on its
 * body, with the sounds, flames and brake lights that go with them. Drive accepts inputs from the
 * component holding the seat, and the physics methods read them later. UpdateSpeed keeps
 * currentSpeed in the displayed unit and StoreVelocityDir keeps the velocity in local axes; limits
 * and reversing are decided from these two. Nitro changes topSpeed, ReverseState copies it to
 * speedLimit, and MotorTorque, Boost and LimitSpeed obey that. Set-up comes first, as it fills the
 * gear table, topspeedCache and the flame list.
 */
#include "racing/race_vehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "racing/race_host.h"

using namespace engine;

namespace CVLN {

namespace {
// A NaN or infinite input becomes 0, since one such value would spread through torque and force
// into the body's motion.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

constexpr float kCoastingForce = 250;  // N against the motion with both pedals up
}  // namespace

// Climbs to the root, so a collider on a child part finds its racer; null when the root carries no
// RaceVehicle, as with scenery.
RaceVehicle* RacerOf(const GameObject& object) {
  Transform* root = object.transform()->root();
  return root ? root->gameObject()->GetComponent<RaceVehicle>() : nullptr;
}

// ---- driving and reading ----

bool RaceVehicle::Drive(const Component& driver, const RacerInputs& in) {
  // A component that does not hold the seat changes nothing and gets false, so two drivers cannot
  // mix their inputs.
  if (!seat.IsDriver(driver)) return false;
  ApplyInputs({Finite(in.motor), Finite(in.brake), Finite(in.steer), Finite(in.handbrake), in.nitro});
  return true;
}

void RaceVehicle::ApplyInputs(const RacerInputs& in) {
  motorInput = in.motor;
  brakeInput = in.brake;
  steerInput = in.steer;
  usingNitro = in.nitro;
}

RacerInputs RaceVehicle::inputs() const { return {motorInput, brakeInput, steerInput, 0, usingNitro}; }

float RaceVehicle::speedMetresPerSecond() const {
  const RigidBody* body = rigid.get();
  return body ? body->velocity().magnitude() : 0.0f;
}

float RaceVehicle::Yaw() const { return transform()->eulerAngles().y; }

// ---- set-up ----

void RaceVehicle::SetUpWheels() {
  for (const auto& w : wheelsComponent)
    if (TROVA_Wheels* wheels = w.get()) wheels->SetupWheelCollider(wheelMass, suspensionSpring, suspensionDamper);
}

bool RaceVehicle::SetUpForDrift() {
  const RaceHost* host = RaceHost::Current();
  if (!host || !host->IsDriftRace()) return false;
  // With steerHelper at 0 the velocity no longer follows the heading, and with traction at 0
  // Traction sets a side stiffness of 1, so the racer can slide.
  steerHelper = 0;
  traction = 0;
  return true;
}

void RaceVehicle::SetUpGearbox() {
  // The bands come from the topSpeed of this moment; Nitro raises topSpeed later without
  // rebuilding them.
  gearSpeeds = GearSpeeds(topSpeed, numberOfGears);
  currentGear = 1;
}

void RaceVehicle::SetUpAudio() {
  if (AudioSource* s = engineAudioSource.get()) {
    s->clip = engineSound;
    s->loop = true;
    s->spatialBlend = 1;
    s->minDistance = 3;
    s->Play();
  }
  if (AudioSource* s = nitroAudioSource.get()) {
    s->clip = nitroSound;
    s->loop = true;
    s->spatialBlend = 1;
    s->minDistance = 3;
    s->Stop();
  }
}

void RaceVehicle::SetUpMisc() {
  // Takes topSpeed as it is now. With nitro enabled, Nitro puts topspeedCache back whenever it is
  // not boosting, so a topSpeed changed after this is overwritten.
  topspeedCache = speedLimit = topSpeed;
  nitroTopSpeed = topSpeed + nitroAddedSpeed;
  if (GameObject* lights = brakelightGroup.get()) lights->SetActive(false);
  flames_.clear();
  if (GameObject* group = nitroGroup.get()) {
    group->SetActive(true);
    for (ParticleSystem* p : group->GetComponentsInChildren<ParticleSystem>(true)) {
      p->emission.enabled = false;
      flames_.emplace_back(p);
    }
  }
  if (RaceHost::Current()) controllable = false;  // the race's start hands control over
}

// ---- each frame ----

void RaceVehicle::ShiftGear(float watchedWheelRpm) {
  if (gearSpeeds.empty()) return;
  currentGear = CVLN::ShiftGear(currentGear, currentSpeed, gearSpeeds, watchedWheelRpm > 0);
}

void RaceVehicle::UpdateEngineSound() {
  AudioSource* s = engineAudioSource.get();
  if (!s) return;
  // Pitch nears the gear's ratio plus 1 by at most 0.05 a call, so a gear change glides: from 2 to
  // 1 takes 20 calls.
  s->pitch = Mathf::MoveTowards(s->pitch, GearBandRatio(currentGear, currentSpeed, gearSpeeds) + 1, 0.05f);
  s->volume = Mathf::MoveTowards(s->volume, std::fabs(motorInput) + 0.75f, 0.05f);
}

void RaceVehicle::DetectSkids() {
  WheelHit hit;
  const size_t n = std::min(wheelcolliderList.size(), wheelsComponent.size());
  for (size_t i = 0; i < n; ++i) {
    WheelCollider* wc = wheelcolliderList[i].get();
    TROVA_Wheels* wheels = wheelsComponent[i].get();
    if (!wc || !wheels) continue;
    wc->GetGroundHit(hit);
    wheels->shouldEmit = std::fabs(hit.forwardSlip) >= forwardSlipLimit || std::fabs(hit.sidewaysSlip) >= sidewaySlipLimit;
  }
}

void RaceVehicle::UpdateSpeed() { currentSpeed = DisplayedSpeed(speedMetresPerSecond() * SpeedFactor(_speedUnit)); }

// ---- each physics step, while controllable ----

void RaceVehicle::MotorTorque(std::span<WheelCollider* const> driven) {
  if (currentSpeed > speedLimit) return;  // above the limit the torques stay as they are
  // In reverse the brake pedal acts as the throttle: an engineTorque of 1000 and a brake of 0.5
  // give -500.
  const float torque = reversing ? -engineTorque * brakeInput : engineTorque * motorInput;
  for (WheelCollider* w : driven) w->motorTorque = torque;
}

void RaceVehicle::Coast() {
  RigidBody* body = rigid.get();
  // At 1 m/s or less nothing is applied, or the constant force would push a nearly stopped racer
  // back and forth.
  if (!body || motorInput != 0 || brakeInput != 0 || speedMetresPerSecond() <= 1) return;
  const Vector3 forward = transform()->forward();
  body->AddForce((velocityDir.z >= 0.01f ? -forward : forward) * kCoastingForce);
}

// Turns the body's velocity with its heading, so the racer goes where it points. Any wheel off the
// ground stops it, and the stored heading waits for the next step with every wheel down.
void RaceVehicle::SteerHelper(float factor) {
  for (const auto& w : wheelcolliderList)
    if (const WheelCollider* wc = w.get(); !wc || !wc->isGrounded()) return;
  RigidBody* body = rigid.get();
  if (!body) return;
  const float yaw = Yaw();
  // A heading change of 10 degrees or more is not followed: this covers the wrap from 359 to 1 (a
  // difference of 358) and a racer set down facing elsewhere.
  if (std::fabs(currentRotation - yaw) < 10) {
    // steerHelper is the share of the turn the velocity follows: 4 degrees at 0.5 with a factor of
    // 1 turns it by 2.
    const float turn = (yaw - currentRotation) * steerHelper * factor;
    body->SetVelocity(Quaternion::AngleAxis(turn, Vector3::up()) * body->velocity());
  }
  currentRotation = yaw;
}

void RaceVehicle::Traction(std::span<WheelCollider* const> driven) {
  if (driven.empty()) return;
  WheelFrictionCurve curve = driven.front()->sidewaysFriction;
  curve.stiffness = 1 + traction;
  for (WheelCollider* w : driven) w->sidewaysFriction = curve;
}

void RaceVehicle::ReverseState(float reverseLimit) {
  // velocityDir.z is the forward speed in the racer's own axes: while it rolls forward the brake
  // does not reverse it, and once it has stopped the same pedal does.
  if (brakeInput > 0 && velocityDir.z <= 0.01f) {
    reversing = true;
    speedLimit = reverseLimit;
  } else {
    reversing = false;
    // Copied again on each call so that nitro's raised topSpeed, and its return to normal, reach
    // the limit.
    speedLimit = topSpeed;
  }
}

void RaceVehicle::Boost() {
  RigidBody* body = rigid.get();
  if (body && currentSpeed < speedLimit && motorInput > 0) body->AddForce(transform()->forward() * boost);
}

void RaceVehicle::Slipstream() {
  RigidBody* body = rigid.get();
  // The ray is cast only when a pull could follow: above the minimum speed, on the throttle.
  if (!enableSlipstream || !body || currentSpeed <= slipstreamMinimumSpeed || motorInput <= 0) return;
  const Transform* t = transform();
  const Vector3 origin = t->position() + t->up() * slipstreamRayHeight;
  RaycastHit hit;
  // Trigger volumes (checkpoints, brake zones) are not cars to draft behind.
  if (!Physics::Raycast(origin, t->forward(), hit, slipstreamRayLength, Physics::DefaultRaycastLayers,
                        QueryTriggerInteraction::Ignore, body))
    return;
  const Collider* other = hit.collider.get();
  if (!other || other->gameObject()->layer() == kIgnoreCollisionLayer || !RacerOf(*other->gameObject())) return;
  body->AddForce(t->forward() * slipstreamStrength, ForceMode::Acceleration);
}

void RaceVehicle::Nitro() {
  if (!enableNitro) return;
  RigidBody* body = rigid.get();
  const float dt = Time::deltaTime();
  AudioSource* sound = nitroAudioSource.get();
  if (usingNitro && nitroCapacity > 0 && motorInput > 0) {
    topSpeed = nitroTopSpeed;
    // The tank runs from 1 to 0 and stops there; at a rate of 0.25 a full one lasts 4 s.
    nitroCapacity = Mathf::MoveTowards(nitroCapacity, 0, nitroDepletionRate * dt);
    if (body) body->AddForce(transform()->forward() * nitroStrength, ForceMode::Acceleration);
    if (sound) {
      if (!sound->isPlaying()) sound->Play();
      sound->volume = Mathf::Lerp(sound->volume, 1, 2 * dt);
      sound->pitch = Mathf::Lerp(sound->pitch, 1.5f, 2 * dt);
    }
    for (const auto& f : flames_)
      if (ParticleSystem* p = f.get()) p->Emit(1);
  } else {
    if (sound) {
      sound->volume = Mathf::Lerp(sound->volume, 0, 2 * dt);
      sound->pitch = Mathf::Lerp(sound->pitch, 1, 2 * dt);
    }
    topSpeed = topspeedCache;
    // A switch held on an empty tank neither burns nor refills.
    if (!usingNitro && nitroRegenerationRate > 0)
      nitroCapacity = Mathf::MoveTowards(nitroCapacity, 1, nitroRegenerationRate * dt);
  }
}

void RaceVehicle::ShowBrakeLights(bool on) {
  GameObject* lights = brakelightGroup.get();
  if (lights && lights->activeSelf() != on) lights->SetActive(on);
}

// ---- each physics step ----

void RaceVehicle::LimitSpeed(std::span<WheelCollider* const> driven) {
  RigidBody* body = rigid.get();
  if (!body || currentSpeed <= speedLimit) return;
  // The limit is in the displayed unit and the velocity in m/s: 180 KPH / 3.6 = 50 m/s. The
  // direction is kept.
  body->SetVelocity(body->velocity().normalized() * (speedLimit / SpeedFactor(_speedUnit)));
  // MotorTorque leaves the old torques in place above the limit, so they are cleared here, or the
  // wheels would keep pushing.
  for (WheelCollider* w : driven) w->motorTorque = 0;
}

void RaceVehicle::Downforce() {
  if (RigidBody* body = rigid.get()) body->AddForce(-transform()->up() * (downforce * body->velocity().magnitude()));
}

void RaceVehicle::StoreVelocityDir() {
  if (const RigidBody* body = rigid.get()) velocityDir = transform()->InverseTransformDirection(body->velocity());
}

// ---- collisions ----

void RaceVehicle::OnCollisionEnter(const Collision& collision) {
  if (collision.relativeVelocity.magnitude() < 5 || crashSounds.empty()) return;
  // Volume rises from 0 at a displayed speed of 5 to 1 at 100; 52.5 gives 0.5.
  const float volume = Mathf::Clamp01((currentSpeed - 5) / (100 - 5));
  for (const ContactPoint& c : collision.contacts) {
    const ClipRef& clip = crashSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(crashSounds.size())))];
    // The engine's pooled one-shot voices: fully 3D, full volume within 1 m.
    AudioSource::PlayClipAtPoint(clip, c.point, volume);
  }
}

}  // namespace CVLN
