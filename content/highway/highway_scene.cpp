#include "content/highway/highway_scene.h"

#include "career/admob.h"
#include "content/art/materials.h"
#include "content/art/road.h"
#include "content/game_options.h"
#include "content/highway/run_ui.h"
#include "content/highway/templates.h"
#include "content/vehicles/liveries.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "highway/autopilot.h"
#include "highway/car_camera.h"
#include "highway/options/image_effects.h"
#include "highway/road_pooling.h"
#include "highway/traffic_pooling.h"
#include "vehicle/gvm.h"

using namespace engine;
using Weather = TROVA_ZR_GamePlayHandler::DayOrNight;

namespace content {

namespace {
struct Look {
  Color skyTop, skyHorizon, fog, sun, ambientSky, ambientGround;
  float fogDensity, sunIntensity, ambient;
  Vector3 sunEuler;
};

Look LookOf(Weather w) {
  switch (w) {
    case Weather::Night:
      return {Color::FromBytes(8, 12, 30),    Color::FromBytes(30, 40, 70),  Color::FromBytes(18, 24, 42),
              Color::FromBytes(150, 170, 230), Color::FromBytes(40, 50, 80), Color::FromBytes(20, 20, 26),
              0.006f, 0.22f, 0.55f, {35, 140, 0}};
    case Weather::Rainy:
      return {Color::FromBytes(92, 100, 112), Color::FromBytes(150, 156, 164), Color::FromBytes(128, 134, 142),
              Color::FromBytes(200, 205, 215), Color::FromBytes(120, 126, 136), Color::FromBytes(60, 62, 66),
              0.012f, 0.45f, 0.9f, {55, 40, 0}};
    case Weather::Snowy:
      return {Color::FromBytes(150, 170, 196), Color::FromBytes(220, 228, 238), Color::FromBytes(212, 220, 230),
              Color::FromBytes(245, 245, 255), Color::FromBytes(200, 208, 220), Color::FromBytes(170, 170, 176),
              0.009f, 0.75f, 1.0f, {40, 20, 0}};
    case Weather::Day:
    default:
      return {Color::FromBytes(62, 120, 196),  Color::FromBytes(178, 208, 232), Color::FromBytes(178, 208, 232),
              Color::FromBytes(255, 246, 228), Color::FromBytes(150, 165, 190), Color::FromBytes(80, 76, 70),
              0.0022f, 1.0f, 1.0f, {48, 28, 0}};
  }
}

// Rain streaks or snowflakes falling round the camera.
void AddWeather(GameObject& camera, Weather w) {
  if (w != Weather::Rainy && w != Weather::Snowy) return;
  GameObject* fx = GameObject::Create(w == Weather::Rainy ? "Rain" : "Snow", camera.transform());
  fx->transform()->SetLocalPosition({0, 12, 14});
  fx->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));  // the cone's +z points down
  auto* p = fx->AddComponent<ParticleSystem>();
  p->simulationSpace = ParticleSpace::World;
  p->shape.type = ParticleShape::Box;
  p->shape.boxSize = {40, 30, 1};
  if (w == Weather::Rainy) {
    p->startSpeed = {18, 24};
    p->startSize = {0.05f, 0.08f};
    p->startLifetime = {0.9f, 1.2f};
    p->startColor = Color(0.75f, 0.8f, 0.9f, 0.55f);
    p->startColor2 = p->startColor;
    p->emission.rateOverTime = 1600;
    p->maxParticles = 2400;
  } else {
    p->startSpeed = {2, 3.5f};
    p->startSize = {0.08f, 0.16f};
    p->startLifetime = {3.5f, 5};
    p->startColor = Color(1, 1, 1, 0.9f);
    p->startColor2 = p->startColor;
    p->emission.rateOverTime = 700;
    p->maxParticles = 3600;
  }
}
// The air round the road, each weather's own bed (content/audio/ambience.cpp): under everything,
// the same wherever the camera is, faded in and paused with the listener like the rest of the run.
void AddAmbience(Weather w) {
  static constexpr const char* kBeds[] = {"AmbienceDay", "AmbienceNight", "AmbienceRain", "AmbienceSnow"};
  auto* src = GameObject::Create("Ambience")->AddComponent<AudioSource>();
  src->clip = Resources::Find<AudioClip>(kBeds[static_cast<int>(w)]);
  src->loop = true;
  src->spatialBlend = 0;
  src->volume = 0.8f;
  src->playOnAwake = true;
}
}  // namespace

void BuildHighway(Scene& scene, Weather weather) {
  const Look look = LookOf(weather);
  auto& sky = scene.System<RenderSettings>();
  sky.skyTopColor = look.skyTop;
  sky.skyHorizonColor = look.skyHorizon;
  sky.ambientSkyColor = look.ambientSky;
  sky.ambientGroundColor = look.ambientGround;
  sky.ambientIntensity = look.ambient;
  sky.fog = true;
  sky.fogMode = FogMode::ExponentialSquared;
  sky.fogColor = look.fog;
  sky.fogDensity = look.fogDensity;
  sky.sunSize = weather == Weather::Day ? 0.03f : 0.0f;

  GameObject* sun = GameObject::Create(weather == Weather::Night ? "Moon" : "Sun");
  sun->transform()->SetRotation(Quaternion::Euler(look.sunEuler));
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->color = look.sun;
  light->intensity = look.sunIntensity;
  light->shadows = weather == Weather::Night ? LightShadows::None : LightShadows::Soft;
  light->shadowStrength = weather == Weather::Day ? 0.7f : 0.4f;
  // The real-time sun the high-quality-lights switch turns off.
  sun->AddComponent<TROVA_ZR_DirectionalLight_RT>();

  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPositionAndRotation({2.875f, 6, -16}, Quaternion::Euler(12, 0, 0));
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 60;
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = 900;
  auto* chase = cam->AddComponent<TROVA_ZR_CarCamera>();
  // The autopilot demo watches the bus from behind it; the view key still changes the view.
  if (GameOptions::Current().autopilot) chase->cameraSwitchCount = 1;
  AddWeather(*cam, weather);
  AddAmbience(weather);

  GameObject::Create("Ads")->AddComponent<admob>();
  GameObject::Create("ImageEffects")->AddComponent<TROVA_ZR_ImageEffects>();
  TROVA_GVM_SceneManager::Instance();
  // `--autopilot`: the demo driver takes the player's bus once the run hands it over.
  if (GameOptions::Current().autopilot) {
    auto* pilot = GameObject::Create("Autopilot")->AddComponent<Autopilot>();
    pilot->pavedHalfWidth = art::highway::kPavedHalf;
  }

  GameObject* spawn = GameObject::Create("SpawnLocation");
  spawn->transform()->SetPosition({art::highway::kLaneCentres[2], 0.05f, 0});
  auto* run = GameObject::Create("GamePlayHandler")->AddComponent<TROVA_ZR_GamePlayHandler>();
  run->overrideCarIndex = GameOptions::Current().bus;
  run->dayOrNight = weather;
  run->spawnLocation = spawn->transform();
  BuildRunInterface(scene, *run);
  run->mat = LiveryMaterials("PlayerCar1");
  run->mat1 = LiveryMaterials("PlayerCar2");
  run->mat2 = LiveryMaterials("PlayerCar3");
  run->mat3 = LiveryMaterials("PlayerCar4");
  run->mat4 = LiveryMaterials("PlayerCar5");
  run->mat5 = LiveryMaterials("PlayerCar6");
  run->mat6 = LiveryMaterials("PlayerCar7");
  run->mat7bomb = LiveryMaterials("BombedBus");

  auto* road = GameObject::Create("RoadPooling")->AddComponent<TROVA_ZR_RoadPooling>();
  road->asphaltLayer = LayerMask(1 << LayerMask::NameToLayer("Asphalt"));
  road->roadAmountInPool = 8;
  road->roadWidth = art::highway::kRoadHalfWidth;
  for (const char* t : {"Highway/Road_60", "Highway/Road_60_Trees", "Highway/Road_30"})
    road->roadObjects.push_back({Resources::FindTemplate(t)});

  auto* traffic = GameObject::Create("TrafficPooling")->AddComponent<TROVA_ZR_TrafficPooling>();
  for (int i = 0; i < 4; ++i) {
    GameObject* lane = GameObject::Create("Lane" + std::to_string(i), traffic->transform());
    lane->transform()->SetPosition({art::highway::kLaneCentres[i], 0, 0});
    traffic->lines.emplace_back(lane->transform());
  }
  for (const std::string& name : TrafficTemplateNames()) traffic->trafficCars.push_back({Resources::FindTemplate(name), 1});
}

void RegisterHighwayScenes() {
  RegisterHighwayTemplates();
  SceneManager::Register(2, "HighwayDay", [](Scene& s) { BuildHighway(s, Weather::Day); });
  SceneManager::Register(3, "HighwayNight", [](Scene& s) { BuildHighway(s, Weather::Night); });
  SceneManager::Register(4, "HighwayRain", [](Scene& s) { BuildHighway(s, Weather::Rainy); });
  SceneManager::Register(5, "HighwaySnow", [](Scene& s) { BuildHighway(s, Weather::Snowy); });
}

}  // namespace content
