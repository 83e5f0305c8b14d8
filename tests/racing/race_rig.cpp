/*
 * Builds a drivable car or motorbike out of bare objects, so the vehicle code can be tested
 * without game content. Each vehicle gets a body, a box hull and wheels, and then a child object
 * that holds its seat. That child passes its stored inputs to the racer on each physics step, so a
 * test changes the inputs and lets the steps run.
 */
#include "tests/racing/race_rig.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "racing/wheels.h"

using namespace engine;
using namespace CVLN;

namespace racetest {

void HeldInputs::OnEnable() {
  // The handle is empty until Hold fills it, so an enable before that takes no seat.
  if (racer) racer->seat.Take(*this);
}
void HeldInputs::OnDisable() {
  if (racer) racer->seat.Leave(*this);
}
void HeldInputs::FixedUpdate() {
  if (racer) racer->Drive(*this, inputs);
}

GameObject* Rig::Ground(float size) {
  GameObject* g = GameObject::Create("Ground");
  g->transform()->SetPosition({0, -0.5f, 0});
  auto* box = g->AddComponent<BoxCollider>();
  box->size = {size, 1, size};
  box->sharedMaterial = asphalt;
  return g;
}

namespace {
WheelCollider* AddWheel(GameObject& root, const char* name, Vector3 at, float radius) {
  GameObject* w = GameObject::Create(name, root.transform());
  w->transform()->SetLocalPosition(at);
  auto* wc = w->AddComponent<WheelCollider>();
  wc->radius = radius;
  wc->suspensionDistance = 0.2f;
  w->AddComponent<TROVA_Wheels>();
  return wc;
}

// Must come after the controller is on the object, since the seat belongs to the racer.
void Hold(RaceVehicle& racer) {
  GameObject* driver = GameObject::Create("Test driver", racer.transform());
  auto* held = driver->AddComponent<HeldInputs>();
  held->racer = &racer;
  held->SetEnabled(false);  // take the seat now that the racer is set
  held->SetEnabled(true);
}
}  // namespace

TROVA_Car_Controller* Rig::Car(Vector3 at, float yaw) {
  GameObject* root = GameObject::Create("Test car");
  root->transform()->SetPositionAndRotation(at + Vector3{0, 0.05f, 0}, Quaternion::Euler(0, yaw, 0));
  auto* car = root->AddComponent<TROVA_Car_Controller>();
  auto* body = root->AddComponent<RigidBody>();
  body->mass = 1500;
  GameObject* hull = GameObject::Create("Body", root->transform());
  hull->transform()->SetLocalPosition({0, 0.85f, 0});
  // The box is 1 m high around 0.85 m, so its underside is 0.35 m above the root and clear of the
  // ground.
  hull->AddComponent<BoxCollider>()->size = {1.8f, 1.0f, 4.2f};
  // Wheel tops stand half the travel above the resting wheel centre, which is the radius up.
  const float r = 0.33f, y = r + 0.1f;
  car->FL_WheelCollider = AddWheel(*root, "FL", {-0.8f, y, 1.35f}, r);
  car->FR_WheelCollider = AddWheel(*root, "FR", {0.8f, y, 1.35f}, r);
  car->RL_WheelCollider = AddWheel(*root, "RL", {-0.8f, y, -1.35f}, r);
  car->RR_WheelCollider = AddWheel(*root, "RR", {0.8f, y, -1.35f}, r);
  car->centerOfMass = {0, 0.45f, 0};
  car->_speedUnit = SpeedUnit::KPH;
  car->controllable = true;
  Hold(*car);
  return car;
}

TROVA_Motorbike_Controller* Rig::Motorbike(Vector3 at, float yaw) {
  GameObject* root = GameObject::Create("Test motorbike");
  root->transform()->SetPositionAndRotation(at + Vector3{0, 0.05f, 0}, Quaternion::Euler(0, yaw, 0));
  auto* bike = root->AddComponent<TROVA_Motorbike_Controller>();
  auto* body = root->AddComponent<RigidBody>();
  body->mass = 250;
  GameObject* hull = GameObject::Create("Frame", root->transform());
  hull->transform()->SetLocalPosition({0, 0.75f, 0});
  hull->AddComponent<BoxCollider>()->size = {0.5f, 0.7f, 1.9f};
  GameObject* chassis = GameObject::Create("Chassis", root->transform());
  // The same rule as for the car: 0.31 m of radius and half of the 0.2 m travel put the wheel tops
  // at 0.41 m.
  const float r = 0.31f, y = r + 0.1f;
  bike->frontWheelCollider = AddWheel(*root, "Front", {0, y, 0.72f}, r);
  bike->rearWheelCollider = AddWheel(*root, "Rear", {0, y, -0.72f}, r);
  bike->chassis = chassis->transform();
  bike->centerOfMass = {0, 0.5f, 0};
  bike->_speedUnit = SpeedUnit::KPH;
  bike->controllable = true;
  Hold(*bike);
  return bike;
}

// Needs a racer with a holder among its children, because the result is dereferenced unchecked.
HeldInputs& Rig::Inputs(RaceVehicle& racer) { return *racer.GetComponentInChildren<HeldInputs>(); }

// The body takes a world velocity and velocityDir the same speed along the racer's own z axis: 90
// km/h gives 25 m/s in both. The racer's rigid must already be set.
void Launch(RaceVehicle& racer, float kmh) {
  const float v = kmh / 3.6f;
  racer.rigid->SetVelocity(racer.transform()->forward() * v);
  racer.velocityDir = {0, 0, v};
}

}  // namespace racetest
