#pragma once
// The vehicle's body shell leaning with its motion, in one of two ways the settings choose:
//   jointed (`dontUseChassisJoint` off): the shell rides on the settings' `chassisJoint` body,
//     sprung from the vehicle body by a joint, so it sways with braking, cornering and bumps;
//     the shell's colliders are copied onto the vehicle first ("Colliders"), so what the vehicle
//     collides with never moves;
//   computed (`dontUseChassisJoint` on): each physics step the shell is tilted by the vehicle's
//     turn rates: pitch by its angular velocity about the world x axis × `chassisVerticalLean`,
//     roll by its yaw rate × `chassisHorizontalLean`, eased at 5 / s and held within ±5°.
// Neither changes how the vehicle drives (the joint body is the template's, a few hundred kg).
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/rigid_body.h"
#include "vehicle/car_controller.h"

class TROVA_GVM_Chassis final : public engine::Component {
 public:
  engine::Handle<TROVA_GVM_CarControllerV3> carController;
  engine::Handle<engine::RigidBody> rigid;  // the vehicle body
  float chassisVerticalLean = 4;    // copied from the vehicle every frame
  float chassisHorizontalLean = 4;
  float verticalLean = 0;    // current pitch, degrees
  float horizontalLean = 0;  // current roll, degrees

  TROVA_GVM_Settings& GVMSettings();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void JointedSetUp();
  engine::Routine ReEnableInterpolation();
  bool jointed_ = false;
};
