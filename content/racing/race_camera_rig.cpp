#include "content/racing/race_camera_rig.h"

#include "content/art/library.h"
#include "content/art/mesh_builder.h"
#include "content/racing/race_circuit.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "racing/player_camera.h"
#include "racing/race_cameras.h"

using namespace engine;
using namespace CVLN;

namespace content {

namespace {

Camera* RaceCamera(const std::string& name, int minimapLayer, bool on) {
  GameObject* g = GameObject::Create(name);
  g->tag = "MainCamera";  // whichever of them is on is the main camera
  auto* c = g->AddComponent<Camera>();
  c->fieldOfView = 60;
  c->nearClipPlane = 0.3f;
  c->farClipPlane = 1500;
  c->cullingMask = ~(1 << minimapLayer);
  c->SetEnabled(on);
  return c;
}

std::shared_ptr<Mesh> WaypointArrowMesh() {
  return art::CachedMesh("Race_WaypointArrow", true, [](art::MeshBuilder& b) {
    b.Box({0, 0, -0.25f}, {0.35f, 0.2f, 1.0f});
    b.Frustum({0, 0, 0.25f}, {0, 0, 1.05f}, 0.55f, 0.0f, 4);
  });
}

// The circuit as the minimap draws it: a flat band along the centre line, on the minimap's layer
// (so the other cameras do not draw it), above the scenery.
void BuildMinimapTrack(const art::CircuitPath& path, float width, int layer) {
  art::MeshBuilder b;
  const size_t n = path.points.size();
  const Vector3 lift{0, 20, 0};
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const Vector3 ri = Vector3::Cross(Vector3::up(), path.tangents[i]).normalized() * (width * 0.5f);
    const Vector3 rj = Vector3::Cross(Vector3::up(), path.tangents[j]).normalized() * (width * 0.5f);
    const Vector3 a = path.points[i] + lift, c = path.points[j] + lift;
    b.QuadFacing(a - ri, a + ri, c + rj, c - rj, Vector3::up());
  }
  GameObject* track = GameObject::Create("MinimapTrack");
  track->SetLayer(layer);
  track->AddComponent<MeshFilter>()->sharedMesh = b.Build("Race_MinimapTrack");
  auto look = std::make_shared<Material>();
  look->name = "Race/MinimapTrack";
  look->color = Color::FromBytes(210, 215, 225);
  look->unlit = true;
  auto* r = track->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(look);
  r->castShadows = false;
  r->receiveShadows = false;
}

}  // namespace

TROVA_CameraManager* BuildRaceCameras(const art::CircuitPath& path, Transform* viewpoints, int minimapLayer, float roadWidth) {
  // The starting grid: a view down the grid from beside the line until the racers stand there,
  // then a slow circle round the player's racer.
  Camera* grid = RaceCamera("StartingGridCamera", minimapLayer, true);
  {
    const size_t i = CircuitSampleAt(path, 25);
    const Vector3 right = Vector3::Cross(Vector3::up(), path.tangents[i]).normalized();
    grid->transform()->SetPosition(art::CircuitSurfacePoint(path, i, 0) + right * 14 + Vector3{0, 9, 0});
    grid->transform()->LookAt(art::CircuitSurfacePoint(path, CircuitSampleAt(path, -35), 0));
    auto* orbit = grid->gameObject()->AddComponent<TROVA_OrbitAroundCamera>();
    orbit->distance = 15;
    orbit->height = 4;
  }

  // The player camera, with the waypoint arrow riding ahead of it (hidden in first person).
  Camera* player = RaceCamera("PlayerCamera", minimapLayer, false);
  auto* chase = player->gameObject()->AddComponent<TROVA_PlayerCamera>();
  chase->fitToTarget = true;
  GameObject* needle = GameObject::Create("ArrowHolder", player->transform());
  chase->needle = needle;
  GameObject* arrow = GameObject::Create("WaypointArrow", needle->transform());
  arrow->transform()->SetLocalPosition({0, 1.45f, 5});
  arrow->transform()->SetLocalScale({0.4f, 0.4f, 0.4f});
  arrow->AddComponent<MeshFilter>()->sharedMesh = WaypointArrowMesh();
  auto look = std::make_shared<Material>();
  look->name = "Race/WaypointArrow";
  look->color = Color::FromBytes(255, 200, 40);
  look->smoothness = 0.4f;
  look->emission = true;
  look->emissionColor = Color::FromBytes(120, 90, 10);
  arrow->AddComponent<MeshRenderer>()->SetSharedMaterial(look);
  arrow->SetActive(false);  // shown by the player's waypoint arrow while the race runs

  // The replays' camera on the circuit's viewpoints.
  Camera* cinematic = RaceCamera("CinematicCamera", minimapLayer, false);
  cinematic->gameObject()->AddComponent<TROVA_CinematicCamera>()->CameraPositionsParent = viewpoints;

  // The minimap: the circuit's band and the racers' markers straight down from 100 m, 200 m across,
  // turning with the player, top left below the position panel.
  BuildMinimapTrack(path, roadWidth * 1.6f, minimapLayer);
  GameObject* map = GameObject::Create("MinimapCamera");
  auto* m = map->AddComponent<Camera>();
  m->cullingMask = 1 << minimapLayer;
  m->orthographic = true;
  m->orthographicSize = 100;
  m->nearClipPlane = 1;
  m->farClipPlane = 200;
  m->clearFlags = CameraClearFlags::SolidColor;
  m->backgroundColor = Color::FromBytes(30, 50, 35);
  m->depth = 10;
  m->rect = {20.0f / 1280, 300.0f / 720, 230.0f / 1280, 230.0f / 720};
  m->SetEnabled(false);
  map->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
  auto* follow = map->AddComponent<TROVA_MinimapFollowTarget>();
  follow->followPosition = true;
  follow->followRotation = true;

  GameObject* managerObject = GameObject::Create("CameraManager");
  auto* manager = managerObject->AddComponent<TROVA_CameraManager>();
  manager->startingGridCamera = grid;
  manager->playerCamera = player;
  manager->cinematicCamera = cinematic;
  manager->minimapCamera = m;
  return manager;
}

}  // namespace content
