#include "content/racing/race_proving_ground.h"

#include <cmath>
#include <map>

#include "content/art/art.h"
#include "content/art/materials.h"
#include "content/game_options.h"
#include "content/racing/race_drivers.h"
#include "content/racing/race_surfaces.h"
#include "content/racing/race_vehicles.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/run_report.h"
#include "engine/services/telemetry.h"
#include "player_data/pref_keys.h"
#include "racing/lap_driver.h"
#include "racing/motorbike_controller.h"

using namespace engine;

namespace content {

namespace {

// The loop's length at a point: the sample nearest it.
float DistanceAt(const art::CircuitPath& path, Vector3 p) {
  size_t best = 0;
  for (size_t i = 1; i < path.points.size(); ++i)
    if (Vector3::Distance(path.points[i], p) < Vector3::Distance(path.points[best], p)) best = i;
  return path.distance[best];
}

// Static colliders of the given surface from the mesh a circuit part shows, cut into squares of
// kCell metres: a wheel's ray or a body's box then meets only the pieces near it, not the whole
// circuit's triangles.
constexpr float kCell = 40;

void Solid(Transform* part, const char* surface) {
  if (!part) return;
  const auto* filter = part->gameObject()->GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return;
  const Mesh& mesh = *filter->sharedMesh;
  std::map<std::pair<int, int>, CollisionMesh> cells;
  std::map<std::pair<int, int>, std::map<int, int>> remap;  // mesh vertex -> cell vertex
  const std::vector<int> triangles = mesh.allTriangles();
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const Vector3 c = (mesh.vertices[static_cast<size_t>(triangles[t])] + mesh.vertices[static_cast<size_t>(triangles[t + 1])] +
                       mesh.vertices[static_cast<size_t>(triangles[t + 2])]) / 3.0f;
    const std::pair<int, int> key{static_cast<int>(std::floor(c.x / kCell)), static_cast<int>(std::floor(c.z / kCell))};
    CollisionMesh& cell = cells[key];
    auto& index = remap[key];
    for (size_t k = 0; k < 3; ++k) {
      const int v = triangles[t + k];
      auto [it, fresh] = index.emplace(v, static_cast<int>(cell.vertices.size()));
      if (fresh) cell.vertices.push_back(mesh.vertices[static_cast<size_t>(v)]);
      cell.triangles.push_back(it->second);
    }
  }
  int n = 0;
  for (auto& [key, cell] : cells) {
    GameObject* piece = GameObject::Create(part->gameObject()->name + " Collider " + std::to_string(n++), part);
    auto* c = piece->AddComponent<MeshCollider>();
    c->sharedMesh = std::make_shared<CollisionMesh>(std::move(cell));
    c->sharedMaterial = RaceGround(surface);
  }
}

// Trees in clumps outside the rails where nothing of the circuit is near, and hills far off.
void Scenery(const art::CircuitLayout& layout, const art::CircuitPath& path) {
  const float clear = layout.roadWidth * 0.5f + layout.kerbWidth + layout.railOffset + 5;
  RandomSource random(21);
  GameObject* trees = GameObject::Create("Trees");
  const char* kinds[] = {"Art/Tree_Pine_0", "Art/Tree_Pine_1", "Art/Tree_Pine_2", "Art/Tree_Round_0", "Art/Tree_Round_1",
                         "Art/Tree_Round_2"};
  for (size_t i = 0; i < path.points.size(); i += 7) {
    const Vector3 right = Vector3::Cross(Vector3::up(), path.tangents[i]).normalized();
    for (float side : {1.0f, -1.0f}) {
      const Vector3 at = path.points[i] + right * (side * (clear + random.Range(2.0f, 18.0f)));
      bool nearRoad = false;
      for (const Vector3& p : path.points) nearRoad = nearRoad || Vector3::Distance(p, at) < clear;
      if (nearRoad || random.value() < 0.35f) continue;
      if (auto t = Resources::FindTemplate(kinds[random.Range(0, 6)]))
        Instantiate(*t, {at.x, art::kCircuitGroundY, at.z}, Quaternion::Euler(0, random.Range(0.0f, 360.0f), 0), trees->transform());
    }
  }
  struct Far {
    const char* name;
    Vector3 at;
    float yaw;
  };
  const Far far[] = {{"Art/Hill_Large", {160, 0, 140}, 0},  {"Art/Hill_Small", {-140, 0, 60}, 30},
                     {"Art/Hill_Large", {420, 0, -120}, 70}, {"Art/Hill_Small", {200, 0, -300}, 10},
                     {"Art/Hill_Large", {-120, 0, -260}, 120}, {"Art/Building_Mid", {120, 0, 40}, 180},
                     {"Art/Building_Low", {85, 0, 38}, 180}};
  for (const Far& f : far)
    if (auto t = Resources::FindTemplate(f.name)) Instantiate(*t, f.at + Vector3{0, art::kCircuitGroundY, 0}, Quaternion::Euler(0, f.yaw, 0));
}

// Keeps the run report's figures on the lap driver's laps.
void ReportLaps(CVLN::LapDriver& driver) {
  Handle<CVLN::LapDriver> h(&driver);
  RunReport::AddFigures("raceProvingGround", [h] {
    nlohmann::json j = nlohmann::json::object();
    if (const CVLN::LapDriver* d = h.get()) {
      j["laps"] = d->laps;
      j["lapTimes"] = d->lapTimes;
      j["lapDistance"] = d->length();
      j["maxOffset"] = d->maxOffset;
      j["offRoadSeconds"] = d->offRoadSeconds;
    }
    return j;
  });
}

}  // namespace

const art::CircuitLayout& ProvingCircuit() {
  static const art::CircuitLayout layout = [] {
    art::CircuitLayout l;
    l.name = "Proving";
    // Driving order from the start line; y lifts the banked bend so its inner kerb stays at the
    // ground's height.
    const float lift = 1.35f;
    l.controlPoints = {
        {40, 0, 0},      {140, 0, 0},     {230, 0, 0},                                                  // start straight
        {283, lift, -22}, {305, lift, -75}, {283, lift, -128}, {230, 0, -150},                       // banked right-hander
        {150, 0, -150},  {70, 0, -150},   {40, 0, -150},                                               // back straight
        {27.3f, 0, -144.7f}, {22, 0, -132}, {27.3f, 0, -119.3f}, {40, 0, -114},                        // hairpin
        {80, 0, -114},   {99.8f, 0, -105.8f}, {108, 0, -86}, {99.8f, 0, -66.2f}, {80, 0, -58},         // left sweeper
        {-10, 0, -58},   {-30.5f, 0, -49.5f}, {-39, 0, -29}, {-30.5f, 0, -8.5f}, {-10, 0, 0},          // right-hander home
    };
    l.bankDegrees.assign(l.controlPoints.size(), 0.0f);
    for (size_t i : {3u, 4u, 5u}) l.bankDegrees[i] = 10;
    l.roadWidth = 12;
    l.kerbWidth = 1.2f;
    l.railOffset = 5;
    l.spacing = 2;
    const art::CircuitPath path = art::SampleClosedSpline(l.controlPoints, l.spacing);
    const float bendIn = DistanceAt(path, {230, 0, 0}), bendOut = DistanceAt(path, {230, 0, -150});
    const float pinIn = DistanceAt(path, {40, 0, -150}), pinOut = DistanceAt(path, {40, 0, -114});
    const float homeIn = DistanceAt(path, {-10, 0, -58}), homeOut = DistanceAt(path, {-10, 0, 0});
    l.verges = {
        {"BankedRunOff", "Road/Shoulder", -1, bendIn, bendOut, 0, 5},
        {"HairpinRunOff", "Road/Shoulder", -1, pinIn - 20, pinOut + 10, 0, 1.5f},
        {"HairpinSand", "Ground/Sand", -1, pinIn - 20, pinOut + 10, 1.5f, 5},
        {"HomeRunOff", "Road/Shoulder", -1, homeIn, homeOut, 0, 3.5f},
    };
    return l;
  }();
  return layout;
}

std::string ProvingGroundRacer(int index) {
  const auto& all = RaceTunings();
  if (index < 0 || index >= static_cast<int>(all.size())) index = 0;
  return kRaceVehicleFolder + all[static_cast<size_t>(index)].name;
}

void BuildProvingCircuit(Scene& scene) {
  auto& sky = scene.System<RenderSettings>();
  sky.fog = true;
  sky.fogMode = FogMode::ExponentialSquared;
  sky.fogDensity = 0.0018f;
  sky.sunSize = 0.03f;

  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetRotation(Quaternion::Euler(46, 200, 0));
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->intensity = 1.0f;
  light->color = Color::FromBytes(255, 246, 228);
  light->shadows = LightShadows::Soft;
  light->shadowStrength = 0.7f;

  // The circuit and what it is made of: each surface a collider of its own material.
  const art::CircuitLayout& layout = ProvingCircuit();
  GameObject* circuit = GameObject::Create("Circuit");
  art::BuildCircuit(*circuit, layout);
  Transform* c = circuit->transform();
  Solid(c->Find("Road"), "Asphalt");
  Solid(c->Find("Kerbs"), "Kerb");
  Solid(c->Find("Embankment"), "Grass");
  Solid(c->Find("GuardRails"), "Barrier");
  for (const art::CircuitVerge& v : layout.verges)
    Solid(c->Find("Verge_" + v.name), v.material == std::string("Ground/Sand") ? "Sand" : "Asphalt");
  GameObject* field = GameObject::Create("Field");
  field->transform()->SetPosition({130, art::kCircuitGroundY - 0.5f, -75});
  auto* ground = field->AddComponent<BoxCollider>();
  ground->size = {900, 1, 800};
  ground->sharedMaterial = RaceGround("Grass");
  Scenery(layout, art::SampleCircuit(layout));
  AddRaceSurfaces(scene);
}

CVLN::RaceVehicle* SpawnProvingGroundRacer(const std::string& name, float along, bool lapDriver) {
  const auto tpl = Resources::FindTemplate(name);
  if (!tpl) {
    Debug::LogError("race-proving-ground: no race vehicle '" + name + "'");
    return nullptr;
  }
  const art::CircuitLayout& layout = ProvingCircuit();
  const art::CircuitPath path = art::SampleCircuit(layout);
  const size_t at = static_cast<size_t>(std::lround(Mathf::Repeat(along, path.length) / path.length *
                                                     static_cast<float>(path.points.size()))) % path.points.size();
  const Vector3 p = art::CircuitSurfacePoint(path, at, 0) + Vector3{0, 0.05f, 0};
  GameObject* racer = Instantiate(*tpl, p, Quaternion::LookRotation(path.tangents[at]));
  auto* vehicle = racer->GetComponent<CVLN::RaceVehicle>();
  if (lapDriver) {
    auto* driver = racer->AddComponent<CVLN::LapDriver>();
    driver->centreLine = path.points;
    driver->roadHalfWidth = layout.roadWidth * 0.5f;
    if (const RaceTuning* t = FindRaceTuning(name.substr(std::string(kRaceVehicleFolder).size()))) {
      driver->lateralAcceleration = t->lapCornering;
      driver->braking = t->lapBraking;
    }
  }
  return vehicle;
}

void BuildRaceProvingGround(Scene& scene) {
  BuildProvingCircuit(scene);
  // The racer, just past the start line.
  const GameOptions& options = GameOptions::Current();
  const int chosen = options.bus >= 0 ? options.bus : PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  const bool autopilot = options.autopilot;
  CVLN::RaceVehicle* vehicle = SpawnProvingGroundRacer(ProvingGroundRacer(chosen), 10, autopilot);
  if (!vehicle) return;
  GameObject* racer = vehicle->gameObject();
  racer->tag = "Player";
  vehicle->PublishTelemetry();
  if (auto* driver = racer->GetComponent<CVLN::LapDriver>()) {
    ReportLaps(*driver);
  } else {
    racer->AddComponent<DeviceDriver>()->racer = vehicle;
  }

  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 60;
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = 1200;
  cam->AddComponent<AudioListener>();  // the racer is heard from behind it, as it is seen
  auto* chase = cam->AddComponent<RacerCamera>();
  chase->racer = vehicle;
  if (vehicle->GetComponent<CVLN::TROVA_Motorbike_Controller>()) {
    chase->distance = 5;
    chase->height = 2;
    chase->lookHeight = 0.9f;
  } else if (const auto* body = racer->transform()->Find("Body Collider")) {
    // Far enough behind a bus to see over it and down the road.
    const float length = body->gameObject()->GetComponent<BoxCollider>()->size.z;
    chase->distance = length * 0.8f + 5;
    chase->height = 5;
    chase->lookHeight = 2;
  }
}

void RegisterRaceScenes() {
  RegisterRaceSurfaceEffects();
  RegisterRaceVehicles();
  SceneManager::RegisterExtra("race-proving-ground", BuildRaceProvingGround);
}

}  // namespace content
