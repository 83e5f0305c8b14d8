#include "content/vehicles/proving_ground.h"

#include "content/art/materials.h"
#include "content/follow_camera.h"
#include "content/game_options.h"
#include "content/surfaces.h"
#include "content/ui/customizer.h"
#include "content/ui/dashboard.h"
#include "content/vehicles/buses.h"
#include "vehicle/ui/mobile_buttons.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "player_data/pref_keys.h"
#include "vehicle/gvm.h"

using namespace engine;

namespace content {

namespace {
// A flat slab of one surface: a collider whose top is at `top`, and a textured plane on it.
void Slab(const char* name, const char* surface, std::shared_ptr<Material> look, Vector3 center, Vector2 size, float top) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition({center.x, top - 0.5f, center.z});
  auto* box = g->AddComponent<BoxCollider>();
  box->size = {size.x, 1, size.y};
  box->sharedMaterial = Surface(surface);
  GameObject* v = GameObject::Create(std::string(name) + " Surface", g->transform());
  v->transform()->SetLocalPosition({0, 0.5f + 0.002f, 0});
  v->transform()->SetLocalScale({size.x / 10, 1, size.y / 10});  // the plane is 10 m square
  v->AddComponent<MeshFilter>()->sharedMesh = Primitives::Plane();
  auto* r = v->AddComponent<MeshRenderer>();
  look = look->Clone();
  look->textureScale = {size.x / 8, size.y / 8};  // grain about 8 m a tile
  r->sharedMaterials = {look};
  r->castShadows = false;
}

}  // namespace

const char* ProvingGroundBus(int index) {
  static const char* const kBuses[kProvingGroundBuses] = {"PlayerCar1", "PlayerCar2", "PlayerCar3", "PlayerCar4", "PlayerCar5",
                                                          "PlayerCar6", "PlayerCar7", "BombedBus",  "DeliveryVan", "BoxTruck"};
  if (index < 0 || index >= static_cast<int>(std::size(kBuses))) index = 0;
  return kBuses[index];
}

void BuildProvingGround(Scene& scene) {
  auto& sky = scene.System<RenderSettings>();
  sky.fog = true;
  sky.fogDensity = 0.0015f;

  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetRotation(Quaternion::Euler(50, 30, 0));
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->intensity = 1.0f;
  light->shadows = LightShadows::Soft;
  light->shadowStrength = 0.6f;

  Slab("Asphalt", "Asphalt", art::GetMaterial("Road/Asphalt"), {0, 0, 2400}, {1200, 5200}, 0);
  // The strips stand a centimetre proud of the asphalt so a wheel on them touches them first.
  auto sand = art::GetMaterial("Ground/Gravel")->Clone();
  sand->color = Color::FromBytes(214, 186, 130);
  Slab("Grass", "Grass", art::GetMaterial("Ground/Grass"), {(kGrassX0 + kGrassX1) / 2, 0, (kStripZ0 + kStripZ1) / 2},
       {kGrassX1 - kGrassX0, kStripZ1 - kStripZ0}, 0.01f);
  Slab("Sand", "Sand", sand, {(kSandX0 + kSandX1) / 2, 0, (kStripZ0 + kStripZ1) / 2},
       {kSandX1 - kSandX0, kStripZ1 - kStripZ0}, 0.01f);

  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPositionAndRotation({0, 6, -16}, Quaternion::Euler(12, 0, 0));
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 60;
  camera->farClipPlane = 1500;
  cam->AddComponent<FollowCamera>();
  // The driving controls and instruments; there is no run here to show figures of.
  const Dashboard dash = BuildDashboard(scene, {.runFigures = false});
  // The workshop (T, or the TUNE button): tune the bus, close it and drive to feel the change.
  CustomizerOptions workshop;
  workshop.toggleKey = KeyCode::T;
  for (Component* c : {static_cast<Component*>(dash.controls), static_cast<Component*>(dash.display)})
    if (c) workshop.hideWhileOpen.push_back(c->transform()->root()->gameObject());
  BuildCustomizer(workshop);

  const int chosen = GameOptions::Current().bus;
  const int index = chosen >= 0 ? chosen : PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  if (auto t = Resources::FindTemplate(ProvingGroundBus(index))) {
    TROVA_GVM::SpawnGVM(*t, {0, 0.05f, 0}, Quaternion::identity(), true, true, true);
  }
}

}  // namespace content
