#pragma once
// A racer's scorecard: one TROVA_Statistics on every racer, player or AI. It counts laps at the
// finish line, times laps and the race (counting down in count-down races), keeps the best lap
// (for the player also across runs, per scene, under "BestTime" / "BestTimeFloat" + the scene's
// name), registers checkpoints and speed traps, watches for wrong-way driving and for a racer on
// its roof, finishes the racer's race and hands a finished player to AI control. Race-wide rules
// (knock-outs, elimination, the end, the reward) are the race manager's; positions are the rank
// manager's.
//
// Each frame, in order: route nodes passed by the look-ahead point (the progress tracker's
// target) within registerDistance (the next node, or one of those just after it when the point
// is already beyond it, never past the line); the timers (from the start until the racer finishes or is
// knocked out); the wrong-way watch (the look-ahead point's heading against the racer's, 120-230
// degrees apart at 5 m/s or more for a second); the respawn watch (on its roof, or wrong way when
// the race forces it, for 5 s).
//
// A lap counts when the racer enters a trigger tagged "FinishLine" or "Finish" after its
// look-ahead point passed the last route node; the node flags clear at once, so a crossing counts
// once, whichever way and however often the racer crosses. Times in seconds.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "racing/race_markers.h"

namespace CVLN {

class TROVA_RaceManager;

struct RacerDetails {
  std::string racerName;
  std::string vehicleName;  // set on the vehicle template
};

class TROVA_Statistics : public engine::Component {
 public:
  RacerDetails racerDetails;
  int rank = 0;
  int lap = 0;         // 1 after set-up
  int checkpoint = 0;  // time checkpoints passed in the whole race
  std::string currentLapTime, prevLapTime, totalRaceTime, bestLapTime;
  float lapTimeCounter = 0;    // counts down in count-down races
  float totalTimeCounter = 0;
  float prevLapCounter = 0;
  float bestLapCounter = 0;    // 0: none yet
  float registerDistance = 10; // m
  float reviveTimer = 0;
  float wrongwayTimer = 0;
  engine::Handle<engine::Transform> lastPassedNode;
  engine::Handle<engine::Transform> target;  // the progress tracker's look-ahead point
  int currentNodeNumber = 0;
  std::vector<engine::Handle<engine::Transform>> path;
  std::vector<bool> passednodes;
  std::vector<engine::Handle<engine::Transform>> checkpoints;
  std::vector<bool> passedcheckpoints;
  bool finishedRace = false;
  bool knockedOut = false;
  bool goingWrongway = false;
  bool passedAllNodes = false;
  bool infiniteLaps = false;
  float speedRecord = 0;  // the sum of the speeds at the speed traps

  // ---- our additions ----
  // Who drives this racer: its player input (the player only) and its AI driver, either of
  // which may be missing; AIMode and PlayerMode switch between them.
  engine::Handle<engine::Component> playerInput, aiDriver;
  // The template the racer was made from (its ghost is another copy of it).
  std::shared_ptr<const engine::Template> vehicleTemplate;
  // Seconds of the lap just completed as driven (a count-down race's lap timer holds the time
  // left, not the lap's length).
  float lastLapDriven = 0;
  // The race timer when the racer crossed the line for the last time (s); -1 until it finished.
  // A racer whose input a replay took over counts as finished but was never timed at the line.
  float finishTime = -1;

  void NewLap();
  void FinishRace();
  void RegisterCheckpoint(TROVA_Checkpoint::CheckpointType type, float timeAdd);
  void AIMode();
  void PlayerMode();
  void CheckForBestTime();
  void GhostVehicleLogic(bool firstLap, bool beatLastLap);
  bool IsPlayer() const;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void PassNodes();
  void Timers(TROVA_RaceManager& race);
  void WrongWay();
  void RespawnWatch(TROVA_RaceManager& race);
  void Info(const std::string& text, float seconds);

  float lapStartTotal_ = 0;  // the race timer when the running lap began
};

}  // namespace CVLN
