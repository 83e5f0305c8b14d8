/*
 * Drives one traffic car: its speed, lane changes, lamps, wheels and engine sound. A trigger
 * volume ahead of the body records the distance to another car, and FixedUpdate turns that
 * distance into a desired speed and steers the rigid body towards it. Repeating calls restore the
 * distance and request lane changes, which FixedUpdate carries out. A collision immobilizes the
 * car until OnReAligned resets it for another use. In two-way mode the steering and lane changes
 * are skipped.
 */
#include "highway/traffic_car.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collision.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/gameplay_handler.h"
#include "highway/traffic_pooling.h"

using namespace engine;

namespace {
constexpr int kNoLayer = -1;
}

TROVA_ZR_GamePlayHandler* TROVA_ZR_TrafficCar::ZR_GamePlayHandler() {
  // Looked up again as long as the handle is empty, so a handler that appears later is still
  // found.
  if (!ZR_GamePlayHandlerInstance) ZR_GamePlayHandlerInstance = TROVA_ZR_GamePlayHandler::Instance();
  return ZR_GamePlayHandlerInstance;
}

TROVA_ZR_TrafficPooling* TROVA_ZR_TrafficCar::ZR_TrafficPooling() {
  if (!ZR_TrafficPoolingInstance) ZR_TrafficPoolingInstance = TROVA_ZR_TrafficPooling::Instance();
  return ZR_TrafficPoolingInstance;
}

bool TROVA_ZR_TrafficCar::twoWay() {
  TROVA_ZR_GamePlayHandler* h = ZR_GamePlayHandler();
  return h && h->mode == TROVA_ZR_GamePlayHandler::Mode::TwoWay;
}

const MethodTable* TROVA_ZR_TrafficCar::methods() const {
  static const MethodTable t = MethodTable()
                                   .Message("ChangeLines", &TROVA_ZR_TrafficCar::ChangeLines)
                                   .Message("SpeedUp", &TROVA_ZR_TrafficCar::SpeedUp)
                                   .Message("OnReAligned", &TROVA_ZR_TrafficCar::OnReAligned);
  return &t;
}

void TROVA_ZR_TrafficCar::Awake() {
  rigid = GetComponent<RigidBody>();
  if (rigid) {
    rigid->drag = 1;
    rigid->angularDrag = 4;
    rigid->maxAngularVelocity = 2.5f;
    // Only yaw and horizontal motion: the car floats at its height and never touches the road.
    rigid->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationZ;
  }
  // The lamps are for show: they light nothing and cost one vertex light at most.
  for (Light* l : GetComponentsInChildren<Light>(true)) {
    l->renderMode = LightRenderMode::ForceVertex;
    l->cullingMask = 0;
  }
  distance = 50;
  // A collider assigned beforehand is kept; otherwise the first box that isn't a trigger serves as
  // the body.
  if (!bodyCollider)
    for (BoxCollider* b : GetComponentsInChildren<BoxCollider>(true))
      if (!b->isTrigger) {
        bodyCollider = b;
        break;
      }
  if (bodyCollider) {
    const Bounds wb = bodyCollider->bounds();
    GameObject* v = GameObject::Create("TriggerVolume");
    v->transform()->SetPositionAndRotation(wb.center, bodyCollider->transform()->rotation());
    v->transform()->SetLocalScale(bodyCollider->transform()->localScale());
    // The volume is placed in world space first, and the true argument keeps that pose when it
    // becomes a child.
    v->transform()->SetParent(transform(), true);
    auto* box = v->AddComponent<BoxCollider>();
    box->isTrigger = true;
    const Vector3 size = bodyCollider->size;
    // For a 4 m body centred on its origin, the volume is 16 m long and its centre lies 6 m ahead,
    // so it reaches from the rear end at -2 to 14, which is 12 m beyond the front.
    box->size = {1.5f * size.x, size.y, 4 * size.z};
    box->center = {bodyCollider->center.x, 0, bodyCollider->center.z + 1.5f * size.z};
    triggerCollider = box;
  }
  if (TROVA_ZR_GamePlayHandler* h = ZR_GamePlayHandler()) {
    headlightsOn = h->dayOrNight == TROVA_ZR_GamePlayHandler::DayOrNight::Night ||
                   h->dayOrNight == TROVA_ZR_GamePlayHandler::DayOrNight::Rainy;
  }
  if (engineSound) {
    auto* src = gameObject()->AddComponent<AudioSource>();
    src->clip = engineSound;
    src->minDistance = 2;
    src->maxDistance = 5;
    src->volume = 0;  // rises to 1 as the car comes in (Update)
    src->loop = true;
    src->spatialBlend = 1;
    src->pitch = 1.5f;
    // Each car's loop starts somewhere of its own, so a bunch of cars passing together does not
    // sum one recording in phase into a single loud beat.
    src->SetTime(Random::Range(0.0f, engineSound->length()));
    src->Play();
    engineSoundSource = src;
  }
  // Keeps the base speed, so the random raise in OnReAligned starts from the same value each time
  // instead of building up over reuses.
  _maximumSpeed = maximumSpeed;
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  const int layer = props ? props->trafficLayer() : kNoLayer;
  if (layer >= 0) gameObject()->SetLayerRecursively(layer);
  if (triggerCollider) {
    // Done after the recursive call, which would otherwise overwrite the volume's layer with the
    // body's.
    if (const int vl = LayerMask::NameToLayer("TrafficCarVolume"); vl >= 0) triggerCollider->gameObject()->SetLayer(vl);
  }
}

void TROVA_ZR_TrafficCar::Start() {
  InvokeRepeating("SpeedUp", 4, 4);
  // Random times spread the lane changes, so cars made together don't all turn at once.
  const float first = static_cast<float>(Random::Range(15, 45));
  const float every = static_cast<float>(Random::Range(15, 45));
  InvokeRepeating("ChangeLines", first, every);
}

void TROVA_ZR_TrafficCar::Update() {
  const float dt = Time::deltaTime();
  // Counts the seconds since the car was placed; OnCollisionEnter ignores hits during the first
  // half second.
  spawnProtection += dt;
  if (engineSoundSource && engineFade_ < 1) {
    engineFade_ = Mathf::MoveTowards(engineFade_, 1.0f, dt / kEngineFadeInSeconds);
    // Halfway through the fade the volume is 0.25.
    engineSoundSource->volume = engineFade_ * engineFade_;  // slow at first: loudness follows the square
  }
  Lamps(dt);
  for (auto& w : wheelModels) {
    wheelRotation = std::fmod(wheelRotation + desiredSpeed * 20 * dt, 360.0f);
    if (w) w->SetLocalRotation(Quaternion::AngleAxis(wheelRotation, Vector3::right()));
  }
}

void TROVA_ZR_TrafficCar::Lamps(float dt) {
  signalTimer += dt;
  // One blink lasts a second, lit for the first half; the timer starts over below.
  const bool on = signalTimer < 0.5f;
  for (auto& l : signalLights) {
    if (!l) continue;
    // The sign of the lamp's local x tells its side: negative is left, positive is right.
    const float x = l->transform()->localPosition().x;
    switch (signalsOn) {
      case SignalsOn::Off: l->intensity = 0; break;
      case SignalsOn::Left:
        if (x < 0) l->intensity = on ? 1.0f : 0.0f;
        break;
      case SignalsOn::Right:
        if (x > 0) l->intensity = on ? 1.0f : 0.0f;
        break;
      case SignalsOn::All: l->intensity = on ? 1.0f : 0.0f; break;
    }
  }
  if (signalTimer >= 1) signalTimer = 0;
  // The clamp keeps a frame longer than 0.1 s from overshooting the target brightness.
  const float k = Mathf::Clamp01(10 * dt);
  for (auto& l : headLights)
    if (l) l->intensity = Mathf::Lerp(l->intensity, headlightsOn ? 1.0f : 0.0f, k);
  for (auto& l : brakeLights)
    if (l) l->intensity = Mathf::Lerp(l->intensity, brakingOn ? 1.0f : (headlightsOn ? 0.3f : 0.0f), k);
}

void TROVA_ZR_TrafficCar::FixedUpdate() {
  if (!rigid) return;
  const float dt = Time::fixedDeltaTime();
  if (immobilized) {
    desiredSpeed = Mathf::Lerp(desiredSpeed, 0, dt);
  } else {
    // Speed grows with the gap: zero at 10 m or less, full from 60 m. With a maximum of 20, a
    // distance of 35 gives 10, and the reset value of 50 gives 16.
    desiredSpeed = Mathf::Clamp(maximumSpeed - Mathf::Lerp(maximumSpeed, 0, (distance - 10) / 50), 0.0f, maximumSpeed);
  }
  // The reset value of 50 counts as a clear road, so the brake lamps go out with each SpeedUp
  // until another car is recorded closer.
  brakingOn = distance < 50;
  const bool oncomingMode = twoWay();
  if (!immobilized && !oncomingMode) {
    const Quaternion r = Quaternion::Slerp(rigid->rotation(), steeringAngle, 3 * dt);
    rigid->SetRotation(r);
  }
  // The body's drag acts in the step after this: set what the drag will bring down to the steered
  // velocity, so a free car cruises at its desired speed rather than three quarters of it.
  const Vector3 steered = Vector3::Slerp(rigid->velocity(), transform()->forward() * desiredSpeed, 3 * dt);
  // Without the factor, a pull of 3 per second against a drag of 1 settles at 3 / (3 + 1) of the
  // desired speed.
  rigid->SetVelocity(steered * (1 + rigid->drag * dt));
  rigid->SetAngularVelocity(Vector3::Slerp(rigid->angularVelocity(), Vector3::zero(), 10 * dt));

  if (immobilized || oncomingMode) return;
  TROVA_ZR_TrafficPooling* pool = ZR_TrafficPooling();
  const int lanes = pool ? static_cast<int>(pool->lines.size()) : 0;
  const float x = transform()->position().x;
  // Lane indices must run from left to right, with x increasing, for the arrival tests below to
  // work.
  auto laneX = [&](int i) { return pool->lines[static_cast<size_t>(i)]->position().x; };
  switch (changingLines) {
    case ChangingLines::Straight:
      steeringAngle = Quaternion::identity();
      break;
    case ChangingLines::Right:
      // In the outermost lane the request is dropped and the car goes straight on.
      if (currentLine >= lanes - 1) {
        changingLines = ChangingLines::Straight;
      } else if (x >= laneX(currentLine + 1) - 0.5f) {
        signalsOn = SignalsOn::Off;
        ++currentLine;
        changingLines = ChangingLines::Straight;
      } else {
        steeringAngle = Quaternion::Euler(0, 5, 0);
        signalsOn = SignalsOn::Right;
      }
      break;
    case ChangingLines::Left:
      if (currentLine <= 0) {
        // The same steps mirrored, with lane 0 as the limit.
        changingLines = ChangingLines::Straight;
      } else if (x <= laneX(currentLine - 1) + 0.5f) {
        signalsOn = SignalsOn::Off;
        --currentLine;
        changingLines = ChangingLines::Straight;
      } else {
        steeringAngle = Quaternion::Euler(0, -5, 0);
        signalsOn = SignalsOn::Left;
      }
      break;
  }
}

void TROVA_ZR_TrafficCar::OnTriggerStay(Collider& other) {
  if (other.isTrigger) return;
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  // The mask is compared with one layer bit, so it has to hold a single layer.
  if (!props || props->trafficCarsLayer.value != (1 << other.gameObject()->layer())) return;
  // Our own body lies in our own volume's reach: only other cars count.
  if (other.attachedRigidbody() == rigid.get()) return;
  // Measured between the two origins, not bumper to bumper. With several cars in the volume the
  // last one reported wins, and the value stays after a car leaves until SpeedUp resets it.
  distance = Vector3::Distance(transform()->position(), other.transform()->position());
}

void TROVA_ZR_TrafficCar::OnCollisionEnter(const Collision&) {
  if (immobilized || spawnProtection < 0.5f) return;
  immobilized = true;
  signalsOn = SignalsOn::All;
}

// Assumes a clear road every four seconds; a car still inside the volume lowers the distance again
// through OnTriggerStay.
void TROVA_ZR_TrafficCar::SpeedUp() { distance = 50; }

void TROVA_ZR_TrafficCar::ChangeLines() {
  // A change under way is finished before another is accepted.
  if (changingLines != ChangingLines::Straight) return;
  changingLines = Random::Range(0, 2) == 0 ? ChangingLines::Left : ChangingLines::Right;
}

// Returns a reused car to a fresh state: free to move, at rest, signals off and silent, with hit
// protection running again.
void TROVA_ZR_TrafficCar::OnReAligned() {
  immobilized = false;
  spawnProtection = 0;
  if (rigid) {
    rigid->SetVelocity(Vector3::zero());
    rigid->SetAngularVelocity(Vector3::zero());
  }
  signalsOn = SignalsOn::Off;
  changingLines = ChangingLines::Straight;
  // A base speed of 20 gives a new maximum between 20 and 30.
  maximumSpeed = Random::Range(_maximumSpeed, 1.5f * _maximumSpeed);
  distance = 50;
  // Restarts the fade in Update, so the engine sound rises from silence again.
  engineFade_ = 0;
  if (engineSoundSource) engineSoundSource->volume = 0;
}

bool TROVA_ZR_BoundsExtension::ContainBounds(const Transform& t, const Bounds& bounds, const Bounds& target) {
  // Tests a single point, the one in target closest to the transform. The result can be true while
  // much of target lies outside bounds.
  return bounds.Contains(target.ClosestPoint(t.position()));
}
