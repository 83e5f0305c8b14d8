#include "tests/racing/race_fixture.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/build.h"
#include "racing/waypoint_circuit.h"

using namespace engine;
using namespace CVLN;

namespace racetest {

namespace {
// Radians per degree: multiplying turns degrees into radians, dividing turns radians into degrees.
constexpr float kDeg = 3.14159265f / 180.0f;
Vector3 CirclePoint(float radius, float angle, float up) { return {radius * std::cos(angle * kDeg), up, radius * std::sin(angle * kDeg)}; }
// The direction in which CirclePoint moves as the angle grows, of unit length: at 0 degrees the
// point is on +x and the tangent is +z.
Vector3 CircleTangent(float angle) { return {-std::sin(angle * kDeg), 0, std::cos(angle * kDeg)}; }
}  // namespace

// Takes the starting angle from where the racer already stands, so it must be placed before this
// runs. A racer at -6 degrees on the grid carries on from there instead of jumping to the line.
void CircleMover::Start() {
  const Vector3 p = transform()->position();
  angle = std::atan2(p.z, p.x) / kDeg;
}

// Advances the angle first, then gives the body the velocity that would bring it to the new point
// in one physics step. Since the velocity is measured from the actual position, any drift is made
// up on the next step.
void CircleMover::FixedUpdate() {
  auto* body = GetComponent<RigidBody>();
  if (!body) return;
  const float dt = Time::fixedDeltaTime();
  // Dividing by the lane's own radius keeps `speed` in metres per second along that lane, so an
  // outer lane turns through fewer degrees. The sum must not be zero.
  const float r = radius + lane;
  // Arc length over radius gives radians, then degrees: 12 m/s for 0.02 s on a 60 m radius is 0.24
  // / 60 = 0.004 rad, about 0.23 degrees. The angle is not wrapped, so it keeps growing past 360
  // over several laps.
  angle += speed * dt / r / kDeg;
  const Vector3 want = CirclePoint(r, angle, 0.8f);
  // A change of `lane` is covered in a single step too: 3 m sideways in 0.02 s asks for 150 m/s.
  body->SetVelocity((want - transform()->position()) / dt);
  body->SetAngularVelocity({});
  const Vector3 t = CircleTangent(angle);
  body->SetRotation(Quaternion::LookRotation(facingBack ? -t : t));
}

Vector3 MiniRace::At(float angle, float up, float lane) const { return CirclePoint(radius + lane, angle, up); }
Quaternion MiniRace::Heading(float angle) const { return Quaternion::LookRotation(CircleTangent(angle)); }

void MiniRace::Build(const std::function<void(TROVA_RaceManager&)>& configure) {
  GameObject* r = GameObject::Create("Route");
  for (int k = 0; k < nodes; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "Node %03d", k);
    GameObject* n = GameObject::Create(name, r->transform());
    // Dividing by the node count leaves the last node one step short of the first: 36 nodes stand
    // 10 degrees apart and end at 350, with no duplicate at 360.
    n->transform()->SetPosition(At(360.0f * static_cast<float>(k) / static_cast<float>(nodes)));
  }
  // Comes after the loop because the circuit takes its waypoints from the children that exist by
  // then.
  r->AddComponent<TROVA_WaypointCircuit>()->AddWaypointsFromChildren();
  route = r->transform();

  GameObject* g = GameObject::Create("Spawnpoints");
  g->AddComponent<TROVA_SpawnpointContainer>();
  for (int k = 0; k < gridSlots; ++k) {
    // Negative angles lie behind the line: four slots stand at -6, -12, -18 and -24 degrees.
    const float a = -6.0f - 6.0f * static_cast<float>(k);  // 6° apart: over 6 m on a 60 m circle
    GameObject* slot = GameObject::Create("Slot " + std::to_string(k + 1), g->transform());
    slot->transform()->SetPositionAndRotation(At(a, 0.8f), Heading(a));
  }
  grid = g->transform();

  finish = GameObject::Create("FinishLine");
  finish->tag = "FinishLine";
  finish->transform()->SetPositionAndRotation(At(0, 1), Heading(0));
  auto* gate = finish->AddComponent<BoxCollider>();
  gate->isTrigger = true;
  // The gate is turned to the road's heading, so the 30 m run across the road and the 1 m along
  // it.
  gate->size = {30, 6, 1};

  GameObject* c = GameObject::Create("Checkpoints");
  c->AddComponent<TROVA_CheckpointContainer>();
  // The container starts empty; AddCheckpoint fills it.
  checkpoints = c->transform();

  ranks = GameObject::Create("RankManager")->AddComponent<TROVA_RankManager>();
  hud = BareRaceUI();
  hud->fadeOnStart = false;
  GameObject* m = GameObject::Create("RaceManager");
  race = m->AddComponent<TROVA_RaceManager>();
  replay = m->AddComponent<TROVA_ReplayManager>();
  race->keepGhostLaps = false;  // a test that keeps laps names its own folder
  race->pathContainer = route;
  race->spawnpointContainer = grid;
  race->checkpointContainer = checkpoints;
  race->countdownDelay = 0;
  // Goes with the start rank below: the player gets a chosen slot, so tests know where it starts.
  race->_playerSpawnPosition = TROVA_RaceManager::PlayerSpawnPosition::Selected;
  race->playerStartRank = 1;
  race->assignAiRacerNames = false;
  // Runs last, so a test can override any setting above. The members are already set by now, so
  // the callback may also call AddCheckpoint. An empty function leaves the defaults.
  if (configure) configure(*race);
}

// Needs `checkpoints`, so Build must have got as far as creating the container. The number in the
// name is the child count before this one is added, plus one, so the first is "Checkpoint 1".
TROVA_Checkpoint* MiniRace::AddCheckpoint(float angle, TROVA_Checkpoint::CheckpointType type, float timeToAdd) {
  GameObject* g = GameObject::Create("Checkpoint " + std::to_string(checkpoints->childCount() + 1), checkpoints);
  g->transform()->SetPositionAndRotation(At(angle, 1), Heading(angle));
  auto* box = g->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {30, 6, 1};
  auto* c = g->AddComponent<TROVA_Checkpoint>();
  c->checkpointType = type;
  c->timeToAdd = timeToAdd;
  return c;
}

// Keeps the race manager's order but skips handles whose racer is gone, so an index here can
// differ from the one in the manager's list. Empty before Build.
std::vector<TROVA_Statistics*> MiniRace::Racers() const {
  std::vector<TROVA_Statistics*> out;
  if (race)
    for (const auto& h : race->racers())
      if (h) out.push_back(h.get());
  return out;
}

TROVA_Statistics* MiniRace::Player() const { return race ? race->player() : nullptr; }

// Every element gets the same stretched placement, so this HUD suits checks of texts and
// visibility, not of layout.
TROVA_RaceUI* BareRaceUI() {
  ui::Canvas* canvas = ui::CreateCanvas("RaceCanvas");
  Transform* root = canvas->transform();
  auto* u = canvas->gameObject()->AddComponent<TROVA_RaceUI>();
  auto element = [](const std::string& name, Transform* parent) { return ui::CreateElement(name, parent, ui::Placement::Stretch())->transform(); };
  auto text = [](const std::string& name, Transform* parent) { return ui::CreateText(name, parent, ui::Placement::Stretch(), ""); };
  auto image = [](const std::string& name, Transform* parent) { return ui::CreateImage(name, parent, ui::Placement::Stretch()); };
  auto rows = [&](const std::string& name, Transform* parent, std::vector<TROVA_RaceUI::RacerInfoUI>& into) {
    for (int k = 0; k < 8; ++k) {
      Transform* row = element(name + std::to_string(k + 1), parent);
      // The braces fill the struct by position and these five are all texts, so a swapped pair
      // would still compile and show the wrong value.
      into.push_back({text("Position", row), text("Name", row), text("Vehicle", row), text("BestLap", row), text("TotalTime", row)});
    }
  };
  Transform* race = element("RacePanel", root);
  u->racePanel = race->gameObject();
  TROVA_RaceUI::RacingUI& r = u->racingUI;
  r.rank = text("Rank", race);
  r.lap = text("Lap", race);
  r.currentLapTime = text("CurrentLapTime", race);
  r.previousLapTime = text("PreviousLapTime", race);
  r.bestLapTime = text("BestLapTime", race);
  r.totalTime = text("TotalTime", race);
  r.countdown = text("Countdown", race);
  r.raceInfo = text("RaceInfo", race);
  r.finishedText = text("FinishedText", race);
  r.wrongwayText = text("WrongWayText", race);
  r.wrongwayImage = image("WrongWay", race);
  rows("Standing", element("Standings", race), r.inRaceStandings);
  Transform* drift = element("DriftPanel", race);
  u->driftUI = {drift->gameObject(), text("Total", drift), text("Current", drift), text("Multiplier", drift), text("Status", drift),
                text("Gold", drift), text("Silver", drift), text("Bronze", drift)};
  Transform* gauges = element("Gauges", race);
  u->vehicleUI.currentSpeed = text("Speed", gauges);
  u->vehicleUI.currentGear = text("Gear", gauges);
  u->vehicleUI.nitroBar = image("Nitro", gauges);
  u->vehicleUI.needle = element("Needle", gauges);
  Transform* grid = element("StartingGridPanel", root);
  u->startingGridPanel = grid->gameObject();
  rows("Grid", grid, u->startingGrid);
  u->pausePanel = element("PausePanel", root)->gameObject();
  Transform* fail = element("FailRacePanel", root);
  u->failRacePanel = fail->gameObject();
  u->failTitle = text("FailTitle", fail);
  u->failReason = text("FailReason", fail);
  Transform* complete = element("RaceCompletePanel", root);
  u->raceCompletePanelWhole = complete->gameObject();
  // The eight banners are separate members, so an array of their addresses lets one loop fill
  // them.
  TROVA_RaceUI::ObjectRef* banners[] = {&u->raceCompletePanel1, &u->raceCompletePanel2, &u->raceCompletePanel3, &u->raceCompletePanel4,
                                        &u->raceCompletePanel5, &u->raceCompletePanel6, &u->raceCompletePanel7, &u->raceCompletePanel8};
  for (size_t k = 0; k < 8; ++k) *banners[k] = element("RaceCompletePanel" + std::to_string(k + 1), complete)->gameObject();
  Transform* results = element("RaceResultsPanel", complete);
  u->raceResultsPanel = results->gameObject();
  rows("Result", results, u->raceResults);
  Transform* driftResults = element("DriftResultsPanel", complete);
  u->driftResultsPanel = driftResults->gameObject();
  u->driftResults = {text("TotalPoints", driftResults), text("Time", driftResults), text("BestDrift", driftResults),
                     text("LongestDrift", driftResults), image("Gold", driftResults), image("Silver", driftResults), image("Bronze", driftResults)};
  u->rewardTexts = {text("RewardCurrency", complete), text("RewardVehicle", complete), text("RewardTrack", complete)};
  u->viewReplayButton = element("ViewReplayButton", complete)->gameObject();
  Transform* replay = element("ReplayPanel", root);
  u->replayPanel = replay->gameObject();
  u->progressBar = image("ProgressBar", replay);
  u->notenoughmoney = element("NotEnoughMoney", root)->gameObject();
  ui::Image* fade = image("ScreenFade", root);
  // Alpha 0 makes the fade start fully transparent.
  fade->color = Color(0, 0, 0, 0);
  u->screenFade = fade;
  return u;
}

// A missing element and an empty text give the same result, so a test that must tell them apart
// has to check the reference itself.
std::string Shown(const TROVA_RaceUI::TextRef& text) {
  const ui::Text* t = text.get();
  return t ? t->text : std::string();
}

// An element counts as hidden when a parent panel is inactive, even if it is active itself; an
// empty handle counts as hidden too.
bool Showing(const Handle<GameObject>& object) {
  const GameObject* g = object.get();
  return g && g->activeInHierarchy();
}

// `radius` should match the race's own, or the mover pulls its racer off the route onto another
// circle. The mover's speed stays 0 until a test sets it.
std::shared_ptr<const Template> MoverTemplate(const std::string& name, float radius) {
  auto t = std::make_shared<Template>();
  t->name = name;
  // The radius is captured by value because the template is built after this function has
  // returned.
  t->build = [radius](GameObject& root) {
    auto* body = root.AddComponent<RigidBody>();
    body->mass = 1000;
    body->useGravity = false;
    // Keeps contacts from turning the body; CircleMover sets its rotation directly.
    body->constraints = RigidbodyConstraints::FreezeRotation;
    GameObject* hull = GameObject::Create("Body Collider", root.transform());
    hull->AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
    root.AddComponent<CircleMover>()->radius = radius;
  };
  return t;
}

// Null for a racer whose template has no CircleMover.
CircleMover* Mover(TROVA_Statistics& racer) { return racer.GetComponent<CircleMover>(); }

// Checks before each frame, so a condition that already holds costs no frame, and a limit of 0
// still gets one check.
bool RunUntil(lrtest::Harness& h, const std::function<bool()>& done, double limit) {
  const double end = Time::time() + limit;
  while (Time::time() < end) {
    if (done()) return true;
    h.Frame();
  }
  // Catches a condition that came true in the very last frame, after the loop's own check.
  return done();
}

}  // namespace racetest
