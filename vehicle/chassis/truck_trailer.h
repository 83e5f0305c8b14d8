#pragma once
// A towed trailer: its own body (hitched to the vehicle above it by a joint of its own) and
// physics wheels. Each physics step it puts its centre of mass at `COM`, holds its axles level
// with anti-roll bars as stiff as the vehicle's front one, and helps itself along with a tenth of
// the vehicle's engine torque at the throttle (in the direction the vehicle drives).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/car_controller.h"

class TROVA_GVM_TruckTrailer final : public engine::Component {
 public:
  engine::Handle<engine::Transform> COM;
  std::vector<engine::Handle<engine::WheelCollider>> wheelColliders;
  float antiRoll = 50000;  // N per unit of travel difference; the vehicle's on start
  // Sorted on start: left (x < 0 in the trailer's space) and right, paired by index.
  std::vector<engine::Handle<engine::WheelCollider>> leftWheelColliders, rightWheelColliders;

  engine::RigidBody* rigid() const { return rigid_; }
  TROVA_GVM_CarControllerV3* carController() const { return carController_; }

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Handle<engine::RigidBody> rigid_;
  engine::Handle<TROVA_GVM_CarControllerV3> carController_;
};
