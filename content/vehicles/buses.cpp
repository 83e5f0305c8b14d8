#include "content/vehicles/buses.h"

#include "content/art/buses.h"
#include "content/art/materials.h"
#include "content/art/vehicle_kit.h"
#include "content/surfaces.h"
#include "content/vehicles/fittings.h"
#include "content/vehicles/trailer.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "highway/garage/mod_applier.h"
#include "highway/player_handler.h"
#include "vehicle/car_controller.h"
#include "vehicle/gvm.h"
#include "vehicle/saved_tuning.h"
#include "vehicle/wheel_collider.h"

using namespace engine;
using content::art::BusKind;

namespace content {

namespace {
constexpr float kSuspension = 0.25f;  // m of travel
constexpr float kGroundClearance = 0.35f;

void AddBody(GameObject& root, const art::BusInfo& s) {
  // One box for the body from above the wheels' lower half to the roof: buses are boxes, and a
  // single convex shape keeps contacts cheap and stable.
  GameObject* hull = GameObject::Create("Body Collider", root.transform());
  const float h = s.height - kGroundClearance - 0.1f;
  hull->transform()->SetLocalPosition({0, kGroundClearance + h * 0.5f, 0});
  hull->tag = "Player";  // the edge volumes and the run's checks look for the player's collider
  auto* box = hull->AddComponent<BoxCollider>();
  box->size = {s.width, h, s.length};
  box->sharedMaterial = Surface("Barrier");
}

void AddWheelColliders(GameObject& root, TROVA_GVM_CarControllerV3& car, const art::BusInfo& s, float mass) {
  GameObject* holder = GameObject::Create("Wheel Colliders", root.transform());
  Transform* models = root.transform()->Find(art::parts::kWheels);
  // Sprung mass per wheel sets the spring: about 1.3 Hz, firm enough for a heavy body.
  const int wheels = static_cast<int>(s.axles.size()) * 2;
  const float perWheel = mass / static_cast<float>(wheels);
  for (int i = 0; i < wheels; ++i) {
    const char* name = art::parts::kWheelNames[i];
    Transform* model = models ? models->Find(name) : nullptr;
    const float x = (i % 2 == 0 ? -0.5f : 0.5f) * s.track;
    const float z = s.axles[static_cast<size_t>(i / 2)];
    GameObject* w = GameObject::Create(std::string(name) + "Collider", holder->transform());
    // At rest the suspension stands at half travel, so the wheel's top sits that much above its
    // resting centre.
    w->transform()->SetLocalPosition({x, s.wheel.radius + kSuspension * 0.5f, z});
    auto* wc = w->AddComponent<WheelCollider>();
    wc->radius = s.wheel.radius;
    wc->suspensionDistance = kSuspension;
    wc->suspensionSpring = {perWheel * 70.0f, perWheel * 8.0f, 0.5f};
    wc->forceAppPointDistance = 0.2f;
    auto* gw = w->AddComponent<TROVA_GVM_WheelCollider>();
    Handle<Transform> m(model);
    switch (i) {
      case 0: car.FrontLeftWheelCollider = gw, car.FrontLeftWheelTransform = m; break;
      case 1: car.FrontRightWheelCollider = gw, car.FrontRightWheelTransform = m; break;
      case 2: car.RearLeftWheelCollider = gw, car.RearLeftWheelTransform = m; break;
      case 3: car.RearRightWheelCollider = gw, car.RearRightWheelTransform = m; break;
      default:
        car.ExtraRearWheelsCollider.emplace_back(gw);
        car.ExtraRearWheelsTransform.push_back(m);
        break;
    }
  }
}

// Every bus carries the six-cylinder diesel: idle, low, medium and high layers, each with its own
// throttle-closed recording (richer than a low-passed copy), the starter and the horn.
void SetUpSounds(TROVA_GVM_CarControllerV3& car) {
  using AT = TROVA_GVM_CarControllerV3::AudioType;
  car.audioType = AT::ThreeSource;
  car.autoCreateEngineOffSounds = false;
  car.engineStartClip = "EngineStart";
  car.engineClipIdle = "EngineIdle";
  car.engineClipLow = "EngineLow";
  car.engineClipLowOff = "EngineLowOff";
  car.engineClipMed = "EngineMedium";
  car.engineClipMedOff = "EngineMediumOff";
  car.engineClipHigh = "EngineHigh";
  car.engineClipHighOff = "EngineHighOff";
  car.hornClip = "Horn";
  // The pitch law's range, tuned to the buses' revs (2000 to 5000 rpm on the road): the layers play
  // from 0.4 x at rest to 2.4 x at 7000 rpm, so a rise of half in the revs raises the note by a
  // third (the stock 0.75 to 1.75 gave under a fifth) and a gear change is heard as a drop.
  car.minEngineSoundPitch = 0.4f;
  car.maxEngineSoundPitch = 2.4f;
}
Transform* FindPart(Transform* t, std::string_view name) {
  for (Transform* c : t->gameObject()->GetComponentsInChildren<Transform>(true))
    if (c->gameObject()->name == name) return c;
  return nullptr;
}

// The paintable body is tagged "Hi" and the glass "W3": the run paints the one and blinks both
// after a hit. The bomb bus's bomb gets its blinking lamp and beeper.
void TagParts(GameObject& root, BusKind kind) {
  if (Transform* body = FindPart(root.transform(), art::parts::kBody)) body->gameObject()->tag = "Hi";
  if (Transform* glass = FindPart(root.transform(), art::parts::kWindows)) glass->gameObject()->tag = "W3";
  if (kind != BusKind::Bomb) return;
  Transform* bomb = FindPart(root.transform(), "Bomb");
  if (!bomb) return;
  if (Transform* display = FindPart(bomb, "BombDisplay")) {
    auto* lamp = display->gameObject()->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->color = Color::FromBytes(255, 40, 30);
    lamp->range = 6;
  }
  bomb->gameObject()->AddComponent<TROVA_ZR_Bomb>();
}
}  // namespace

const std::vector<BusTuning>& BusTunings() {
  // Heavy, softly powered, and quick enough for a highway game: the preset's drag holds each at
  // about its top speed, and first gear's big multiplier is tamed by the clutch and the weight.
  static const std::vector<BusTuning> tunings = {
      {"PlayerCar1", BusKind::City, 11000, 9000, 16000, 150, 6, 28, 0.95f},
      {"PlayerCar2", BusKind::School, 10000, 8500, 15000, 145, 6, 30, 0.95f},
      {"PlayerCar3", BusKind::Van, 3200, 2800, 6000, 170, 6, 32, 0.65f},
      {"PlayerCar4", BusKind::Coach, 13000, 10500, 19000, 180, 6, 26, 1.0f},
      {"PlayerCar5", BusKind::DoubleDecker, 12500, 10000, 18000, 140, 6, 28, 1.15f},
      {"PlayerCar6", BusKind::Truck, 9500, 8500, 16000, 165, 6, 28, 1.0f},
      {"PlayerCar7", BusKind::Coach, 13500, 13000, 20000, 200, 6, 26, 1.0f},
      {"BombedBus", BusKind::Bomb, 11000, 9500, 16000, 160, 6, 28, 0.95f},
      {"DeliveryVan", BusKind::Van, 3000, 2600, 6000, 160, 6, 32, 0.65f},
      {"BoxTruck", BusKind::Truck, 9000, 9000, 15000, 150, 6, 28, 1.0f, true},
  };
  return tunings;
}

const BusTuning* FindBusTuning(const std::string& name) {
  for (const BusTuning& t : BusTunings())
    if (t.templateName == name) return &t;
  return nullptr;
}

Template BusTemplate(const BusTuning& t) {
  Template tpl;
  tpl.name = t.templateName;
  tpl.build = [t](GameObject& root) {
    const art::BusInfo& s = art::GetBusInfo(t.kind);
    art::BuildBus(root, t.kind);
    root.tag = "Player";
    auto* body = root.AddComponent<RigidBody>();
    body->mass = t.mass;
    body->interpolation = RigidbodyInterpolation::Interpolate;
    AddBody(root, s);
    auto* car = root.AddComponent<TROVA_GVM_CarControllerV3>();
    car->engineTorque = t.engineTorque;
    car->brakeTorque = t.brakeTorque;
    car->maxspeed = t.maxspeed;
    car->totalGears = t.totalGears;
    car->steerAngle = t.steerAngle;
    car->highspeedsteerAngle = 6;
    car->highspeedsteerAngleAtspeed = 160;
    car->gearShiftingDelay = 0.45f;
    car->clutchInertia = 0.35f;
    car->antiRollFrontHorizontal = t.mass * 2.0f;
    car->antiRollRearHorizontal = t.mass * 2.0f;
    if (Transform* com = root.transform()->Find(art::parts::kCentreOfMass)) {
      Vector3 p = com->localPosition();
      p.y = t.comHeight;
      com->SetLocalPosition(p);
      car->COM = com;
    }
    SetUpSounds(*car);
    AddWheelColliders(root, *car, s, t.mass);
    TagParts(root, t.kind);
    if (Transform* shell = root.transform()->Find(art::parts::kChassis)) car->chassis = shell->gameObject();
    FitLamps(root);
    FitExhaust(root);
    if (t.towsTrailer) AttachTrailer(root, s.length);
    // The highway run's rules ride on every bus; they stay asleep wherever no run is driven.
    root.AddComponent<TROVA_ZR_PlayerHandler>();
    // The garage's modifications, applied wherever the bus is made: the garage, a run, a race.
    auto* mods = root.AddComponent<TROVA_ZR_ModApplier>();
    mods->carController = car;
    if (Transform* paint = FindPart(root.transform(), art::parts::kBody)) mods->bodyRenderer = paint->gameObject()->GetComponent<MeshRenderer>();
    mods->materialIndex = 0;
    mods->factoryBodyColor = art::MaterialRecipeColor("Paint/" + s.name);
    // The set-up saved in the workshop, wherever the bus is made.
    root.AddComponent<SavedTuning>();
    if (Transform* hood = root.transform()->Find(art::parts::kHoodCamera)) hood->gameObject()->AddComponent<TROVA_GVM_HoodCamera>();
    if (Transform* wheel = root.transform()->Find(art::parts::kWheelCamera))
      wheel->gameObject()->AddComponent<TROVA_GVM_WheelCamera>();
  };
  return tpl;
}

void RegisterBusTemplates() {
  for (const BusTuning& t : BusTunings()) Resources::RegisterTemplate(BusTemplate(t));
}

}  // namespace content
