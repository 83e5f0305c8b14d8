#include "content/highway/highway_scene.h"

#include "career/admob.h"
#include "content/art/materials.h"
#include "content/art/road.h"
#include "content/game_options.h"
#include "content/highway/cab_view.h"
#include "content/highway/run_ui.h"
#include "content/highway/templates.h"
#include "content/highway/weather_dressing.h"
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
      // Low, heavy cloud; the light comes from a brighter patch low ahead, so the wet road shines
      // towards the driver.
      return {Color::FromBytes(66, 72, 82),   Color::FromBytes(118, 124, 132), Color::FromBytes(104, 110, 118),
              Color::FromBytes(196, 202, 212), Color::FromBytes(100, 106, 116), Color::FromBytes(44, 46, 50),
              0.016f, 0.55f, 0.85f, {16, 182, 0}};
    case Weather::Snowy:
      // A grey snow sky, so white flakes stand out against it; the snow below lights everything
      // from beneath.
      return {Color::FromBytes(112, 120, 134), Color::FromBytes(172, 178, 188), Color::FromBytes(176, 182, 192),
              Color::FromBytes(236, 238, 246), Color::FromBytes(186, 192, 204), Color::FromBytes(176, 178, 186),
              0.011f, 0.6f, 1.0f, {40, 20, 0}};
    case Weather::Day:
    default:
      return {Color::FromBytes(62, 120, 196),  Color::FromBytes(178, 208, 232), Color::FromBytes(178, 208, 232),
              Color::FromBytes(255, 246, 228), Color::FromBytes(150, 165, 190), Color::FromBytes(80, 76, 70),
              0.0022f, 1.0f, 1.0f, {48, 28, 0}};
  }
}

// Rain or snow falling round the camera: a box of it ahead and above, left in the world as it
// falls so the camera drives through it. Rain is drawn as streaks along its fall as the moving
// camera sees it; flakes are soft dots, drawn out a little by the motion.
void AddWeather(GameObject& camera, Weather w) {
  if (w != Weather::Rainy && w != Weather::Snowy) return;
  const bool rain = w == Weather::Rainy;
  GameObject* fx = GameObject::Create(rain ? "Rain" : "Snow", camera.transform());
  fx->transform()->SetLocalPosition(rain ? Vector3{0, 14, 22} : Vector3{0, 9, 32});
  // The box's +z points down (the snow drifts a little sideways).
  fx->transform()->SetLocalRotation(Quaternion::Euler(90, 0, rain ? 0.0f : 12.0f));
  auto* p = fx->AddComponent<ParticleSystem>();
  p->simulationSpace = ParticleSpace::World;
  p->shape.type = ParticleShape::Box;
  p->renderer.renderMode = ParticleRenderMode::Stretch;
  p->renderer.cameraVelocityScale = 1;
  auto look = std::make_shared<Material>();
  look->name = rain ? "Rain" : "Snowflakes";
  look->unlit = true;
  look->transparent = true;
  look->vertexColors = true;
  look->blendMode = BlendMode::Additive;  // light on the picture: no sorting of thousands of drops
  p->material = look;
  if (rain) {
    p->shape.boxSize = {44, 40, 1};
    p->startSpeed = {22, 28};
    p->startSize = {0.018f, 0.03f};
    p->startLifetime = {0.8f, 1.0f};
    p->startColor = Color(0.66f, 0.7f, 0.78f, 0.65f);
    p->startColor2 = Color(0.54f, 0.58f, 0.66f, 0.5f);
    p->renderer.lengthScale = 1;
    p->renderer.velocityScale = 0.045f;  // about 1.7 m of streak at the speed a drop passes the bus
    p->emission.rateOverTime = 3200;
    p->maxParticles = 4000;
  } else {
    p->shape.boxSize = {50, 70, 1};
    p->startSpeed = {1.2f, 2.2f};
    p->startSize = {0.06f, 0.13f};
    p->startLifetime = {1.8f, 2.6f};
    p->startColor = Color(0.95f, 0.96f, 1.0f, 0.85f);
    p->startColor2 = Color(0.85f, 0.87f, 0.92f, 0.7f);
    p->renderer.lengthScale = 1;
    p->renderer.velocityScale = 0.01f;
    p->emission.rateOverTime = 2400;
    p->maxParticles = 6500;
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
  light->shadowStrength = weather == Weather::Day ? 0.7f : weather == Weather::Rainy ? 0.25f : 0.4f;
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
  run->liveryMaterialIndex = kLiveryMaterial;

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

  // After the run controller (which spawns the bus in its Start): the driver's cab and mirrors.
  GameObject::Create("CabView")->AddComponent<CabView>();
  // Last, so it dresses what the pools and the run controller make before the first frame.
  GameObject::Create("WeatherDressing")->AddComponent<WeatherDressing>()->weather = weather;
}

void RegisterHighwayScenes() {
  RegisterHighwayTemplates();
  SceneManager::Register(2, "HighwayDay", [](Scene& s) { BuildHighway(s, Weather::Day); });
  SceneManager::Register(3, "HighwayNight", [](Scene& s) { BuildHighway(s, Weather::Night); });
  SceneManager::Register(4, "HighwayRain", [](Scene& s) { BuildHighway(s, Weather::Rainy); });
  SceneManager::Register(5, "HighwaySnow", [](Scene& s) { BuildHighway(s, Weather::Snowy); });
}

}  // namespace content
