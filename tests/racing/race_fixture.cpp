#include "tests/racing/race_fixture.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "racing/waypoint_circuit.h"

using namespace engine;
using namespace CVLN;

namespace racetest {

namespace {
constexpr float kDeg = 3.14159265f / 180.0f;
Vector3 CirclePoint(float radius, float angle, float up) { return {radius * std::cos(angle * kDeg), up, radius * std::sin(angle * kDeg)}; }
Vector3 CircleTangent(float angle) { return {-std::sin(angle * kDeg), 0, std::cos(angle * kDeg)}; }
}  // namespace

void CircleMover::Start() {
  const Vector3 p = transform()->position();
  angle = std::atan2(p.z, p.x) / kDeg;
}

void CircleMover::FixedUpdate() {
  auto* body = GetComponent<RigidBody>();
  if (!body) return;
  const float dt = Time::fixedDeltaTime();
  const float r = radius + lane;
  angle += speed * dt / r / kDeg;
  const Vector3 want = CirclePoint(r, angle, 0.8f);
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
    n->transform()->SetPosition(At(360.0f * static_cast<float>(k) / static_cast<float>(nodes)));
  }
  r->AddComponent<TROVA_WaypointCircuit>()->AddWaypointsFromChildren();
  route = r->transform();

  GameObject* g = GameObject::Create("Spawnpoints");
  g->AddComponent<TROVA_SpawnpointContainer>();
  for (int k = 0; k < gridSlots; ++k) {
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
  gate->size = {30, 6, 1};

  GameObject* c = GameObject::Create("Checkpoints");
  c->AddComponent<TROVA_CheckpointContainer>();
  checkpoints = c->transform();

  ranks = GameObject::Create("RankManager")->AddComponent<TROVA_RankManager>();
  GameObject* canvas = GameObject::Create("Screen");
  screen = canvas->AddComponent<RaceScreen>();
  screen->fadeOnStart = false;
  GameObject* m = GameObject::Create("RaceManager");
  race = m->AddComponent<TROVA_RaceManager>();
  race->pathContainer = route;
  race->spawnpointContainer = grid;
  race->checkpointContainer = checkpoints;
  race->countdownDelay = 0;
  race->_playerSpawnPosition = TROVA_RaceManager::PlayerSpawnPosition::Selected;
  race->playerStartRank = 1;
  race->assignAiRacerNames = false;
  if (configure) configure(*race);
}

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

std::vector<TROVA_Statistics*> MiniRace::Racers() const {
  std::vector<TROVA_Statistics*> out;
  if (race)
    for (const auto& h : race->racers())
      if (h) out.push_back(h.get());
  return out;
}

TROVA_Statistics* MiniRace::Player() const { return race ? race->player() : nullptr; }

std::shared_ptr<const Template> MoverTemplate(const std::string& name, float radius) {
  auto t = std::make_shared<Template>();
  t->name = name;
  t->build = [radius](GameObject& root) {
    auto* body = root.AddComponent<RigidBody>();
    body->mass = 1000;
    body->useGravity = false;
    body->constraints = RigidbodyConstraints::FreezeRotation;
    GameObject* hull = GameObject::Create("Body Collider", root.transform());
    hull->AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
    root.AddComponent<CircleMover>()->radius = radius;
  };
  return t;
}

CircleMover* Mover(TROVA_Statistics& racer) { return racer.GetComponent<CircleMover>(); }

bool RunUntil(lrtest::Harness& h, const std::function<bool()>& done, double limit) {
  const double end = Time::time() + limit;
  while (Time::time() < end) {
    if (done()) return true;
    h.Frame();
  }
  return done();
}

}  // namespace racetest
