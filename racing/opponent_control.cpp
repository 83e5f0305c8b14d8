/*
 * Turns a look-ahead point on the route, ray casts and trigger events into throttle, brake,
 * steering and nitro for the car or motorbike on the same object. Update refreshes the sensor
 * flags and the stuck timer. FixedUpdate reads those flags, together with the overtake, reverse
 * and nitro state that routines advance over several frames, and hands the vehicle one RacerInputs
 * per step. The controllers have to be found in Awake before OnEnable runs, since taking the
 * driver seat goes through vehicle().
 */
#include "racing/opponent_control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "racing/car_controller.h"
#include "racing/motorbike_controller.h"
#include "racing/race_manager.h"
#include "racing/race_markers.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

namespace {

// The racer a collider belongs to, by the statistics on its root (null when it is no racer).
Transform* RacerRootOf(const Collider& c) {
  // Testing the root lets a hit on any child collider, such as a body panel or a wheel, count as
  // the whole racer.
  Transform* root = c.transform()->root();
  return root && root->gameObject()->GetComponent<TROVA_Statistics>() ? root : nullptr;
}

// The sensors see everything solid but racers passing through the others.
constexpr int kSensorMask = Physics::DefaultRaycastLayers & ~(1 << kIgnoreCollisionLayer);

}  // namespace

// Start calls this with the stored difficulty, so a preset replaces gains set earlier, while
// Custom keeps them. The ranges are drawn again on every call: two racers of one level differ, and
// a repeated call changes the wander and the nitro chance.
void TROVA_OpponentControl::SetDifficulty(AiDifficulty _difficulty) {
  if (_difficulty == AiDifficulty::Custom) return;
  difficulty = _difficulty;
  switch (difficulty) {
    case AiDifficulty::Easy:
      accelerationSensitivity = 0.5f;
      brakeSensitivity = 0.5f;
      accelerationWander = Random::Range(0.5f, 0.75f);
      nitroProbability = Random::Range(0.0f, 0.25f);
      break;
    case AiDifficulty::Meduim:
      accelerationSensitivity = 0.8f;
      brakeSensitivity = 0.8f;
      accelerationWander = Random::Range(0.1f, 0.25f);
      nitroProbability = Random::Range(0.25f, 0.75f);
      break;
    case AiDifficulty::Hard:
      accelerationSensitivity = 1;
      brakeSensitivity = 1;
      accelerationWander = 0;
      nitroProbability = Random::Range(0.5f, 1.0f);
      break;
    case AiDifficulty::Custom: break;
  }
}

// The car wins if both controllers are present, and the result is null with neither, so callers
// test it.
RaceVehicle* TROVA_OpponentControl::vehicle() const {
  if (TROVA_Car_Controller* c = car_controller.get()) return c;
  return bike_controller.get();
}

void TROVA_OpponentControl::Awake() {
  stats = GetComponent<TROVA_Statistics>();
  car_controller = GetComponent<TROVA_Car_Controller>();
  bike_controller = GetComponent<TROVA_Motorbike_Controller>();
  // Serves as the second noise coordinate, so racers sharing the same clock still wander and
  // fluctuate differently.
  randomValue = Random::value() * 100;
}

void TROVA_OpponentControl::OnEnable() {
  if (RaceVehicle* v = vehicle()) v->seat.Take(*this);
}

void TROVA_OpponentControl::OnDisable() {
  if (RaceVehicle* v = vehicle()) v->seat.Leave(*this);
  // Its routines stop with it: what they would have undone at their end is undone now, so the
  // driver comes back (AI mode again) neither reversing, overtaking nor on nitro.
  reverse = false;
  // Reversing counts on from whatever this holds: a leftover 2 s would cut the next reverse to 1
  // s.
  reverseTimer = 0;
  overtakeNow = false;
  overtakeCounter = 0;
  aiState = AiState::FollowingPath;
  nitroBurst_ = false;
  stuckTimer = 0;
}

void TROVA_OpponentControl::Start() {
  SetDifficulty(difficulty);
  if (randomBehaviour) {
    wanderRate = Random::Range(0.01f, 0.25f);
    accelerationFluctationRate = Random::Range(0.1f, 1.0f);
  }
}

void TROVA_OpponentControl::FixedUpdate() {
  if (!stats) stats = GetComponent<TROVA_Statistics>();
  const TROVA_Statistics* s = stats.get();
  RaceVehicle* v = vehicle();
  if (!s || !v) return;
  currentSpeed = v->currentSpeed;
  // Either condition selects brakeSpeed. OnTriggerExit leaves that value alone, so a knocked-out
  // racer keeps to the speed of the last zone it met, or to the initial 50.
  topSpeed = brakezone || s->knockedOut ? brakeSpeed : v->topSpeed;
  target = s->target;
  const Transform* aim = target.get();
  if (!aim) return;
  const Transform* me = transform();
  const float now = static_cast<float>(Time::time());

  // Caution: slower into a sharp change of direction and while spinning.
  aproachingAngle = Vector3::Angle(aim->forward(), me->forward());
  const RigidBody* body = v->rigid.get();
  spinningAngle = body ? body->angularVelocity().magnitude() * cautionAmount : 0.0f;
  const float caution = std::max(spinningAngle, aproachingAngle);
  // The larger of the two angles counts, not their sum. With the defaults, 1 rad/s of spin gives
  // 30 and an approach of 20 is ignored: 30 / 45 = 0.67, so a top speed of 200 falls to about 107.
  // A cautionAngle of 0 would divide by zero, so there any caution counts as full.
  cautionRequired = cautionAngle > 0 ? Mathf::Clamp01(caution / cautionAngle) : (caution > 0 ? 1.0f : 0.0f);
  requiredSpeed = Mathf::Lerp(topSpeed, topSpeed * cautionSpeed, cautionRequired);

  // The aim point: the look-ahead point moved sideways by the overtake or the wander.
  const float sideways = overtakeNow ? avoidOffset : maxWanderDistance * (2 * Mathf::PerlinNoise(now * wanderRate, randomValue) - 1);
  // A noise value of 0.5 means no wander; 0.75 with the default 3 m moves the point 1.5 m to the
  // target's right.
  offsetTargetPos = aim->position() + aim->right() * sideways;

  throttleSensitvity = requiredSpeed < currentSpeed ? brakeSensitivity : accelerationSensitivity;
  // The sign later splits into motor and brake: 1 unit too fast at gain 0.5 gives -0.5, which
  // becomes half brake.
  throttle = Mathf::Clamp((requiredSpeed - currentSpeed) * throttleSensitvity, -1.0f, 1.0f);
  // Applied before that split, so it weakens braking as well as throttle. A wander of 0.1 with
  // noise 0.5 scales both by 0.95.
  throttle *= (1 - accelerationWander) + Mathf::PerlinNoise(now * accelerationFluctationRate, randomValue) * accelerationWander;

  steerVector = me->InverseTransformPoint(offsetTargetPos);
  // Zero is straight ahead and positive is to the right. At the default sensitivity 20 degrees
  // gives 0.2 of steering, and full lock comes at 100 degrees.
  targetAngle = std::atan2(steerVector.x, steerVector.z) * Mathf::Rad2Deg;
  newSteer = Mathf::Clamp(targetAngle * steerSensitivity, -1.0f, 1.0f) * Mathf::Sign(currentSpeed);

  RacerInputs in;
  if (reverse) {
    in.motor = 0;
    in.brake = 1;
    in.steer = -newSteer;
  } else {
    in.motor = Mathf::Clamp01(throttle);
    in.brake = Mathf::Clamp01(-throttle);
    in.steer = newSteer;
  }
  // Avoidance joins after the clamp and after the reversing flip, so it keeps its direction in
  // both cases. The default sensitivity of 0.1 makes it 0.1 either way.
  in.steer += 2 * avoidanceSteer;
  in.handbrake = 0;
  // A car burns its nitro only with nothing in front of it; a motorbike whenever it may.
  in.nitro = nitroBurst_ && (bike_controller || !somethingFront);
  v->Drive(*this, in);
}

void TROVA_OpponentControl::Update() {
  // Must come before StuckWatch, which needs this frame's somethingFront to decide on reversing.
  Sensors();
  StuckWatch();
}

void TROVA_OpponentControl::Sensors() {
  avoidanceSteer = 0;
  somethingFront = somethingLeft = somethingRight = false;
  const RaceVehicle* v = vehicle();
  const RigidBody* own = v ? v->rigid.get() : GetComponent<RigidBody>();
  const Transform* me = transform();
  const Vector3 up = me->up(), forward = me->forward(), right = me->right();
  const Vector3 origin = me->position() + up * sensorHeight;
  RaycastHit hit;
  // Casts one ray; the racer it hit, if it hit one, through `racer`.
  auto cast = [&](Vector3 from, Vector3 direction, float length, Transform*& racer) {
    // Cleared first, so that a miss or a hit on scenery cannot pass on the racer found by the
    // previous ray.
    racer = nullptr;
    // Triggers are ignored; otherwise nitro triggers and brake zones would count as obstacles.
    if (!Physics::Raycast(from, direction, hit, length, kSensorMask, QueryTriggerInteraction::Ignore, own)) return false;
    if (const Collider* c = hit.collider.get()) racer = RacerRootOf(*c);
    return true;
  };
  Transform* racer = nullptr;

  if (cast(origin, forward, forwardDistance, racer)) {
    somethingFront = true;
    if (racer) {
      overtakeTarget = racer;
      StartOvertake(*racer);
    }
  }
  // The outer rays only raise the flag. It takes the centre ray, or a collision, to choose someone
  // to overtake.
  if (cast(origin + right * forwardLateralDistance, forward, forwardDistance, racer)) somethingFront = true;
  if (cast(origin - right * forwardLateralDistance, forward, forwardDistance, racer)) somethingFront = true;

  const Vector3 rightAngle = Quaternion::AngleAxis(30, up) * forward, leftAngle = Quaternion::AngleAxis(-30, up) * forward;
  // The later racer hit decides the avoidance, as the rays come.
  const struct {
    Vector3 direction;
    float length;
    bool toRight;
  } sides[] = {{rightAngle, angleDistance, true}, {leftAngle, angleDistance, false}, {right, sidewayDistance, true}, {-right, sidewayDistance, false}};
  for (const auto& ray : sides) {
    if (!cast(origin, ray.direction, ray.length, racer)) continue;
    (ray.toRight ? somethingRight : somethingLeft) = true;
    // A racer on the right gives a negative value, steering left. Scenery sets the side flag but
    // does not steer. The straight side rays come last in the table, so they override the angled
    // ones.
    if (racer) avoidanceSteer = (ray.toRight ? -0.5f : 0.5f) * avoidanceSensitivity;
  }
}

void TROVA_OpponentControl::StuckWatch() {
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  const TROVA_Statistics* s = stats.get();
  const RaceVehicle* v = vehicle();
  if (!race || !race->raceStarted || !s || !v || s->finishedRace || s->knockedOut) return;
  if (v->currentSpeed <= 3) {
    stuckTimer += Time::deltaTime();
    // The timer keeps running during the reverse while the speed stays at 3 or less. With
    // something still in front, a racer reverses from 3 s to about 6 s, starts again, and is put
    // back at 10 s by default.
    if (stuckTimer >= 3 && !reverse && somethingFront) StartCoroutine(Reversing());
  } else {
    stuckTimer = 0;
  }
  if (stuckTimer >= respawnTime) {
    // Reset before the respawn, so the request is not repeated on the next frame.
    stuckTimer = 0;
    TROVA_RaceManager::instance->RespawnRacer(*gameObject(), s->lastPassedNode.get(), 3);
  }
}

// StuckWatch tests the reverse flag before starting this, which keeps a second copy from running
// on the same timer.
Routine TROVA_OpponentControl::Reversing() {
  reverse = true;
  while (reverseTimer < 3) {
    reverseTimer += Time::deltaTime();
    co_await NextFrame();
  }
  reverse = false;
  reverseTimer = 0;
}

void TROVA_OpponentControl::StartOvertake(Transform&) {
  // The caller stores overtakeTarget first, and the running routine reads that handle every frame.
  // A new target therefore takes over in mid-overtake without restarting the time limit.
  if (!overtakeNow) StartCoroutine(Overtaking());
}

void TROVA_OpponentControl::EndOvertake() {
  overtakeNow = false;
  aiState = AiState::FollowingPath;
  overtakeCounter = 0;
}

Routine TROVA_OpponentControl::Overtaking() {
  aiState = AiState::Overtaking;
  overtakeNow = true;
  while (overtakeNow) {
    overtakeCounter += Time::deltaTime();
    const Transform* me = transform();
    if (overtakeCounter <= maxOvertakeTime) {
      if (const Transform* other = overtakeTarget.get()) {
        const Vector3 local = me->InverseTransformPoint(other->position());
        // Aim to the side away from the one being passed.
        avoidOffset = -overtakeStrength * Mathf::Sign(std::atan2(local.x, local.z));
      }
    } else {
      EndOvertake();
    }
    if (const Transform* other = overtakeTarget.get()) {
      const Vector3 to = other->position() - me->position();
      const float distance = to.magnitude();
      if (Vector3::Angle(me->forward(), to) > 90 && distance > 5) EndOvertake();  // passed
      // Too far away in any direction, so the attempt is dropped. More than one of these checks
      // may fire in a frame, which is harmless because EndOvertake just resets the same three
      // fields.
      if (distance > 20) EndOvertake();
    }
    co_await NextFrame();
  }
}

// The flag is a request that FixedUpdate filters. For a car, time spent behind an obstacle still
// uses up the 5 s.
Routine TROVA_OpponentControl::NitroBurst() {
  nitroBurst_ = true;
  co_await WaitForSeconds(5);
  nitroBurst_ = false;
}

void TROVA_OpponentControl::OnCollisionEnter(const Collision& collision) {
  const GameObject* g = collision.gameObject.get();
  if (!g) return;
  Transform* root = g->transform()->root();
  if (!root || root == transform() || !root->gameObject()->GetComponent<TROVA_Statistics>()) return;
  // Contact from the side or behind is ignored; a bump ahead starts an overtake just as the centre
  // ray does.
  if (Vector3::Angle(transform()->forward(), root->position() - transform()->position()) >= 90) return;
  overtakeTarget = root;
  StartOvertake(*root);
}

void TROVA_OpponentControl::OnTriggerEnter(Collider& other) {
  if (!other.gameObject()->CompareTag("NitroTrigger")) return;
  if (Random::value() > nitroProbability) return;
  const TROVA_Statistics* s = stats.get();
  const RaceVehicle* v = vehicle();
  // Without the nitroBurst_ test a second routine could overlap the first, whose end would clear
  // the flag early.
  if (!isActiveAndEnabled() || (s && s->knockedOut) || !v || v->usingNitro || nitroBurst_) return;
  StartCoroutine(NitroBurst());
}

void TROVA_OpponentControl::OnTriggerStay(Collider& other) {
  if (const auto* zone = other.gameObject()->GetComponent<TROVA_Brakezone>()) {
    // Set again for as long as the racer is inside, so with overlapping zones, leaving one lifts
    // the limit only until the other reports again.
    brakezone = true;
    brakeSpeed = zone->targetSpeed;
  }
}

void TROVA_OpponentControl::OnTriggerExit(Collider& other) {
  if (other.gameObject()->GetComponent<TROVA_Brakezone>()) brakezone = false;
}

}  // namespace CVLN
