/*
 * Reads a racer's pose, motion and inputs into one VehicleState and writes such a state back onto
 * an object, choosing between physics-driven and direct placement.
 */
#include "racing/vehicle_state.h"

#include "engine/physics/rigid_body.h"
#include "racing/motorbike_controller.h"
#include "racing/race_vehicle.h"

using namespace engine;

namespace CVLN {

VehicleState CaptureState(const RaceVehicle& racer) {
  const RigidBody* body = racer.rigid ? racer.rigid.get() : racer.GetComponent<RigidBody>();
  const RacerInputs in = racer.inputs();
  // A motorbike is told apart by its runtime type, because its handbrake input must be stored as
  // 0.
  const bool bike = dynamic_cast<const TROVA_Motorbike_Controller*>(&racer) != nullptr;
  const Transform* t = racer.transform();
  return {t->position(),
          t->rotation(),
          body ? body->velocity() : Vector3{},
          body ? body->angularVelocity() : Vector3{},
          in.motor,
          in.brake,
          bike ? 0.0f : in.handbrake,
          in.steer};
}

void ApplyState(GameObject& object, const VehicleState& f, bool normalSpeed, const Component& driver) {
  RaceVehicle* racer = object.GetComponent<RaceVehicle>();
  RigidBody* body = racer && racer->rigid ? racer->rigid.get() : object.GetComponent<RigidBody>();
  if (body) {
    if (normalSpeed) {
      body->isKinematic = false;
      body->MovePosition(f.Position);
      body->MoveRotation(f.Rotation);
      body->SetVelocity(f.Velocity);
      body->SetAngularVelocity(f.AngularVelocity);
    } else {
      body->isKinematic = true;
      body->SetPosition(f.Position);
      body->SetRotation(f.Rotation);
    }
  }
  // With a body at normal speed this is skipped, since the physics step carries the object to the
  // pose.
  if (!body || !normalSpeed) object.transform()->SetPositionAndRotation(f.Position, f.Rotation);
  // RacerInputs takes steer before handbrake, the reverse of VehicleState, so the order of these
  // values matters.
  if (racer) racer->Drive(driver, RacerInputs{f.Throttle, f.Brake, f.Steer, f.Handbrake, false});
}

}  // namespace CVLN
