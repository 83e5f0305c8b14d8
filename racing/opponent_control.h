#pragma once
// The race AI: TROVA_OpponentControl drives a racer without a human. It sits on every AI
// opponent, and drives the player's racer after the player finishes with the race going on, when
// the player is knocked out, and while a time trial drives itself to its line. It holds the
// racer's driver seat while enabled.
//
// Each physics step (a racer with statistics only) it aims at the racer's look-ahead point on the
// route (the progress tracker's `target`), pushed sideways by a slow Perlin wander of up to
// maxWanderDistance metres or, while overtaking, by avoidOffset; it slows for sharp approach
// angles and for spins (caution), keeps to a brake zone's speed, and writes throttle, brake and
// steering:
//   caution    = clamp01(max(|spin| rad/s × cautionAmount, approach angle°) / cautionAngle)
//   wanted     = lerp(topSpeed, topSpeed × cautionSpeed, caution)   topSpeed: brakeSpeed in a zone
//   throttle   = clamp(±1, (wanted − speed) × gain) × ((1 − wander) + noise × wander)
//   steering   = clamp(±1, angle° to the aim point × steerSensitivity) × sign(speed)
//   controller = (throttle⁺, throttle⁻, steering + 2 × avoidanceSteer); reversing: (0, 1, −steering)
//
// Each frame it casts seven sensor rays from the racer's position raised by sensorHeight — three
// forward (forwardDistance, the outer two forwardLateralDistance to either side), two at 30° to
// the front (angleDistance) and two straight to the sides (sidewayDistance) — to steer away from a
// racer beside it (±0.5 × avoidanceSensitivity) and to start overtaking one ahead; it watches for
// being stuck (at 3 or less for 3 s with something in front: 3 s in reverse; for respawnTime: the
// race puts it back at its last passed node). A trigger tagged "NitroTrigger" fires its nitro for
// 5 s with the chance nitroProbability; inside a TROVA_Brakezone its top speed is the zone's.
//
// Speeds in the racer's speed unit, angles in degrees, times in seconds, distances in metres.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "racing/ai_difficulty.h"

namespace CVLN {

class RaceVehicle;
class TROVA_Car_Controller;
class TROVA_Motorbike_Controller;
class TROVA_Statistics;

class TROVA_OpponentControl : public engine::Component {
 public:
  using AiDifficulty = CVLN::AiDifficulty;
  enum class AiState { FollowingPath = 0, Overtaking = 1 };

  AiDifficulty difficulty = AiDifficulty::Meduim;
  AiState aiState = AiState::FollowingPath;
  engine::Handle<TROVA_Statistics> stats;
  engine::Handle<TROVA_Car_Controller> car_controller;
  engine::Handle<TROVA_Motorbike_Controller> bike_controller;
  float accelerationSensitivity = 1;     // throttle gain below the wanted speed
  float accelerationWander = 0.1f;       // share of the throttle that fluctuates
  float accelerationFluctationRate = 0.5f;  // time scale of the fluctuation
  float brakeSensitivity = 1;            // throttle gain above the wanted speed
  float steerSensitivity = 0.01f;        // steering per degree to the aim point
  float avoidanceSensitivity = 0.1f;     // steering away from a racer beside
  float maxWanderDistance = 3;           // m
  float wanderRate = 0.1f;               // time scale of the wander
  float cautionSpeed = 0.3f;             // share of the top speed at full caution
  float overtakeStrength = 1.5f;         // m of sideways offset while overtaking
  float nitroProbability = 0.5f;         // chance of nitro at a nitro trigger
  float cautionAngle = 45;               // degrees at which caution is full
  float cautionAmount = 30;              // degrees of caution per rad/s of spin
  float maxOvertakeTime = 5;             // s
  bool randomBehaviour = true;           // draws the wander and fluctuation rates at the start
  float forwardDistance = 18;            // m, the three forward rays
  float forwardLateralDistance = 1.5f;   // m, the outer forward rays to either side
  float sidewayDistance = 2.5f;          // m, the two side rays
  float angleDistance = 8;               // m, the two 30-degree rays
  float sensorHeight = 0;                // m above the racer's origin
  float respawnTime = 10;                // s stuck before the race puts it back
  engine::Handle<engine::Transform> target;         // the look-ahead point
  engine::Handle<engine::Transform> overtakeTarget; // the racer being overtaken
  engine::Vector3 offsetTargetPos;       // the aim point after the sideways offset
  engine::Vector3 steerVector;           // the aim point in the racer's frame
  float newSteer = 0;                    // steering before avoidance
  float avoidanceSteer = 0;              // steering added to avoid a racer beside
  float avoidOffset = 0;                 // m sideways while overtaking
  float randomValue = 0;                 // 0..100, drawn on creation; seeds both noises
  float requiredSpeed = 0;
  float aproachingAngle = 0;             // degrees between the racer's and the target's forward
  float spinningAngle = 0;               // |angular velocity| × cautionAmount
  float cautionRequired = 0;             // 0..1
  float throttleSensitvity = 0;          // the gain used this step
  float throttle = 0;                    // -1..1
  float targetAngle = 0;                 // degrees to the aim point
  float stuckTimer = 0, reverseTimer = 0;
  float topSpeed = 0;                    // the limit this step
  float currentSpeed = 0;
  float brakeSpeed = 50;                 // the limit in a brake zone and once knocked out
  float overtakeCounter = 0;             // s into the overtake
  bool overtakeNow = false, reverse = false;
  bool somethingFront = false, somethingLeft = false, somethingRight = false;
  bool brakezone = false;

  // Stores the difficulty and applies its preset (Custom changes nothing):
  //   Easy    gains 0.5, wander 0.5..0.75, nitro 0..0.25
  //   Meduim  gains 0.8, wander 0.1..0.25, nitro 0.25..0.75
  //   Hard    gains 1,   wander 0,         nitro 0.5..1
  void SetDifficulty(AiDifficulty _difficulty);

  // The racer it drives (the car's or the motorbike's controller).
  RaceVehicle* vehicle() const;
  // The nitro routine is burning.
  bool nitroBurst() const { return nitroBurst_; }
  // This frame's seven sensor rays and what they saw (the first half of Update). Casting them
  // again in the same frame sees the same: bench_race times the AI with it.
  void Sensors();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void StuckWatch();
  void StartOvertake(engine::Transform& racer);
  void EndOvertake();
  engine::Routine Overtaking();
  engine::Routine Reversing();
  engine::Routine NitroBurst();

  bool nitroBurst_ = false;
};

}  // namespace CVLN
