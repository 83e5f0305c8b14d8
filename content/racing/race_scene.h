#pragma once
// The race scenes: a circuit from the art library with everything a race reads off it — the route
// (a node every dozen metres of the centre line), the starting grid behind the line, the finish
// line, time checkpoints and speed traps, nitro triggers, brake zones before the tight bends and
// cinematic viewpoints — and the race itself: the race manager with its replay, the rank manager,
// the sound manager, the race HUD, the player's controls and the race's cameras.
//
//   scene 6 "RaceSetup": the set-up screen (name, race type, laps, opponents, difficulty, bus,
//     stored in the race keys) over the proving circuit; "START RACE" builds the race from what
//     is stored. A custom race pays no reward and restarts for free.
//   scene 7 "CircuitRace": the race the garage's entry fee leads to — six racers, three laps of the
//     valley circuit, the AI's difficulty by the fee's level ("mullevel"), the podium paid by it;
//     the starting grid waits for its start control (not with --autopilot).
#include <functional>
#include <string>
#include <vector>

#include "content/art/circuit.h"
#include "content/racing/race_circuit.h"
#include "engine/core/scene.h"
#include "racing/race_manager.h"

namespace content {

struct RaceSceneSetup {
  const art::CircuitLayout* layout = nullptr;  // the circuit (null: the proving circuit)
  std::vector<FarScenery> far;                 // its horizon (empty: a ring of hills)
  std::string playerVehicle = "PlayerVehicles/PlayerCar1";
  std::vector<std::string> opponents;          // race templates; empty: the seven buses
  CVLN::TROVA_RaceManager::RaceType raceType = CVLN::TROVA_RaceManager::RaceType::Circuit;
  int laps = 3;
  int racers = 4;
  CVLN::AiDifficulty difficulty = CVLN::AiDifficulty::Meduim;
  bool randomGrid = true;   // the player's slot is drawn (never the last); else playerStartRank
  int playerStartRank = 4;
  bool loadRacePreferences = false;
  bool paysRewards = true;            // the podium pays by "mullevel"
  bool restartCostsEntryFee = true;
  bool autopilot = false;             // the AI drives the player's racer too (demos, --autopilot)
  bool lapDrivers = false;            // the plain lap driver races for the AI (benches)
  bool waitForStart = false;          // the race wakes when something activates it (scene 6's start)
  bool startingGrid = false;          // the grid panel shows and its start control begins the countdown
  float countdownDelay = 3;
  float initialCheckpointTime = 20;   // s on the clock at the start of a checkpoint race
  float checkpointTime = 10;          // s each time checkpoint adds
  float checkpointSpacing = 150;      // m between time checkpoints
  float eliminationTime = 30;
  bool driftTimeLimit = true;
  float driftTime = 60;
  int gridSlots = 8;
  // Called on the race manager before the scene wakes (tests set their own values here).
  std::function<void(CVLN::TROVA_RaceManager&)> configure;
};

// What the builder made that others may want.
struct RaceSceneParts {
  engine::GameObject* race = nullptr;  // holds the race's managers; inactive with waitForStart
  CVLN::TROVA_RaceManager* manager = nullptr;
  art::CircuitPath path;               // the circuit's centre line
};

RaceSceneParts BuildRaceScene(engine::Scene& scene, const RaceSceneSetup& setup);
void BuildRaceSetupScene(engine::Scene& scene);
void BuildCircuitRaceScene(engine::Scene& scene);
// The race template of catalogue bus `index` (0-6), 7 the motorbike; out of range: the first bus.
std::string RaceVehicleForBus(int index);
// The templates the race scenes give the minimap markers and the racers' name tags.
void RegisterRaceMarkers();

}  // namespace content
