#include "racing/ghost_vehicle.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"
#include "racing/car_controller.h"
#include "racing/motorbike_controller.h"
#include "racing/progress_tracker.h"
#include "racing/statistics.h"
#include "racing/waypoint_arrow.h"
#include "racing/wheels.h"

using namespace engine;

namespace CVLN {

void TROVA_GhostVehicle::FindVehicle() {
  if (!carController && !motorbikeController) {
    carController = GetComponent<TROVA_Car_Controller>();
    motorbikeController = GetComponent<TROVA_Motorbike_Controller>();
    if (const TROVA_Motorbike_Controller* bike = motorbikeController.get()) motorbikeChassis = bike->chassis;
  }
}

void TROVA_GhostVehicle::Start() {
  FindVehicle();
  CurrentFrame = 0;
}

void TROVA_GhostVehicle::OnDisable() {
  if (RaceVehicle* v = GetComponent<RaceVehicle>()) {
    v->seat.Leave(*this);
    if (play) v->playingBack = false;
  }
}

void TROVA_GhostVehicle::CacheValues() {
  vehicleStateCache = vehicleState;
  motorbikeChassisStateCache = motorbikeChassisState;
}

void TROVA_GhostVehicle::UseCachedValues() {
  if (vehicleStateCache.empty()) return;
  vehicleState = vehicleStateCache;
  motorbikeChassisState = motorbikeChassisStateCache;
}

void TROVA_GhostVehicle::ClearValues() {
  vehicleState.clear();
  motorbikeChassisState.clear();
}

void TROVA_GhostVehicle::CopyLapFrom(const TROVA_GhostVehicle& other) {
  vehicleState = other.vehicleState;
  vehicleStateCache = other.vehicleStateCache;
  motorbikeChassisState = other.motorbikeChassisState;
  motorbikeChassisStateCache = other.motorbikeChassisStateCache;
}

void TROVA_GhostVehicle::StartGhost() {
  record = false;
  play = true;
  FindVehicle();
  GameObject& root = *gameObject();
  for (auto* s : root.GetComponentsInChildren<TROVA_Statistics>(true)) Destroy(s);
  for (auto* p : root.GetComponentsInChildren<TROVA_ProgressTracker>(true)) Destroy(p);
  for (auto* a : root.GetComponentsInChildren<AudioSource>(true)) a->mute = true;
  for (auto* p : root.GetComponentsInChildren<ParticleSystem>(true)) p->gameObject()->SetActive(false);
  for (auto* w : root.GetComponentsInChildren<TROVA_WaypointArrow>(true)) w->SetEnabled(false);
  for (auto* w : root.GetComponentsInChildren<TROVA_Wheels>(true)) w->SetEnabled(false);
  for (auto* v : root.GetComponentsInChildren<RaceVehicle>(true)) {
    if (GameObject* lights = v->brakelightGroup.get()) Destroy(lights);
  }
  if (RaceVehicle* v = GetComponent<RaceVehicle>()) {
    v->seat.Take(*this);
    v->playingBack = true;
  }
  CurrentFrame = 0;
}

void TROVA_GhostVehicle::FixedUpdate() {
  if (record) Record();
  if (play) PlayStep();
}

void TROVA_GhostVehicle::Record() {
  FindVehicle();
  const RaceVehicle* v = GetComponent<RaceVehicle>();
  const RigidBody* body = v ? v->rigid.get() : GetComponent<RigidBody>();
  if (!v || !body) return;
  const RacerInputs in = v->inputs();
  vehicleState.push_back({transform()->position(), transform()->rotation(), body->velocity(), body->angularVelocity(), in.motor, in.brake,
                          motorbikeController ? 0.0f : in.handbrake, in.steer});
  if (const Transform* chassis = motorbikeChassis.get()) motorbikeChassisState.push_back({chassis->localRotation()});
}

void TROVA_GhostVehicle::PlayStep() {
  ++CurrentFrame;
  // At or past the last frame (an empty lap has none): the ghost has driven its lap.
  if (CurrentFrame >= static_cast<int>(vehicleState.size()) - 1) {
    play = false;
    Destroy(gameObject());
    return;
  }
  const VehicleState& f = vehicleState[static_cast<size_t>(CurrentFrame)];
  RaceVehicle* v = GetComponent<RaceVehicle>();
  RigidBody* body = v ? v->rigid.get() : GetComponent<RigidBody>();
  if (body) {
    body->isKinematic = false;
    body->MovePosition(f.Position);
    body->MoveRotation(f.Rotation);
    body->SetVelocity(f.Velocity);
    body->SetAngularVelocity(f.AngularVelocity);
  }
  if (v) {
    v->controllable = true;
    v->seat.Take(*this);
    v->Drive(*this, RacerInputs{f.Throttle, f.Brake, f.Steer, f.Handbrake, false});
  }
  if (Transform* chassis = motorbikeChassis.get())
    if (static_cast<size_t>(CurrentFrame) < motorbikeChassisState.size()) chassis->SetLocalRotation(motorbikeChassisState[static_cast<size_t>(CurrentFrame)].chassisRot);
}

}  // namespace CVLN
