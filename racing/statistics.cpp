/*
 * Follows one racer through the race: its progress round the path, its clocks, laps, checkpoints,
 * best times and finish. Start takes the path and the checkpoints that matter to the race type
 * from the race manager; Update then passes nodes, runs the clocks and watches for wrong-way
 * driving or a rolled vehicle. Laps come from trigger events: crossing the line calls NewLap, but
 * only once PassNodes has seen the path's last node. NewLap settles best time and ghost, then may
 * call FinishRace, which a drift race's expired clock also reaches.
 */
#include "racing/statistics.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"
#include "racing/drift_point_controller.h"
#include "racing/ghost_vehicle.h"
#include "racing/race_manager.h"
#include "racing/race_ui.h"
#include "racing/race_vehicle.h"
#include "racing/rank_manager.h"
#include "racing/sound_manager.h"

using namespace engine;

namespace CVLN {

using RaceType = TROVA_RaceManager::RaceType;
using TimerType = TROVA_RaceManager::TimerType;

bool TROVA_Statistics::IsPlayer() const { return gameObject()->CompareTag("Player"); }

void TROVA_Statistics::Start() {
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (!race) {
    SetEnabled(false);
    return;
  }
  path.clear();
  // The order of the container's descendants is the driving order that PassNodes follows.
  if (const Transform* container = race->pathContainer.get())
    for (Transform* t : DescendantsOf(*container)) path.emplace_back(t);
  passednodes.assign(path.size(), false);
  // Gives a respawn a place to go before the first node has been passed; null when the path is
  // empty.
  lastPassedNode = path.empty() ? nullptr : path.front().get();

  checkpoints.clear();
  if (const Transform* container = race->checkpointContainer.get()) {
    for (const TROVA_Checkpoint* c : container->gameObject()->GetComponentsInChildren<TROVA_Checkpoint>(true)) {
      // Race types other than these two keep no checkpoints, so OnTriggerEnter finds no match and
      // ignores them.
      const bool keep = (race->_raceType == RaceType::SpeedTrap && c->checkpointType == TROVA_Checkpoint::CheckpointType::Speedtrap) ||
                        (race->_raceType == RaceType::Checkpoints && c->checkpointType == TROVA_Checkpoint::CheckpointType::TimeCheckpoint);
      if (keep) checkpoints.emplace_back(c->transform());
    }
  }
  passedcheckpoints.assign(checkpoints.size(), false);

  lap = 1;
  // Types with a time allowance start from it; a drift without a time limit starts from 0 like the
  // rest.
  switch (race->_raceType) {
    case RaceType::Checkpoints: lapTimeCounter = race->initialCheckpointTime; break;
    case RaceType::Elimination: lapTimeCounter = race->eliminationTime; break;
    case RaceType::Drift: lapTimeCounter = race->timeLimit ? race->driftTimeLimit : 0; break;
    default: lapTimeCounter = 0; break;
  }
  infiniteLaps = race->_raceType == RaceType::TimeTrial;
  currentLapTime = TROVA_RaceManager::FormatTime(lapTimeCounter);
  totalRaceTime = TROVA_RaceManager::FormatTime(totalTimeCounter);
}

void TROVA_Statistics::Update() {
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (!race) return;
  // PassNodes and WrongWay run before RespawnWatch, which reads the lastPassedNode and
  // goingWrongway they set.
  PassNodes();
  Timers(*race);
  WrongWay();
  RespawnWatch(*race);
}

void TROVA_Statistics::PassNodes() {
  const size_t n = path.size();
  const Transform* look = target.get();
  if (n == 0 || !look) return;
  if (currentNodeNumber < 0 || static_cast<size_t>(currentNodeNumber) >= n) currentNodeNumber = 0;
  const size_t k = static_cast<size_t>(currentNodeNumber);
  // The next node to pass, or one just after it when the look-ahead point is already beyond it
  // (a racer starting close behind the line has its point past node 0 from the first frame):
  // nodes within a look-ahead's length of the next one are looked at too, nearest first.
  const Vector3 at = look->position();
  size_t passed = n;
  float along = 0;
  // The distance is summed along the path from node k. With nodes 12 m apart it reads 0, 12, 24,
  // then 36, so three nodes are tested and the fourth ends the search.
  for (size_t m = 0; m < n && along <= 30.0f; ++m) {
    const size_t j = (k + m) % n;
    const Transform* node = path[j].get();
    if (j == 0 && m > 0) break;  // never past the line in one go
    if (node && Vector3::Distance(at, node->position()) <= registerDistance) {
      passed = j;
      break;
    }
    const Transform* next = path[(j + 1) % n].get();
    if (node && next) along += Vector3::Distance(node->position(), next->position());
  }
  if (passed < n) {
    // Nodes jumped over are marked as well: with k = 3 and passed = 5, nodes 3, 4 and 5 are set
    // and node 6 comes next.
    for (size_t j = k;; j = (j + 1) % n) {
      passednodes[j] = true;
      if (j == passed) break;
    }
    currentNodeNumber = static_cast<int>(passed) + 1;
    // This is the node before the one just reached: node 4 after reaching node 5, and the path's
    // last after reaching node 0.
    lastPassedNode = path[(passed + n - 1) % n].get();
  }
  // Nodes are passed in path order, so the last one's flag answers for the whole lap.
  passedAllNodes = passednodes[n - 1];
  if (static_cast<size_t>(currentNodeNumber) >= n) currentNodeNumber = 0;
}

void TROVA_Statistics::Timers(TROVA_RaceManager& race) {
  if (race.raceStarted && !knockedOut && !finishedRace) {
    const float dt = Time::deltaTime();
    if (race.timerType == TimerType::CountUp) {
      lapTimeCounter += dt;
    } else {
      lapTimeCounter -= dt;
      if (lapTimeCounter <= 0) {
        if (race._raceType == RaceType::Checkpoints) {
          lapTimeCounter = 0;  // the clock stops at its end
          // Stops this racer's clocks from the next frame on, so the knockout is not reported
          // again from here.
          knockedOut = true;
          race.KnockoutRacer(*this);
        } else if (race._raceType == RaceType::Drift) {
          lapTimeCounter = 0;
          FinishRace();
        }
      }
    }
    totalTimeCounter += dt;
  }
  currentLapTime = TROVA_RaceManager::FormatTime(lapTimeCounter);
  totalRaceTime = TROVA_RaceManager::FormatTime(totalTimeCounter);
}

void TROVA_Statistics::WrongWay() {
  // Judged on the timer as the previous frame left it, so the flag rises one frame after a full
  // second is reached and likewise falls one frame late.
  goingWrongway = wrongwayTimer >= 1;
  const Transform* look = target.get();
  const RigidBody* body = GetComponent<RigidBody>();
  if (!look || !body) {
    wrongwayTimer = 0;
    return;
  }
  const float apart = std::fabs(look->eulerAngles().y - transform()->eulerAngles().y);
  // The plain difference of two headings needs an upper limit too: 350 and 10 give 340, really
  // only 20 degrees apart, while 350 and 170 give 180 and count. Below a speed of 5 a turned
  // vehicle is not counted.
  if (apart >= 120 && apart <= 230 && body->velocity().magnitude() >= 5) {
    wrongwayTimer += Time::deltaTime();
  } else {
    wrongwayTimer = 0;
  }
}

void TROVA_Statistics::RespawnWatch(TROVA_RaceManager& race) {
  if (finishedRace && knockedOut) return;
  const float roll = transform()->localEulerAngles().z;
  // A roll of 350 is a lean of 10 degrees and resets the timer; 180, on the roof, lets it run. The
  // state must hold for 5 seconds without a break. Wrong-way driving has already lasted about a
  // second when its flag rises, so that respawn comes after about six.
  if ((roll > 80 && roll < 280) || (race.forceWrongwayRespawn && goingWrongway)) {
    reviveTimer += Time::deltaTime();
    if (reviveTimer >= 5) {
      race.RespawnRacer(*gameObject(), lastPassedNode.get(), 3);
      reviveTimer = 0;
    }
  } else {
    reviveTimer = 0;
  }
}

void TROVA_Statistics::OnTriggerEnter(Collider& other) {
  const GameObject* g = other.gameObject();
  if ((g->CompareTag("FinishLine") || g->CompareTag("Finish")) && passedAllNodes) NewLap();
  if (const auto* c = g->GetComponent<TROVA_Checkpoint>()) {
    for (size_t k = 0; k < checkpoints.size(); ++k) {
      // A checkpoint counts once a lap, as NewLap clears these flags.
      if (checkpoints[k].get() != c->transform() || passedcheckpoints[k]) continue;
      passedcheckpoints[k] = true;
      RegisterCheckpoint(c->checkpointType, c->timeToAdd);
    }
  }
}

void TROVA_Statistics::NewLap() {
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (finishedRace || knockedOut || !race) return;
  const bool countUp = race->timerType == TimerType::CountUp;
  // A count-down race's lap timer holds the time left: the lap's own length is the race timer's.
  lastLapDriven = countUp ? lapTimeCounter : totalTimeCounter - lapStartTotal_;
  prevLapTime = TROVA_RaceManager::FormatTime(lastLapDriven);
  prevLapCounter = lastLapDriven;
  // Needs lastLapDriven, set above, and must come before the lap clock restarts.
  CheckForBestTime();
  std::fill(passednodes.begin(), passednodes.end(), false);
  std::fill(passedcheckpoints.begin(), passedcheckpoints.end(), false);
  passedAllNodes = false;  // at once: a second crossing before the next frame counts nothing
  ++lap;
  if (!infiniteLaps) {
    // The count is already raised here. With totalLaps = 3, the second crossing makes lap 3 and
    // announces the final lap; the third makes it 4 and finishes the race.
    if (lap == race->totalLaps && race->showRaceInfoMessages && IsPlayer()) Info("Final Lap!", 2);
    if (lap > race->totalLaps) FinishRace();
  }
  if (countUp) lapTimeCounter = 0;
  // Marks where the next lap begins on the race timer: a lap begun at 50 s and ended at 95 s lasts
  // 45 s.
  lapStartTotal_ = totalTimeCounter;
  if (race->_raceType == RaceType::LapKnockout) {
    TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
    if (ranks) {
      ranks->RankNow();
      // The ranks were just refreshed, so this is the last but one still racing: with 6 racers,
      // the one ranked 5th crosses and the 6th is knocked out.
      if (rank == ranks->currentRacers - 1)
        if (TROVA_Statistics* last = race->GetLastPlace(); last && last != this) race->KnockoutRacer(*last);
    }
  }
}

void TROVA_Statistics::CheckForBestTime() {
  const float lapTime = lastLapDriven;
  // Zero stands for no lap driven yet, so the first lap is the best whatever its length.
  if (bestLapCounter == 0) {
    bestLapCounter = lapTime;
    bestLapTime = TROVA_RaceManager::FormatTime(lapTime);
    GhostVehicleLogic(true, false);
  } else if (bestLapCounter > lapTime) {
    bestLapCounter = lapTime;
    bestLapTime = TROVA_RaceManager::FormatTime(lapTime);
    GhostVehicleLogic(false, true);
  } else {
    // A lap as fast as the best (to the last bit) is not a better one, but its ghost follows all
    // the same: otherwise the recording would run on into the next lap.
    GhostVehicleLogic(false, false);
  }
  // What follows is the stored record, kept per scene and for the player only; the best lap above
  // belongs to this race and to each racer.
  if (!IsPlayer()) return;
  const std::string& sceneName = gameObject()->scene()->name();
  const std::string timeKey = PrefKeys::BestTime(sceneName), floatKey = PrefKeys::BestTimeFloat(sceneName);
  if (!PlayerPrefs::HasKey(floatKey)) {
    PlayerPrefs::SetString(timeKey, TROVA_RaceManager::FormatTime(lapTime));
    PlayerPrefs::SetFloat(floatKey, std::fabs(lapTime));
    Info("New best time!", 2);
  }
  // After a first record was written above, the stored time equals this lap, so the message is not
  // shown twice.
  if (PlayerPrefs::GetFloat(floatKey) > lapTime) {
    PlayerPrefs::SetString(timeKey, TROVA_RaceManager::FormatTime(lapTime));
    PlayerPrefs::SetFloat(floatKey, std::fabs(lapTime));
    Info("New best time!", 2);
  }
}

// Called at the end of each counted lap with at most one flag set. With neither, or when the ghost
// already holds a faster lap, the cached lap is used again.
void TROVA_Statistics::GhostVehicleLogic(bool firstLap, bool beatLastLap) {
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  auto* ghost = GetComponent<TROVA_GhostVehicle>();
  if (!race || !race->enableGhostVehicle || !ghost) return;
  // A lap kept from an earlier game (the ghost's file) counts as the best so far.
  if ((firstLap || beatLastLap) && !ghost->HasFasterLap(lastLapDriven)) {
    ghost->KeepBestLap(lastLapDriven);
  } else {
    ghost->UseCachedValues();
  }
  // The lap to show has been chosen by now; the values are cleared only after the ghost has been
  // created, ready for the next lap.
  race->CreateGhostVehicle(*gameObject());
  ghost->ClearValues();
}

void TROVA_Statistics::RegisterCheckpoint(TROVA_Checkpoint::CheckpointType type, float timeAdd) {
  if (finishedRace || knockedOut) return;
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  TROVA_SoundManager* sound = TROVA_SoundManager::instance.get();
  if (type == TROVA_Checkpoint::CheckpointType::TimeCheckpoint) {
    ++checkpoint;
    // With 12.5 s left and timeAdd = 10, the racer goes on with 22.5 s.
    lapTimeCounter += timeAdd;
    if (IsPlayer()) {
      if (sound) sound->PlayDefaultSound(sound->defaultSounds.checkpointSound);
      Info("+ " + TROVA_RaceManager::FormatTime(timeAdd), 1);
    }
  } else if (race && race->_raceType == RaceType::SpeedTrap) {
    const RaceVehicle* v = GetComponent<RaceVehicle>();
    const float speed = v ? v->currentSpeed : 0.0f;
    // A running sum, not a maximum: passing traps at 80 and 95 gives 175, and later laps add to
    // it.
    speedRecord += speed;
    if (IsPlayer()) {
      if (sound) sound->PlayDefaultSound(sound->defaultSounds.speedTrapSound);
      Info("+ " + ToString(speed, "F0") + " mph", 1);
    }
  }
}

void TROVA_Statistics::FinishRace() {
  if (finishedRace) return;
  // Set before the calls below, so that a second call returns at once and the finish is handled a
  // single time.
  finishedRace = true;
  finishTime = totalTimeCounter;
  // A drift running at the finish counts towards the medal the race is about to give.
  if (auto* drift = GetComponent<TROVA_DriftPointController>()) drift->BankFinalDrift();
  // Positions as they stand at the line, not as they stood at the last rank update.
  if (TROVA_RankManager* ranks = TROVA_RankManager::instance.get()) ranks->RankNow();
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (!race) return;
  // Passes on the rank that RankNow has just refreshed, so this must stay below it.
  if (IsPlayer()) race->EndRace(rank);
  if (race->continueAfterFinish) {
    AIMode();
  } else {
    race->DisableRacerInput(*gameObject());
  }
}

// Hands the vehicle to the AI. The player's input is switched off first so the two don't drive
// together; an existing driver is reused, and a newly added one is remembered for the next switch.
void TROVA_Statistics::AIMode() {
  if (Component* input = playerInput.get()) input->SetEnabled(false);
  if (Component* ai = aiDriver.get()) {
    ai->SetEnabled(true);
  } else if (TROVA_RaceManager* race = TROVA_RaceManager::instance.get()) {
    aiDriver = race->AddAiDriver(*gameObject());
  }
}

// The reverse of AIMode, with the same reuse: input is added only when the racer has none yet.
void TROVA_Statistics::PlayerMode() {
  if (Component* ai = aiDriver.get()) ai->SetEnabled(false);
  if (Component* input = playerInput.get()) {
    input->SetEnabled(true);
  } else if (TROVA_RaceManager* race = TROVA_RaceManager::instance.get()) {
    playerInput = race->AddPlayerInput(*gameObject());
  }
}

// Shows a message if the race allows them and a race UI exists. It does not check whose message it
// is: callers test IsPlayer first, or the other racers' events would appear on the player's
// screen.
void TROVA_Statistics::Info(const std::string& text, float seconds) {
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (!race || !race->showRaceInfoMessages) return;
  if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get()) ui->ShowRaceInfo(text, seconds, Color::white());
}

}  // namespace CVLN
