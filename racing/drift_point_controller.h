#pragma once
// Drift scoring, on the player's car in a drift race (the race manager adds one when the template
// has none). While the car slides (its controller sets `drifting` from the rear-left wheel's
// sideways slip) faster than minDriftSpeed, the right way round and off any penalty surface, the
// drift earns 500 points a second and its multiplier grows by one every multiplyRate seconds up to
// maxMultiply; driftSuccessTime seconds after the slide stops the drift is banked (points × the
// multiplier, its fraction dropped before the multiplying) and announced in green; a hit of
// 5 m/s or more during a drift loses it ("Drift Failed!" in red). A drift running at the finish
// is banked. The total decides the medal (DriftMedal).
//
// Speeds in miles per hour (the body's m/s × 2.237), times in seconds. Cars only: on a motorbike
// the component switches itself off.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"

namespace CVLN {

class TROVA_Statistics;
class TROVA_Car_Controller;

class TROVA_DriftPointController : public engine::Component {
 public:
  engine::Handle<TROVA_Statistics> stats;
  engine::Handle<TROVA_Car_Controller> controller;
  engine::Handle<engine::RigidBody> rigid;
  bool drifting = false;
  float minDriftSpeed = 10;
  float driftSuccessTime = 3;
  float multiplyRate = 5;
  int maxMultiply = 10;
  int driftMultiplier = 1;
  float lastMultiply = 5;
  float totalDriftPoints = 0;
  float currentDriftPoints = 0;
  float currentDriftTime = 0;
  float bestDrift = 0;
  float longestDrift = 0;
  float driftSuccessCounter = 0;
  float lastcrash = 0;
  bool countedLastDrift = false;  // true after set-up
  bool countedFinalDrift = false;

  // Banks the drift running at the finish, once (the statistics call it at the line, before the
  // medal is decided; each frame after the finish tries again).
  void BankFinalDrift();

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Bank();
  void ResetDrift();
};

// The medal of a drift total: 1 at or above gold, 2 at or above silver, 3 at or above bronze, else 4.
int DriftMedal(float points, float gold, float silver, float bronze);

}  // namespace CVLN
