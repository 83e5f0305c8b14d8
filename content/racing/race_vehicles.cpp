#include "content/racing/race_vehicles.h"

#include <algorithm>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/motorbike.h"
#include "content/art/vehicle_kit.h"
#include "content/racing/race_surfaces.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "racing/car_controller.h"
#include "racing/motorbike_controller.h"
#include "racing/opponent_control.h"
#include "racing/player_camera.h"

using namespace engine;
using namespace CVLN;

namespace content {

const char* RaceVehicleName(const std::string& name) {
  static const std::pair<const char*, const char*> names[] = {
      {"PlayerCar1", "City Bus"}, {"PlayerCar2", "School Bus"},    {"PlayerCar3", "Van"},   {"PlayerCar4", "Coach"},
      {"PlayerCar5", "Double-Decker"}, {"PlayerCar6", "Truck"}, {"PlayerCar7", "Coach GT"}, {"Motorbike", "Motorbike"}};
  for (const auto& [n, shown] : names)
    if (name == n) return shown;
  return "";
}

namespace {

constexpr float kBusTravel = 0.25f;   // m of suspension
constexpr float kBikeTravel = 0.15f;
constexpr float kGroundClearance = 0.35f;

// A third axle's wheels turn with the rear axle's (the race car has four wheel colliders).
class TandemWheel final : public Component {
 public:
  Handle<Transform> follow;
  void LateUpdate() override {
    if (const Transform* f = follow.get()) transform()->SetLocalRotation(f->localRotation());
  }
};

ClipRef Clip(const char* name) { return Resources::Find<AudioClip>(name); }

Transform* Part(GameObject& root, std::string_view name) { return root.transform()->FindDeep(name); }

AudioSource* AddSound(GameObject& root, const char* name, Vector3 at) {
  GameObject* g = GameObject::Create(name, root.transform());
  g->transform()->SetLocalPosition(at);
  auto* s = g->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->maxDistance = 150;
  return s;
}

// Lit brake lamps laid a hair over the model's own (dim) ones; the controller shows them.
GameObject* AddBrakeLights(GameObject& root, std::initializer_list<const char*> lamps) {
  Transform* lights = Part(root, art::parts::kLights);
  if (!lights) return nullptr;
  GameObject* group = art::AddEmpty(*lights->gameObject(), "BrakeLightsOn");
  auto lit = art::GetMaterial("Lamp/Brake")->Clone();
  lit->name = "Lamp/BrakeOn";
  lit->emissionColor = lit->color * 1.6f;
  for (const char* lamp : lamps) {
    Transform* t = Part(root, lamp);
    const auto* filter = t ? t->gameObject()->GetComponent<MeshFilter>() : nullptr;
    if (!filter) continue;
    GameObject* on = GameObject::Create(std::string(lamp) + "_On", group->transform());
    on->transform()->SetLocalPosition(t->localPosition());
    on->transform()->SetLocalRotation(t->localRotation());
    on->transform()->SetLocalScale({1.04f, 1.04f, 1.2f});
    on->AddComponent<MeshFilter>()->sharedMesh = filter->sharedMesh;
    on->AddComponent<MeshRenderer>()->sharedMaterials = {lit};
  }
  return group;
}

// Nitro flames at the exhaust's mouth (its +z is the way the gas leaves), dark until nitro burns.
GameObject* AddNitroFlames(GameObject& root, float scale) {
  Transform* exhaust = Part(root, art::parts::kExhaust);
  GameObject* group = GameObject::Create("NitroGroup", exhaust ? exhaust : root.transform());
  GameObject* flame = GameObject::Create("NitroFlame", group->transform());
  auto* p = flame->AddComponent<ParticleSystem>();
  p->simulationSpace = ParticleSpace::World;
  p->shape.type = ParticleShape::Cone;
  p->shape.angle = 8;
  p->shape.radius = 0.05f * scale;
  p->startSpeed = {5 * scale, 8 * scale};
  p->startLifetime = {0.12f, 0.22f};
  p->startSize = {0.25f * scale, 0.4f * scale};
  p->startColor = Color(1.0f, 0.55f, 0.15f, 0.9f);
  p->startColor2 = Color(0.35f, 0.55f, 1.0f, 0.8f);
  p->endSizeMultiplier = 0.3f;
  p->endColorMultiplier = Color(1, 0.6f, 0.4f, 0);
  p->maxParticles = 60;
  p->emission.enabled = false;
  auto glow = std::make_shared<Material>();
  glow->name = "NitroFlame";
  glow->transparent = true;
  glow->unlit = true;
  glow->blendMode = BlendMode::Additive;
  p->material = glow;
  return group;
}

void SetUpShared(RaceVehicle& v, const RaceTuning& t, const char* engineClip) {
  v.vehicleName = RaceVehicleName(t.name);
  v.lapCornering = t.lapCornering;
  v.lapBraking = t.lapBraking;
  v._speedUnit = SpeedUnit::KPH;
  v.topSpeed = t.topSpeed;
  v.engineTorque = t.engineTorque;
  v.brakeTorque = t.brakeTorque;
  v.brakeForce = t.brakeForce;
  v.maxSteerAngle = t.maxSteerAngle;
  v.boost = t.boost;
  v.controllable = true;  // a race takes it away until the start
  v.enableNitro = true;
  v.enableSlipstream = true;
  v.engineSound = Clip(engineClip);
  v.nitroSound = Clip("NitrousHiss");
  for (const char* c : {"Crash1", "Crash2", "Crash3", "Crash4"})
    if (ClipRef clip = Clip(c)) v.crashSounds.push_back(clip);
}

// A viewpoint for the race's player camera, at `at` in the racer's frame looking along +z,
// pitched down by `pitch` degrees.
void AddViewpoint(GameObject& root, const char* name, Vector3 at, TROVA_PlayerCamera::CameraMode mode, float pitch = 0) {
  GameObject* g = GameObject::Create(name, root.transform());
  g->transform()->SetLocalPosition(at);
  g->transform()->SetLocalRotation(Quaternion::Euler(pitch, 0, 0));
  g->AddComponent<TROVA_ChildCameraPosition>()->mode = mode;
}

// The race AI every racer carries, off until the race hands it the racer (an AI opponent, or the
// player's after the finish): its rays sized to the vehicle, from a height that meets the bodies
// of the others and the rails but not the road.
void AddRaceAi(GameObject& root, float length, float width, float sensorHeight) {
  auto* ai = root.AddComponent<TROVA_OpponentControl>();
  ai->sensorHeight = sensorHeight;
  // The rays start at the racer's middle: a long vehicle needs them longer by its extra length.
  const float extra = std::max(0.0f, length - 4.5f) * 0.5f;
  ai->forwardDistance = 18 + extra;
  ai->angleDistance = 8 + extra;
  ai->sidewayDistance = 2.5f + std::max(0.0f, width - 1.8f) * 0.5f;
  ai->SetEnabled(false);
}

WheelCollider* AddWheelCollider(GameObject& holder, const std::string& name, Vector3 at, float radius, float travel) {
  GameObject* w = GameObject::Create(name, holder.transform());
  w->transform()->SetLocalPosition(at);
  auto* wc = w->AddComponent<WheelCollider>();
  wc->radius = radius;
  wc->suspensionDistance = travel;
  wc->forceAppPointDistance = 0.15f;
  w->AddComponent<TROVA_Wheels>();
  auto* skid = w->AddComponent<AudioSource>();  // the wheel's skid sound, given its clip by the surface
  skid->playOnAwake = false;
  skid->volume = 0;
  skid->maxDistance = 80;
  return wc;
}

void BuildRaceBus(GameObject& root, const RaceTuning& t) {
  // The controller first: its frame update (which decides whether each wheel skids) then runs
  // before the wheels'.
  auto* car = root.AddComponent<TROVA_Car_Controller>();
  const art::BusInfo& s = art::GetBusInfo(t.kind);
  art::BuildBus(root, t.kind);
  // The paintable body: the race HUD paints the player's in its livery.
  if (Transform* paint = Part(root, art::parts::kBody)) paint->gameObject()->tag = "Hi";
  auto* body = root.AddComponent<RigidBody>();
  body->mass = t.mass;
  body->interpolation = RigidbodyInterpolation::Interpolate;
  GameObject* hull = GameObject::Create("Body Collider", root.transform());
  const float h = s.height - kGroundClearance - 0.1f;
  hull->transform()->SetLocalPosition({0, kGroundClearance + h * 0.5f, 0});
  auto* box = hull->AddComponent<BoxCollider>();
  box->size = {s.width, h, s.length};
  box->sharedMaterial = RaceGround("Barrier");

  GameObject* holder = GameObject::Create("Wheel Colliders", root.transform());
  Transform* models = Part(root, art::parts::kWheels);
  Handle<WheelCollider>* colliders[] = {&car->FL_WheelCollider, &car->FR_WheelCollider, &car->RL_WheelCollider,
                                        &car->RR_WheelCollider};
  Handle<Transform>* visuals[] = {&car->FL_Wheel, &car->FR_Wheel, &car->RL_Wheel, &car->RR_Wheel};
  for (int i = 0; i < 4; ++i) {
    const char* name = art::parts::kWheelNames[i];
    const float x = (i % 2 == 0 ? -0.5f : 0.5f) * s.track;
    const float z = s.axles[static_cast<size_t>(i / 2)];
    // At rest the suspension stands at half travel, the wheel's top that much above its centre.
    *colliders[i] = AddWheelCollider(*holder, std::string(name) + "Collider", {x, s.wheel.radius + kBusTravel * 0.5f, z},
                                     s.wheel.radius, kBusTravel);
    *visuals[i] = models ? models->Find(name) : nullptr;
  }
  if (models && s.axles.size() > 2) {
    for (int side = 0; side < 2; ++side) {
      Transform* extra = models->Find(art::parts::kWheelNames[4 + side]);
      if (extra) extra->gameObject()->AddComponent<TandemWheel>()->follow = side == 0 ? car->RL_Wheel : car->RR_Wheel;
    }
  }

  SetUpShared(*car, t, t.kind == art::BusKind::Van ? "TrafficEngine" : "EngineLow");
  car->handbrakeTourque = t.handbrakeTorque;
  car->antiRollAmount = t.antiRoll;
  // Suspension rates scaled from the race car's (a 375 kg corner at about 1.3 Hz) to this weight.
  const float corner = t.mass / 4;
  car->suspensionSpring = 25000 * corner / 375;
  car->suspensionDamper = 2000 * corner / 375;
  car->wheelMass = 120;
  car->slipstreamRayHeight = 1.2f;
  Vector3 com{0, t.comHeight, 0};
  if (Transform* marker = Part(root, art::parts::kCentreOfMass)) com.z = marker->localPosition().z;
  car->centerOfMass = com;
  car->engineAudioSource = AddSound(root, "Engine Sound", {0, 1, s.axles.back()});
  car->nitroAudioSource = AddSound(root, "Nitro Sound", {0, 1, -s.length * 0.5f});
  car->brakelightGroup = AddBrakeLights(root, {art::parts::kBrakeLightLeft, art::parts::kBrakeLightRight});
  car->nitroGroup = AddNitroFlames(root, 1.6f);
  // Viewpoints: over the front of the roof looking down the road past its edge, and the driver's
  // seat (front left, eyes at about 0.6 of the height).
  AddViewpoint(root, "RoofView", {0, s.height + 1.0f, s.length * 0.5f - 3.5f}, TROVA_PlayerCamera::CameraMode::Fixed, 8);
  AddViewpoint(root, "DriverView", {-s.width * 0.22f, s.height * 0.6f, s.length * 0.5f - 1.1f}, TROVA_PlayerCamera::CameraMode::FirstPerson);
  AddRaceAi(root, s.length, s.width, 1.0f);
}

void BuildRaceMotorbike(GameObject& root, const RaceTuning& t) {
  auto* bike = root.AddComponent<TROVA_Motorbike_Controller>();
  const art::MotorbikeInfo& s = art::GetMotorbikeInfo();
  art::BuildMotorbike(root);
  auto* body = root.AddComponent<RigidBody>();
  body->mass = t.mass;
  body->interpolation = RigidbodyInterpolation::Interpolate;
  // Frame and rider as one box from above the wheels' hubs to the rider's shoulders.
  GameObject* hull = GameObject::Create("Body Collider", root.transform());
  hull->transform()->SetLocalPosition({0, 0.85f, 0});
  auto* box = hull->AddComponent<BoxCollider>();
  box->size = {0.55f, 0.9f, 1.7f};
  box->sharedMaterial = RaceGround("Barrier");

  GameObject* holder = GameObject::Create("Wheel Colliders", root.transform());
  bike->frontWheelCollider =
      AddWheelCollider(*holder, "FrontWheelCollider", {0, s.front.radius + kBikeTravel * 0.5f, s.frontAxle}, s.front.radius, kBikeTravel);
  bike->rearWheelCollider =
      AddWheelCollider(*holder, "RearWheelCollider", {0, s.rear.radius + kBikeTravel * 0.5f, s.rearAxle}, s.rear.radius, kBikeTravel);
  bike->frontWheelTransform = Part(root, art::parts::kFrontWheel);
  bike->rearWheelTransform = Part(root, art::parts::kRearWheel);
  bike->chassis = Part(root, art::parts::kChassis);
  bike->handlebars = Part(root, art::parts::kHandlebars);

  SetUpShared(*bike, t, "MotorbikeEngine");
  bike->slipstreamRayHeight = 0.7f;
  bike->centerOfMass = {0, t.comHeight, 0};
  bike->engineAudioSource = AddSound(root, "Engine Sound", {0, 0.45f, 0});
  bike->nitroAudioSource = AddSound(root, "Nitro Sound", {0, 0.6f, -0.9f});
  bike->brakelightGroup = AddBrakeLights(root, {art::parts::kBrakeLight});
  bike->nitroGroup = AddNitroFlames(root, 0.6f);
  AddViewpoint(root, "TankView", {0, 1.05f, 0.35f}, TROVA_PlayerCamera::CameraMode::Fixed);
  AddViewpoint(root, "RiderView", {0, s.height + 0.05f, 0.05f}, TROVA_PlayerCamera::CameraMode::FirstPerson);
  AddRaceAi(root, s.length, s.width, 0.8f);
}

Template RaceTemplate(const RaceTuning& t) {
  Template tpl;
  tpl.name = t.name;
  tpl.build = [t](GameObject& root) {
    if (t.motorbike) {
      BuildRaceMotorbike(root, t);
    } else {
      BuildRaceBus(root, t);
    }
  };
  return tpl;
}

}  // namespace

const std::vector<RaceTuning>& RaceTunings() {
  using K = art::BusKind;
  // Pull (engine torque per rear wheel) is set for a starting acceleration of 1.3 m/s² (the
  // double-decker) to 2.2 (the coach GT) and 2.8 (the van); brakes for about 4.5 m/s² together
  // with the brake force; roll stiffness grows with weight and height.
  //  name, bike, kind, mass, top, torque, brake torque, brake force, handbrake, steer, COM, anti-roll, boost, lap corner, lap brake
  static const std::vector<RaceTuning> tunings = {
      {"PlayerCar1", false, K::City, 11000, 150, 4600, 7150, 22000, 12000, 28, 0.95f, 66000, 100, 3.0f, 2.5f},
      {"PlayerCar2", false, K::School, 10000, 145, 3900, 6500, 20000, 11000, 30, 0.95f, 60000, 100, 3.0f, 2.5f},
      {"PlayerCar3", false, K::Van, 3200, 170, 1600, 1450, 6400, 3000, 32, 0.65f, 19000, 100, 4.5f, 3.5f},
      {"PlayerCar4", false, K::Coach, 13000, 180, 5400, 8450, 26000, 14000, 26, 1.0f, 78000, 100, 3.0f, 2.5f},
      {"PlayerCar5", false, K::DoubleDecker, 12500, 140, 4200, 8100, 25000, 13000, 28, 1.15f, 90000, 100, 2.6f, 2.3f},
      {"PlayerCar6", false, K::Truck, 9500, 165, 4450, 6200, 19000, 10000, 28, 1.0f, 57000, 100, 3.0f, 2.5f},
      {"PlayerCar7", false, K::Coach, 13500, 200, 7700, 9000, 30000, 15000, 26, 0.9f, 81000, 100, 3.2f, 2.8f},
      {"Motorbike", true, K::City, 250, 180, 450, 400, 1200, 0, 30, 0.55f, 0, 300, 4.5f, 3.5f},
  };
  return tunings;
}

const RaceTuning* FindRaceTuning(const std::string& name) {
  for (const RaceTuning& t : RaceTunings())
    if (t.name == name) return &t;
  return nullptr;
}

void RegisterRaceVehicles() {
  for (const RaceTuning& t : RaceTunings()) Resources::RegisterTemplate(kRaceVehicleFolder + t.name, RaceTemplate(t));
}

}  // namespace content
