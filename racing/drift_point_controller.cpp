/*
 * Builds up one drift at a time and adds it to a running total. Update either grows the current
 * drift or counts the time since the slide ended, and Bank moves the result into the totals when
 * that time is up. A crash discards the drift instead; both ways end in ResetDrift, so the next
 * one starts at multiplier 1. The car controller supplies the sliding and penalty flags, the
 * statistics the wrong-way and finish flags.
 */
#include "racing/drift_point_controller.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/physics/collision.h"
#include "racing/car_controller.h"
#include "racing/motorbike_controller.h"
#include "racing/race_manager.h"
#include "racing/race_ui.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

int DriftMedal(float points, float gold, float silver, float bronze) {
  if (points >= gold) return 1;
  if (points >= silver) return 2;
  if (points >= bronze) return 3;
  return 4;
}

void TROVA_DriftPointController::OnEnable() {
  if (GetComponent<TROVA_Motorbike_Controller>()) SetEnabled(false);
}

void TROVA_DriftPointController::Start() {
  controller = GetComponent<TROVA_Car_Controller>();
  stats = GetComponent<TROVA_Statistics>();
  rigid = GetComponent<RigidBody>();
  // Nothing has been earned yet, so the idle branch of Update has nothing to bank.
  countedLastDrift = true;
  driftMultiplier = 1;
  lastMultiply = multiplyRate;
}

void TROVA_DriftPointController::Update() {
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (!race || race->_raceState != TROVA_RaceManager::RaceState::Racing) return;
  const float dt = Time::deltaTime();
  const RigidBody* body = rigid.get();
  const float mph = body ? body->velocity().magnitude() * 2.237f : 0.0f;
  const TROVA_Statistics* s = stats.get();
  if (drifting && mph > minDriftSpeed && !(s && s->goingWrongway)) {
    // A penalty surface freezes the drift: no points, no multiplier growth and no progress towards
    // banking.
    if (const TROVA_Car_Controller* car = controller.get(); car && car->onPenaltySurface) return;
    countedLastDrift = false;
    currentDriftPoints += 500 * dt;
    currentDriftTime += dt;
    driftSuccessCounter = 0;
    // lastMultiply is the drift time of the next increase. With a rate of 5 the multiplier becomes
    // 2 just past 5 s, 3 past 10 s, and 10 past 45 s.
    if (driftMultiplier < maxMultiply && currentDriftTime > lastMultiply) {
      ++driftMultiplier;
      lastMultiply += multiplyRate;
    }
  } else if (driftSuccessCounter >= driftSuccessTime) {
    if (countedLastDrift) return;
    Bank();
    countedLastDrift = true;
  } else {
    driftSuccessCounter += dt;
  }
  if (s && s->finishedRace) BankFinalDrift();
}

void TROVA_DriftPointController::BankFinalDrift() {
  if (currentDriftPoints <= 0 || countedFinalDrift) return;
  Bank();
  countedFinalDrift = true;
}

void TROVA_DriftPointController::Bank() {
  // After a crash countedLastDrift is still false, so Update calls here once more with zero
  // points; this keeps that from being announced.
  if (currentDriftPoints <= 0) return;
  longestDrift = std::max(longestDrift, currentDriftTime);
  const float score = currentDriftPoints * static_cast<float>(driftMultiplier);
  bestDrift = std::max(bestDrift, score);
  if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get()) ui->ShowDriftRaceInfo("+ " + ToString(score, "N0"), Color::green());
  // For 1234.6 points at multiplier 3, bestDrift sees 3703.8 but the total gains 3 × 1234 = 3702.
  totalDriftPoints += static_cast<float>(driftMultiplier) * std::trunc(currentDriftPoints);
  ResetDrift();
}

void TROVA_DriftPointController::ResetDrift() {
  currentDriftPoints = 0;
  currentDriftTime = 0;
  driftMultiplier = 1;
  lastMultiply = multiplyRate;
}

void TROVA_DriftPointController::OnCollisionEnter(const Collision& collision) {
  const float now = Time::time();
  // lastcrash holds the time until which further hits are ignored. Each accepted hit, even a light
  // one, sets it one second ahead, so a scrape is handled once.
  if (now <= lastcrash) return;
  lastcrash = now + 1;
  if (currentDriftTime > 0 && collision.relativeVelocity.magnitude() >= 5) {
    if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get()) ui->ShowDriftRaceInfo("Drift Failed!", Color::red());
    ResetDrift();
  }
}

}  // namespace CVLN
