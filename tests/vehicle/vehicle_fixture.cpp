/*
 * Builds the physics scenery and the test bus, and prepares the shared state that vehicle tests
 * read. The ground and strips are plain box colliders, while the bus is assembled in code inside a
 * template and then instantiated at the wanted pose. Control settings, surfaces and effects go
 * into global registries, so the set-up steps have to run before a vehicle is made. Tests then
 * advance the harness frame by frame until a condition holds or game time runs out.
 */
#include "tests/vehicle/vehicle_fixture.h"

#include "content/art/art.h"
#include "content/game_options.h"
#include "content/vehicles/buses.h"
#include "content/vehicles/effects.h"
#include "content/vehicles/proving_ground.h"
#include "content/vehicles/wheel_effects.h"
#include "engine/physics/collider.h"

using namespace engine;

namespace vtest {

GameObject* MakeGround(float halfSize, const char* surface, Vector3 at) {
  GameObject* g = GameObject::Create("Ground");
  // The box is 1 m thick, so lowering its centre by half of that puts the top face at the height
  // of `at`.
  g->transform()->SetPosition(at + Vector3{0, -0.5f, 0});
  auto* box = g->AddComponent<BoxCollider>();
  box->size = {halfSize * 2, 1, halfSize * 2};
  box->sharedMaterial = content::Surface(surface);
  return g;
}

GameObject* MakeStrip(const char* surface, Vector3 center, Vector3 size) {
  GameObject* g = GameObject::Create(std::string(surface) + " Strip");
  // The top ends 1 cm above center.y whatever the thickness: with size.y = 0.2 and center.y = 0
  // the box centre sits at -0.09 and its top at 0.01.
  g->transform()->SetPosition(center + Vector3{0, -size.y * 0.5f + 0.01f, 0});
  auto* box = g->AddComponent<BoxCollider>();
  box->size = size;
  box->sharedMaterial = content::Surface(surface);
  return g;
}

TROVA_GVM_CarControllerV3* MakeBus(const BusSetup& s, Vector3 position, Quaternion rotation) {
  // The setup is captured by value, so the build function does not depend on the caller's
  // reference.
  Template t{"TestBus", true, [s](GameObject& root) {
               auto* body = root.AddComponent<RigidBody>();
               body->mass = s.mass;
               GameObject* hull = GameObject::Create("Body", root.transform());
               // Keeps the underside 0.5 m above the root: at height 2.8 the centre is at 1.9 and
               // the hull spans 0.5 to 3.3.
               hull->transform()->SetLocalPosition({0, 0.5f + s.height * 0.5f, 0});
               hull->AddComponent<BoxCollider>()->size = {s.width, s.height, s.length};
               GameObject* com = GameObject::Create("COM", root.transform());
               com->transform()->SetLocalPosition({0, 0.6f, 0});
               auto* car = root.AddComponent<TROVA_GVM_CarControllerV3>();
               car->engineTorque = s.engineTorque;
               car->brakeTorque = s.brakeTorque;
               car->maxspeed = s.maxspeed;
               car->totalGears = s.totalGears;
               car->minimumSpeed = s.minimumSpeed;
               car->COM = com->transform();
               GameObject* holder = GameObject::Create("Wheel Colliders", root.transform());
               const struct {
                 const char* name;
                 float x, z;
               } wheels[] = {{"FL", -s.track / 2, s.wheelbase / 2},
                             {"FR", s.track / 2, s.wheelbase / 2},
                             {"RL", -s.track / 2, -s.wheelbase / 2},
                             {"RR", s.track / 2, -s.wheelbase / 2}};
               // Both pointer tables follow the order of `wheels`, because one index walks all
               // three; reordering one alone would wire a wheel to the wrong corner.
               Handle<TROVA_GVM_WheelCollider>* slots[] = {&car->FrontLeftWheelCollider, &car->FrontRightWheelCollider,
                                                           &car->RearLeftWheelCollider, &car->RearRightWheelCollider};
               Handle<Transform>* models[] = {&car->FrontLeftWheelTransform, &car->FrontRightWheelTransform,
                                              &car->RearLeftWheelTransform, &car->RearRightWheelTransform};
               for (int i = 0; i < 4; ++i) {
                 GameObject* w = GameObject::Create(wheels[i].name, holder->transform());
                 // The 0.3 equals the suspension distance set below, so mount height less travel
                 // and radius comes to 0, the root's own height. Change the two together.
                 w->transform()->SetLocalPosition({wheels[i].x, s.radius + 0.3f, wheels[i].z});
                 auto* wc = w->AddComponent<WheelCollider>();
                 wc->radius = s.radius;
                 wc->suspensionDistance = 0.3f;
                 // The first two values scale with the mass, 144000 and 14400 at 12000 kg, so they
                 // keep their proportion to the bus's weight when a test changes it.
                 wc->suspensionSpring = {s.mass * 12.0f, s.mass * 1.2f, 0.5f};
                 wc->mass = 150;
                 *slots[i] = w->AddComponent<TROVA_GVM_WheelCollider>();
                 GameObject* model = GameObject::Create(std::string(wheels[i].name) + " Model", root.transform());
                 *models[i] = model->transform();
               }
             }};
  GameObject* copy = Instantiate(t, position, rotation);
  return copy->GetComponent<TROVA_GVM_CarControllerV3>();
}

std::shared_ptr<TROVA_GVM_Settings> UseControlScheme(TROVA_GVM_Settings::ControllerType scheme) {
  const auto current = TROVA_GVM_Settings::Instance();
  // Working on a copy leaves the settings object registered before unchanged; with none
  // registered, the defaults serve.
  auto s = current ? std::make_shared<TROVA_GVM_Settings>(*current) : std::make_shared<TROVA_GVM_Settings>();
  s->controllerType = scheme;
  Resources::Register<TROVA_GVM_Settings>(std::string(TROVA_GVM_Settings::kResourcePath), s);
  return s;
}

void UseKeyboardScheme() { UseControlScheme(TROVA_GVM_Settings::ControllerType::Keyboard); }

void VehicleTest::SetUp() {
  content::RegisterSurfaces();
  content::RegisterWheelEffects();
  content::RegisterVehicleEffects();  // before the settings are read: they name these templates
  UseKeyboardScheme();
}

void VehicleTest::TearDown() {}

TROVA_GVM_CarControllerV3* LoadProvingGround(lrtest::Harness& h, int index) {
  // Set before the load, because Load is handed only the builder and a name, not the index.
  content::GameOptions::Current().bus = index;
  h.Load(content::BuildProvingGround, "proving-ground");
  return TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
}

void BusTest::SetUp() {
  VehicleTest::SetUp();
  content::art::RegisterArtTemplates();
  content::RegisterBusTemplates();
}

// The condition is tested after each frame, never before the first, so at least one step runs even
// if it already holds. With maxSeconds of 0 or less no frame runs and the result is false.
bool VehicleTest::RunUntil(const std::function<bool()>& done, float maxSeconds) {
  const double end = h.engine.time.time + maxSeconds;
  while (h.engine.time.time < end) {
    h.Frame();
    if (done()) return true;
  }
  return false;
}

}  // namespace vtest
