#pragma once
// The race: one TROVA_RaceManager per race scene runs one circuit race. It applies the race
// type's rules, places the player's vehicle and the AI opponents on the grid, names them, counts
// down "3", "2", "1", "GO!", starts the race, knocks racers out, ends the race, pays the reward,
// pauses and resumes, puts crashed racers back on the track and makes the ghost of a time trial.
// Everything else in the race reads its state.
//
// Every racer it spawns carries the race vehicle, a TROVA_Statistics and a TROVA_ProgressTracker;
// the player's carries the tag "Player" and its input, each AI racer the race AI
// (TROVA_OpponentControl). A racer put on the layer "IgnoreCollision" (respawn, knock-out, ghost)
// passes through the others.
//
// Lifecycle: Awake loads the stored race set-up (with loadRacePreferences); Start adjusts the
// set-up to the race type, sets up the route, spawns and names the racers and starts the
// countdown (or waits for the starting grid's start control). States:
//   StartingGrid -> Racing (countdown begins, or a time trial's vehicle is set up)
//   Racing <-> Paused (pause toggle; a pause resumes to the state it was taken from)
//   Racing -> KnockedOut (the player is out) | Complete (3 s after the player finishes)
//   any -> Replay (automatic replay)
// Times in seconds (game time unless said), coins whole numbers.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "engine/render/material.h"
#include "racing/ai_difficulty.h"
#include "racing/race_host.h"

namespace CVLN {

class TROVA_GhostVehicle;
class TROVA_Statistics;
class TROVA_WaypointCircuit;
class RaceVehicle;

struct TROVA_RaceRewards {
  int currency = 0;
};

class TROVA_RaceManager : public RaceHost {
 public:
  enum class RaceType { Circuit = 0, LapKnockout = 1, TimeTrial = 2, SpeedTrap = 3, Checkpoints = 4, Elimination = 5, Drift = 6 };
  enum class RaceState { StartingGrid = 0, Racing = 1, Paused = 2, Complete = 3, KnockedOut = 4, Replay = 5 };
  enum class PlayerSpawnPosition { Randomized = 0, Selected = 1 };
  enum class TimerType { CountUp = 0, CountDown = 1 };
  enum class AISpawnType { Randomized = 0, Order = 1 };

  static inline engine::SceneInstance<TROVA_RaceManager> instance;

  AiDifficulty aiDifficulty = AiDifficulty::Custom;
  RaceType _raceType = RaceType::Circuit;
  RaceState _raceState = RaceState::StartingGrid;
  PlayerSpawnPosition _playerSpawnPosition = PlayerSpawnPosition::Randomized;
  AISpawnType _aiSpawnType = AISpawnType::Randomized;
  TimerType timerType = TimerType::CountUp;
  int totalLaps = 3;
  int totalRacers = 4;       // the player included
  int playerStartRank = 4;   // the player's grid slot, 1-based
  int countdownFrom = 3;
  int currentCountdownTime = 0;
  float raceDistance = 0;    // m, one lap
  float countdownDelay = 3;
  float countdownTimer = 1;
  float initialCheckpointTime = 10;
  float driftTimeLimit = 60;
  float eliminationTime = 30;
  float eliminationCounter = 0;
  float ghostAlpha = 0.3f;
  float goldDriftPoints = 10000, silverDriftPoints = 5000, bronzeDriftPoints = 1000;
  engine::Handle<engine::Transform> pathContainer;
  engine::Handle<engine::Transform> spawnpointContainer;
  engine::Handle<engine::Transform> checkpointContainer;
  engine::Handle<engine::Transform> timeTrialStartPoint;
  std::shared_ptr<const engine::Template> playerCar;
  std::shared_ptr<const engine::Template> playerPointer, opponentPointer;
  std::shared_ptr<const engine::Template> racerName;
  engine::Handle<engine::GameObject> activeGhostCar;
  std::vector<std::shared_ptr<const engine::Template>> opponentCars;
  std::vector<engine::Handle<engine::Transform>> spawnpoints;
  std::vector<TROVA_RaceRewards> raceRewards;  // index = finishing position - 1
  std::vector<std::string> opponentNamesList;  // AI names not yet given out
  std::vector<engine::Handle<TROVA_Statistics>> eliminationList;
  std::optional<std::string> opponentNames;    // the "RacerNames" text
  std::string playerName = "You";
  // The ghost's look: see-through with ghostAlpha (our renderer's transparent materials stand for
  // the "Transparent/Diffuse" shader), or ghostMaterial everywhere with useGhostMaterial.
  std::string ghostShader;
  std::shared_ptr<engine::Material> ghostMaterial;
  bool startCountdown = false;
  bool continueAfterFinish = true;
  bool showRacerNames = true;
  bool showRacerPointers = true;
  bool showRaceInfoMessages = true;
  bool forceWrongwayRespawn = false;
  bool raceStarted = false;
  bool raceCompleted = false;
  bool loadRacePreferences = false;
  bool allowDuplicateRacers = false;
  bool assignAiRacerNames = true;
  bool assignPlayerName = true;
  bool enableGhostVehicle = true;
  bool useGhostMaterial = false;
  bool enableReplay = true;
  bool autoStartReplay = false;
  bool showStartingGrid = false;
  bool timeTrialAutoDrive = true;
  bool timeLimit = false;

  // ---- our additions ----
  // The player's input component, made by the scene (the race's player input for a person, the
  // AI for a demo run); none: the player's racer has no input of its own.
  std::function<engine::Component*(engine::GameObject& racer)> addPlayerInput;
  // The AI driver of a racer; none: the race AI (TROVA_OpponentControl). A bench or test may
  // race the plain lap driver instead (AddLapDriver).
  std::function<engine::Component*(engine::GameObject& racer)> addAiDriver;
  // Lap drivers' pace: each drives at its difficulty's pace times a factor drawn from
  // 1 - aiPaceVariety .. 1, so the order is not fixed by the grid.
  float aiPaceVariety = 0.08f;
  // The route as a centre line for lap drivers, every this many metres.
  float aiLineSpacing = 2;
  // A racer a lap driver cannot get moving (at most aiStuckSpeed, in its speed unit) for
  // aiStuckTime seconds is put back on the track (the race AI reverses out and asks for it itself).
  float aiStuckSpeed = 3, aiStuckTime = 10;
  // A respawn's slot taken by another racer: the next nodes along the route are tried, this many.
  int respawnNodesTried = 6;
  // A time trial's best lap is kept on disk per circuit and vehicle (racing/ghost_file.h), in
  // ghostFolder (empty: the user's data folder), so its ghost drives again in a later game.
  bool keepGhostLaps = true;
  std::filesystem::path ghostFolder;

  // ---- called by the statistics ----
  void EndRace(int rank);
  void KnockoutRacer(TROVA_Statistics& racer);
  TROVA_Statistics* GetLastPlace() const;
  // Puts the racer back at `node` (raised 0.1 m, turned as it), or at the first of the nodes after
  // it along the route where it would stand inside no other racer.
  void RespawnRacer(engine::GameObject& racer, const engine::Transform* node, float ignoreCollisionTime);
  void DisableRacerInput(engine::GameObject& racer);
  void CreateGhostVehicle(engine::GameObject& racer);
  // "{0:00}:{1:00}:{2:00}" of minutes, seconds and hundredths: 95.5 s is "01:35:50".
  static std::string FormatTime(float time);
  // ---- called by the HUD and controls ----
  void PauseRace();
  // Starts the countdown routine after `delay` s; a second call while it runs or after it ran
  // does nothing.
  void Countdown(float delay);
  void SwitchRaceState(RaceState state);
  // ---- the race's parts ----
  void StartRace();
  void UpdateEliminationList();
  void TimeTrialStart();  // the first crossing of a time trial's start line
  // The replay of the race, when one was recorded, playing behind the results.
  void StartAutoReplay();
  // The racer's AI driver (switched on), added when it has none.
  engine::Component* AddAiDriver(engine::GameObject& racer);
  // A plain lap driver on the route's centre line at the race's difficulty's pace (the player's
  // racer at full pace), for benches and tests that race it instead of the race AI.
  engine::Component* AddLapDriver(engine::GameObject& racer);
  engine::Component* AddPlayerInput(engine::GameObject& racer);
  TROVA_WaypointCircuit* route() const;
  // The racers spawned, in grid order.
  const std::vector<engine::Handle<TROVA_Statistics>>& racers() const { return racers_; }
  TROVA_Statistics* player() const;
  // What the player earned at the finish: coins paid (0 when nothing was due), and whether the
  // reward was paid.
  int rewardPaid() const { return rewardPaid_; }
  bool IsDriftRace() const override { return _raceType == RaceType::Drift; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void AdjustForRaceType();
  void SetUpRoute();
  void SpawnRacers();
  void ClampToGrid();
  engine::GameObject* SpawnRacer(const std::shared_ptr<const engine::Template>& t, const engine::Transform& at, bool player);
  void ApplyRacerPreferences();
  void SetUpGhostRecorder(TROVA_GhostVehicle& recorder);
  void LoadRacerNames();
  void PayReward(int position);
  void CountdownStep();
  void RestoreLayers();
  void FreeStuckLapDrivers();
  engine::Routine CountdownRoutine(float delay);
  engine::Routine ShowStartingGrid();
  const engine::Transform* FreeRespawnNode(const engine::GameObject& racer, const engine::Transform* node) const;
  engine::Routine EndRaceRoutine();
  engine::Routine ClearCountdownText(float after);
  nlohmann::json ReportFigures() const;
  void Info(const std::string& text, float seconds);

  std::vector<engine::Handle<TROVA_Statistics>> racers_;
  std::vector<engine::Handle<TROVA_Statistics>> knockedOut_;  // each racer is knocked out once
  std::vector<engine::Vector3> aiLine_;  // the route as the AI's centre line
  // Racers passing through the others after a respawn: each descendant's own layer, kept until
  // `until` (game time).
  struct Held {
    engine::Handle<engine::GameObject> racer;
    std::vector<std::pair<engine::Handle<engine::GameObject>, int>> layers;
    double until = 0;
  };
  std::vector<Held> held_;
  std::vector<std::pair<engine::Handle<TROVA_Statistics>, float>> stuck_;  // seconds slow, per racer
  RaceState pausedFrom_ = RaceState::Racing;
  bool countdownRequested_ = false;
  bool rewardDone_ = false;
  int rewardPaid_ = 0;
  int coinsBefore_ = 0;
  int playerFinishRank_ = 0;
  mutable nlohmann::json lastReport_;
};

}  // namespace CVLN
