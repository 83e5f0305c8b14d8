// The race manager's set-up: the stored set-up, the race type's adjustments, the route, the grid,
// the racers and their names.
#include "racing/race_manager.h"

#include <algorithm>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/run_report.h"
#include "player_data/pref_keys.h"
#include "racing/camera_manager.h"
#include "racing/drift_point_controller.h"
#include "racing/ghost_file.h"
#include "racing/ghost_vehicle.h"
#include "racing/lap_driver.h"
#include "racing/opponent_control.h"
#include "racing/progress_tracker.h"
#include "racing/race_markers.h"
#include "racing/race_ui.h"
#include "racing/race_setup.h"
#include "racing/race_vehicle.h"
#include "racing/rank_manager.h"
#include "racing/sound_manager.h"
#include "racing/statistics.h"
#include "racing/waypoint_arrow.h"
#include "racing/waypoint_circuit.h"

using namespace engine;

namespace CVLN {

// The coins are read before the early return, so they are noted whether or not preferences load.
// Loading happens here because Start then applies the race type's rules on top of the loaded
// values.
void TROVA_RaceManager::Awake() {
  coinsBefore_ = PlayerPrefs::GetInt(PrefKeys::Currency);
  if (!loadRacePreferences) return;
  if (const TROVA_DataLoader* loader = FindObjectOfType<TROVA_DataLoader>()) {
    loader->LoadRacePreferences(*this);
  } else {
    Debug::LogWarning("Add a DataLoader component to your scene to load race preferences!");
  }
}

void TROVA_RaceManager::OnEnable() {
  instance.Claim(*this);
  RaceHost::OnEnable();
  // The callback captures this object, so OnDisable has to remove it again under the same name.
  RunReport::AddFigures("race", [this] { return ReportFigures(); });
}

void TROVA_RaceManager::OnDisable() {
  RunReport::RemoveFigures("race");
  RaceHost::OnDisable();
  instance.Release(*this);
}

// The order matters: the race type may change the racer count, laps and starting grid that
// SpawnRacers reads, and the route's nodes are turned and its length known before a racer exists.
void TROVA_RaceManager::Start() {
  AdjustForRaceType();
  SetUpRoute();
  SpawnRacers();
}

void TROVA_RaceManager::AdjustForRaceType() {
  TROVA_SoundManager* sound = TROVA_SoundManager::instance.get();
  switch (_raceType) {
    case RaceType::Circuit:
      timerType = TimerType::CountUp;
      break;
    case RaceType::LapKnockout:
      // A knock-out needs someone to lose to, so at least two racers are asked for; ClampToGrid
      // may still lower that when the grid is shorter.
      totalRacers = std::max(totalRacers, 2);
      timerType = TimerType::CountUp;
      totalLaps = totalRacers - 1;  // again once the grid has clamped the racers
      break;
    case RaceType::TimeTrial:
      enableReplay = false;
      showStartingGrid = false;
      timerType = TimerType::CountUp;
      totalRacers = 1;
      if (sound && sound->musicStart == TROVA_SoundManager::MusicStart::BeforeCountdown)
        sound->musicStart = TROVA_SoundManager::MusicStart::AfterCountdown;
      break;
    case RaceType::SpeedTrap:
      break;
    case RaceType::Checkpoints:
      timerType = TimerType::CountDown;
      break;
    case RaceType::Elimination:
      totalRacers = std::max(totalRacers, 2);
      timerType = TimerType::CountDown;
      eliminationCounter = eliminationTime;
      break;
    case RaceType::Drift:
      totalRacers = 1;
      showStartingGrid = false;
      timerType = timeLimit ? TimerType::CountDown : TimerType::CountUp;
      break;
  }
}

TROVA_WaypointCircuit* TROVA_RaceManager::route() const {
  const Transform* container = pathContainer.get();
  return container ? container->gameObject()->GetComponent<TROVA_WaypointCircuit>() : nullptr;
}

void TROVA_RaceManager::SetUpRoute() {
  const Transform* container = pathContainer.get();
  if (!container) return;
  const std::vector<Transform*> nodes = DescendantsOf(*container);
  for (size_t k = 0; k < nodes.size(); ++k) {
    // The modulo makes the last node face the first, closing the lap. Nodes at the same position,
    // or a single node, give a zero vector with no direction, so their rotation is left alone.
    const Vector3 to = nodes[(k + 1) % nodes.size()]->position() - nodes[k]->position();
    if (to.sqrMagnitude() > 0) nodes[k]->SetRotation(Quaternion::LookRotation(to));
  }
  // The last entry of distances is taken as the length of a lap; without a circuit or entries,
  // raceDistance keeps its set value.
  if (TROVA_WaypointCircuit* r = route(); r && !r->distances.empty()) raceDistance = r->distances.back();
}

// Fits the set-up to the spawn points, so these must be collected first. With 8 racers, player
// rank 7 and 6 slots it leaves 6 racers and rank 6, and a knock-out then runs 5 laps.
void TROVA_RaceManager::ClampToGrid() {
  const int slots = static_cast<int>(spawnpoints.size());
  totalRacers = slots < totalRacers ? slots : std::max(totalRacers, 1);
  playerStartRank = playerStartRank > totalRacers ? totalRacers : std::max(playerStartRank, 1);
  // A knock-out race loses one racer a lap: its laps follow the racers who actually start.
  if (_raceType == RaceType::LapKnockout) totalLaps = totalRacers - 1;
  totalLaps = std::clamp(totalLaps, 1, 1000);
}

void TROVA_RaceManager::SpawnRacers() {
  if (!playerCar) {
    Debug::LogError("Please add a player vehicle!");
    return;
  }
  spawnpoints.clear();
  if (const Transform* container = spawnpointContainer.get())
    for (Transform* t : DescendantsOf(*container)) spawnpoints.emplace_back(t);
  ClampToGrid();
  if (_playerSpawnPosition == PlayerSpawnPosition::Randomized) playerStartRank = totalRacers > 1 ? Random::Range(1, totalRacers) : 1;
  // Too few opponent vehicles to fill the grid: draw at random and keep each one in the list, so
  // that it can be used again. With 6 racers and 3 vehicles, 5 places are filled from those 3.
  if (static_cast<int>(opponentCars.size()) < totalRacers - 1) {
    _aiSpawnType = AISpawnType::Randomized;
    allowDuplicateRacers = true;
  }
  for (int i = 0; i < totalRacers && i < static_cast<int>(spawnpoints.size()); ++i) {
    const Transform* slot = spawnpoints[static_cast<size_t>(i)].get();
    if (!slot) continue;
    // The loop counts slots from 0, while playerStartRank counts from 1.
    if (i == playerStartRank - 1) {
      // A time trial uses its own start point if the scene has one, otherwise the grid slot.
      const Transform* at = _raceType == RaceType::TimeTrial && timeTrialStartPoint ? timeTrialStartPoint.get() : slot;
      GameObject* player = SpawnRacer(playerCar, *at, true);
      if (_raceType == RaceType::TimeTrial) {
        player->AddComponent<TROVA_TimeTrialConfig>();
        if (enableGhostVehicle) SetUpGhostRecorder(*player->AddComponent<TROVA_GhostVehicle>());
      }
      // A vehicle whose template already carries the controller must not get a second one.
      if (_raceType == RaceType::Drift && !player->GetComponent<TROVA_DriftPointController>()) player->AddComponent<TROVA_DriftPointController>();
      continue;
    }
    if (opponentCars.empty()) continue;
    size_t pick = 0;
    if (_aiSpawnType == AISpawnType::Randomized) pick = static_cast<size_t>(Random::Range(0, static_cast<int>(opponentCars.size())));
    // This shared pointer keeps the template alive after the erase below drops it from the list.
    const std::shared_ptr<const Template> t = opponentCars[pick];
    // In order mode the pick stays 0, so erasing the front moves the next vehicle up. In random
    // mode erasing prevents repeats. Either way opponentCars is used up as the grid fills.
    if (_aiSpawnType == AISpawnType::Order || !allowDuplicateRacers) opponentCars.erase(opponentCars.begin() + static_cast<std::ptrdiff_t>(pick));
    if (t) SpawnRacer(t, *slot, false);
  }
  // The standings are refreshed only after the loop, when the racers are all in place.
  if (TROVA_RankManager* ranks = TROVA_RankManager::instance.get()) ranks->RefreshRacerCount();
  if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get()) ui->RefreshInRaceStandings();
  ApplyRacerPreferences();
  if (showStartingGrid) {
    // The starting grid's start control begins the countdown.
    StartCoroutine(ShowStartingGrid());
    return;
  }
  Countdown(countdownDelay);
}

// The camera manager is looked up after the wait rather than before it, so the coroutine holds no
// pointer across the 4.2 seconds.
Routine TROVA_RaceManager::ShowStartingGrid() {
  co_await WaitForSeconds(4.2f);
  if (TROVA_CameraManager* cameras = TROVA_CameraManager::instance.get()) cameras->ActivateStartingGridCamera();
}

GameObject* TROVA_RaceManager::SpawnRacer(const std::shared_ptr<const Template>& t, const Transform& at, bool isPlayer) {
  GameObject* racer = Instantiate(*t, at.position(), at.rotation());
  auto* stats = racer->AddComponent<TROVA_Statistics>();
  racer->AddComponent<TROVA_ProgressTracker>();
  stats->vehicleTemplate = t;
  const RaceVehicle* vehicle = racer->GetComponent<RaceVehicle>();
  // A vehicle without a name of its own goes by its template's name.
  stats->racerDetails.vehicleName = vehicle && !vehicle->vehicleName.empty() ? vehicle->vehicleName : t->name;
  if (isPlayer) {
    // The tag is set before the input is made, because the addPlayerInput callback may call
    // AddLapDriver, which gives full pace to a racer tagged "Player".
    racer->tag = "Player";
    stats->playerInput = AddPlayerInput(*racer);
    racer->AddComponent<TROVA_WaypointArrow>();
  } else {
    stats->aiDriver = AddAiDriver(*racer);
  }
  racers_.emplace_back(stats);
  return racer;
}

Component* TROVA_RaceManager::AddPlayerInput(GameObject& racer) {
  return addPlayerInput ? addPlayerInput(racer) : nullptr;
}

Component* TROVA_RaceManager::AddAiDriver(GameObject& racer) {
  // A supplied callback replaces the race AI entirely, and its result is returned as it is.
  if (addAiDriver) return addAiDriver(racer);
  auto* ai = racer.GetComponent<TROVA_OpponentControl>();
  if (!ai) {
    ai = racer.AddComponent<TROVA_OpponentControl>();
  } else {
    ai->SetEnabled(true);
  }
  return ai;
}

Component* TROVA_RaceManager::AddLapDriver(GameObject& racer) {
  auto* driver = racer.GetComponent<LapDriver>();
  // A driver already present is only switched on; its line, pace and limits stay as they were.
  if (driver) {
    driver->SetEnabled(true);
    return driver;
  }
  driver = racer.AddComponent<LapDriver>();
  TROVA_WaypointCircuit* r = route();
  // The centre line is sampled once, by the first racer that needs it, and reused for the rest.
  if (r && r->numPoints > 1 && aiLine_.empty()) {
    const float length = r->distances.back();
    // The floor of 0.5 m keeps a zero or negative spacing from looping forever. At 2 m, a 1000 m
    // lap gives 500 points, from 0 to 998.
    const float step = std::max(0.5f, aiLineSpacing);
    for (float s = 0; s < length; s += step) aiLine_.push_back(r->GetRoutePosition(s));
  }
  driver->centreLine = aiLine_;
  const RaceVehicle* vehicle = racer.GetComponent<RaceVehicle>();
  // The pace of the difficulty, with a little of the racer's own so the grid does not decide it;
  // the player's racer, driven for the player, drives at full pace.
  const AiDifficulty d = aiDifficulty == AiDifficulty::Custom ? AiDifficulty::Meduim : aiDifficulty;
  // On Easy with a variety of 0.08 the factor lies between 0.92 and 1, so the pace falls between
  // about 0.79 and 0.86. Clamping the variety to 0.5 keeps a racer from dropping below half its
  // difficulty's pace.
  const float pace = racer.CompareTag("Player") ? 1.0f
                                                : (d == AiDifficulty::Easy ? 0.86f : d == AiDifficulty::Meduim ? 0.93f : 1.0f) *
                                                      Random::Range(1.0f - std::clamp(aiPaceVariety, 0.0f, 0.5f), 1.0f);
  if (vehicle) {
    driver->lateralAcceleration = vehicle->lapCornering * pace;
    // Braking is not scaled by pace; only cornering and top speed separate the difficulties.
    driver->braking = vehicle->lapBraking;
    driver->maxSpeed = vehicle->topSpeed * pace;
  }
  return driver;
}

void TROVA_RaceManager::LoadRacerNames() {
  opponentNames = Resources::LoadText("RacerNames");
  if (!opponentNames) {
    Debug::Log("Names not found! Please add a .txt file named 'RacerNames' with a list of names to /Resources folder.");
    return;
  }
  std::istringstream lines(*opponentNames);
  // getline splits at the newline only, so a carriage return from Windows line endings is trimmed
  // along with trailing spaces. Blank lines are dropped so that no racer gets an empty name.
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) opponentNamesList.push_back(line);
  }
}

void TROVA_RaceManager::ApplyRacerPreferences() {
  // Names set beforehand take precedence over the file. Once the text has loaded, an emptied list
  // is not filled again.
  if (opponentNamesList.empty() && !opponentNames) LoadRacerNames();
  for (const auto& h : racers_) {
    TROVA_Statistics* stats = h.get();
    if (!stats) continue;
    GameObject* racer = stats->gameObject();
    // Instantiated objects can carry this 7-character suffix; "Coupe(Clone)" becomes "Coupe",
    // which is also the racer's name until a better one is found below.
    if (const size_t clone = racer->name.find("(Clone)"); clone != std::string::npos) racer->name.erase(clone, 7);
    stats->racerDetails.racerName = racer->name;
    if (stats->IsPlayer()) {
      if (assignPlayerName) stats->racerDetails.racerName = playerName;
      if (showRacerPointers && playerPointer) Instantiate(*playerPointer, racer->transform());
      continue;
    }
    if (assignAiRacerNames && !opponentNamesList.empty()) {
      const size_t pick = static_cast<size_t>(Random::Range(0, static_cast<int>(opponentNamesList.size())));
      stats->racerDetails.racerName = opponentNamesList[pick];
      // Removing the name stops it being drawn twice. When the list runs out, the remaining
      // opponents keep their object's name.
      opponentNamesList.erase(opponentNamesList.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    if (showRacerNames && racerName) Instantiate(*racerName, racer->transform());
    if (showRacerPointers && opponentPointer) Instantiate(*opponentPointer, racer->transform());
    // Only the race AI is told its difficulty here; a lap driver took its pace when it was added.
    if (auto* ai = racer->GetComponent<TROVA_OpponentControl>()) ai->SetDifficulty(aiDifficulty);
  }
}

void TROVA_RaceManager::SetUpGhostRecorder(TROVA_GhostVehicle& recorder) {
  if (!keepGhostLaps || !playerCar) return;
  const std::filesystem::path folder = ghostFolder.empty() ? GhostFile::DefaultFolder() : ghostFolder;
  // With no folder to store in, the recorder is left without a file and no earlier lap is loaded.
  if (folder.empty()) return;
  recorder.circuitId = gameObject()->scene()->name();
  recorder.vehicleId = playerCar->name;
  std::vector<const Transform*> nodes;
  if (const Transform* container = pathContainer.get())
    for (const Transform* t : DescendantsOf(*container)) nodes.push_back(t);
  recorder.routeFingerprint = RouteFingerprint(nodes);
  recorder.lapFile = GhostFile::PathFor(folder, recorder.circuitId, recorder.vehicleId);
  // Loading comes last, after the recorder has its circuit, vehicle, route fingerprint and file
  // path.
  recorder.LoadStoredLap();
}

// Searches on every call and skips handles whose racer is gone; the result is null before the
// player has spawned, so callers must check it.
TROVA_Statistics* TROVA_RaceManager::player() const {
  for (const auto& h : racers_)
    if (TROVA_Statistics* s = h.get(); s && s->IsPlayer()) return s;
  return nullptr;
}

}  // namespace CVLN
