#include "content/art/showroom.h"

#include <cmath>

#include "content/art/art.h"
#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/palette.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"

namespace content::art {

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Platforms: a dark disc with a glowing rim, 0.25 m high.
constexpr float kPlatformHeight = 0.25f;

std::shared_ptr<engine::Mesh> PlatformMesh(float radius) {
  return CachedMesh("Showroom_Platform_" + Num(radius), true, [radius](MeshBuilder& b) {
    b.SetSubMesh(0);
    b.Cylinder({0, 0, 0}, {0, kPlatformHeight, 0}, radius, 48);
    b.SetSubMesh(1);
    b.Cylinder({0, 0, 0}, {0, kPlatformHeight - 0.06f, 0}, radius + 0.12f, 48);
  }, 2);
}

engine::GameObject* Place(const std::string& templateName, Vector3 at, float yaw, engine::Transform* parent = nullptr) {
  const auto t = engine::Resources::FindTemplate(templateName);
  if (!t) {
    engine::Debug::LogError("Showroom: no template '" + templateName + "'");
    return nullptr;
  }
  return engine::Instantiate(*t, at, Quaternion::Euler(0, yaw, 0), parent);
}

// A turning platform of `radius` at `at` carrying a copy of the template (scaled by `scale`).
engine::GameObject* OnPlatform(const std::string& templateName, Vector3 at, float radius, float startYaw,
                               float scale = 1.0f) {
  GameObject* platform = GameObject::Create("Platform " + templateName);
  platform->transform()->SetPosition(at);
  platform->transform()->SetRotation(Quaternion::Euler(0, startYaw, 0));
  ShowMesh(*platform, PlatformMesh(radius), GetMaterials({"Showroom/Turntable", "Showroom/Ring"}));
  platform->AddComponent<Turntable>();
  GameObject* piece = Place(templateName, at + Vector3{0, kPlatformHeight, 0}, startYaw, platform->transform());
  if (piece && scale != 1.0f) piece->transform()->SetLocalScale({scale, scale, scale});
  return piece;
}

}  // namespace

void Turntable::Update() { transform()->Rotate(axis, degreesPerSecond * engine::Time::deltaTime(), engine::Space::Self); }

void BuildShowroom(engine::Scene& scene) {
  // A clear late-morning sky with a little haze, so the far rows fade softly.
  auto& sky = scene.System<engine::RenderSettings>();
  sky.skyTopColor = palette::kSkyTop;
  sky.skyHorizonColor = palette::kSkyHorizon;
  sky.fog = true;
  sky.fogMode = engine::FogMode::ExponentialSquared;
  sky.fogColor = palette::kSkyHorizon;
  sky.fogDensity = 0.0022f;

  // The sun high behind the viewer's left shoulder: fronts lit, shadows falling back and right.
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetRotation(Quaternion::Euler(48, 28, 0));
  auto* light = sun->AddComponent<engine::Light>();
  light->type = engine::LightType::Directional;
  light->color = palette::kSun;
  light->intensity = 0.95f;
  light->shadows = engine::LightShadows::Soft;
  light->shadowStrength = 0.7f;

  // One wide shot over every row from the front and above.
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  const Vector3 eye{0, 19, -62}, target{0, 0, 14};
  cam->transform()->SetPositionAndRotation(eye, Quaternion::LookRotation(target - eye));
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->fieldOfView = 55;
  camera->nearClipPlane = 0.5f;
  camera->farClipPlane = 900;

  Place("Art/Ground", {0, 0, 60}, 0);

  // Front row: the catalogue wheels, twice life size so their spokes read, spinning on posts,
  // the siren bar and the truck's trailer.
  const float wheelZ = -32.0f;
  int i = 0;
  for (RimStyle style : kRimStyles) {
    const float x = -9.0f + 3.6f * static_cast<float>(i++);
    GameObject* post = GameObject::Create("Wheel stand");
    post->transform()->SetPosition({x, 0, wheelZ});
    ShowMesh(*post, PlatformMesh(0.9f), GetMaterials({"Showroom/Turntable", "Showroom/Ring"}));
    GameObject* wheel = Place(std::string("Art/Wheel_") + RimStyleName(style), {x, kPlatformHeight + 1.1f, wheelZ}, 90);
    if (wheel) {
      wheel->transform()->SetLocalScale({2, 2, 2});
      auto* spin = wheel->AddComponent<Turntable>();
      spin->axis = Vector3::right();
      spin->degreesPerSecond = 60;
    }
  }
  OnPlatform("Art/SirenLights", {11.0f, 0, wheelZ}, 1.1f, 20, 1.5f);
  OnPlatform("Art/Motorbike", {16.0f, 0, wheelZ}, 1.6f, 60, 1.5f);
  OnPlatform("Art/Trailer", {24.0f, 0, wheelZ + 4.0f}, 4.8f, 200);

  // Second row: one of each traffic car shape, in paints that show their lines.
  const int showPaint[] = {0, 1, 2, 5, 0};
  i = 0;
  for (CarKind kind : kCarKinds) {
    const float x = -16.0f + 8.0f * static_cast<float>(i);
    OnPlatform(CarTemplateName(kind, showPaint[i] % CarPaintCount(kind)), {x, 0, -20.0f}, 3.3f,
               35.0f + 25.0f * static_cast<float>(i));
    ++i;
  }

  // Third row: the player's vehicles, on an arc that bends towards the viewer at its ends so
  // the whole row fits the shot.
  i = 0;
  for (BusKind kind : kBusKinds) {
    const float a = (static_cast<float>(i) - 3.0f) * 8.6f * 3.14159265f / 180.0f;
    const Vector3 at{90.0f * std::sin(a), 0, -90.0f + 90.0f * std::cos(a)};
    OnPlatform(BusTemplateName(kind), at, 6.7f, 30.0f + 20.0f * static_cast<float>(i));
    ++i;
  }

  // Behind them the highway, running across the view (piece +z turned to +x), with the other
  // paints of every car parked in its lanes as traffic.
  const float roadZ = 40.0f;
  float x = -75.0f;
  for (const std::string& name : {RoadTemplateName(60, true), RoadTemplateName(30), RoadTemplateName(60)}) {
    const float length = name == RoadTemplateName(30) ? 30.0f : 60.0f;
    Place(name, {x, 0, roadZ}, 90);
    x += length;
  }
  int slot = 0;
  for (CarKind kind : kCarKinds) {
    for (int p = 0; p < CarPaintCount(kind); ++p) {
      const int lane = slot % 4;
      const float along = -62.0f + 4.4f * static_cast<float>(slot) + static_cast<float>(lane);
      // Lanes left of the median carry traffic the other way.
      const float yaw = lane < 2 ? 270.0f : 90.0f;
      Place(CarTemplateName(kind, p), {along, 0, roadZ - highway::kLaneCentres[lane]}, yaw);
      ++slot;
    }
  }
  Place("Art/Barrier_Concrete", {-66.0f, 0, -16.0f}, 90);
  Place("Art/Barrier_GuardRail", {-66.0f, 0, -20.0f}, 90);
  Place("Art/StreetLamp", {-60.0f, 0, -24.0f}, 0);

  // Far side: the kart circuit, a street of buildings, trees, and hills on the horizon.
  // Whole 10 m steps keep its grass texture in line with the ground's.
  Place("Art/Circuit_Kart", {-10.0f, 0, 70.0f}, 0);
  i = 0;
  for (BuildingKind kind : kBuildingKinds) {
    const BuildingSize s = GetBuildingSize(kind);
    Place(std::string("Art/Building_") + (kind == BuildingKind::House ? "House"
                                          : kind == BuildingKind::Low ? "Low"
                                          : kind == BuildingKind::Mid ? "Mid"
                                                                      : "Tower"),
          {34.0f + 19.0f * static_cast<float>(i), 0, 100.0f + s.depth * 0.5f}, 180);
    ++i;
  }
  i = 0;
  for (TreeKind kind : {TreeKind::Pine, TreeKind::Round}) {
    for (int v = 0; v < 3; ++v) {
      const float tx = -110.0f + 9.0f * static_cast<float>(i);
      Place(std::string("Art/Tree_") + (kind == TreeKind::Pine ? "Pine_" : "Round_") + std::to_string(v),
            {tx, 0, 74.0f + 4.0f * static_cast<float>(i % 2)}, 0);
      ++i;
    }
  }
  Place("Art/Hill_Large", {-60.0f, 0, 170.0f}, 0);
  Place("Art/Hill_Small", {40.0f, 0, 150.0f}, 0);
  Place("Art/Hill_Large", {120.0f, 0, 190.0f}, 40);

  // The full-size circuit lies beyond the hills, for completeness (its own ground included).
  Place("Art/Circuit_Valley", {-40.0f, -0.02f, 260.0f}, 0);
}

}  // namespace content::art

namespace content {

void RegisterArt() {
  art::RegisterArtTemplates();
  engine::SceneManager::RegisterExtra("showroom", [](engine::Scene& scene) { art::BuildShowroom(scene); });
}

}  // namespace content
