#include "highway/barrier_collision_protector.h"

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "vehicle/car_controller.h"

using namespace engine;

void TROVA_ZR_BarrierCollisionProtector::OnTriggerStay(Collider& other) {
  if (!other.transform()->gameObject()->CompareTag("Player")) return;
  if (!playerRigid) {
    if (auto* car = other.GetComponentInParent<TROVA_GVM_CarControllerV3>()) playerRigid = car->rigid();
  }
  RigidBody* rb = playerRigid;
  if (!rb) return;
  // 100 m/s² towards the road, whatever the bus weighs; sideways drift and roll are taken away.
  rb->AddForce(Vector3::right() * (collisionSide == CollisionSide::Left ? 100.0f : -100.0f), ForceMode::Acceleration);
  const Vector3 v = rb->velocity();
  rb->SetVelocity({0, v.y, v.z});
  rb->SetAngularVelocity({rb->angularVelocity().x, 0, 0});
}
