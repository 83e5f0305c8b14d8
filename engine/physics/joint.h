#pragma once
// A joint between the rigid body on its object and another body (or the world): a towed trailer
// on its hitch, a body shell hanging on springs from its chassis. Built on Bullet's six-degree
// constraint with springs.
//
// The joint's frame is this object's axes at `anchor`. Each of the three moves along and the three
// turns about those axes is Locked, Limited or Free; limited turns keep within their limits
// (degrees) and may be sprung back to where the joint was made (`angularXDrive` about x,
// `angularYZDrive` about y and z; spring N·m per radian, damper N·m·s per radian). The pose the
// two bodies are in when the joint is first built (or rebuilt after a change) is its rest pose.
// Turns are measured about x, then y, then z; keep the y limit within ±90°.
//
// Fields take effect at the next physics step (a changed one rebuilds the joint there). The two
// bodies do not collide with each other unless `enableCollision`.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"

class btGeneric6DofSpring2Constraint;

namespace engine {

class RigidBody;
namespace physics_detail {
struct WorldImpl;
}

enum class ConfigurableJointMotion { Locked, Limited, Free };

struct JointDrive {
  float spring = 0;  // N·m per radian (N per metre on a move)
  float damper = 0;  // N·m·s per radian
};

class ConfigurableJoint final : public Component {
 public:
  Handle<RigidBody> connectedBody;   // null: the joint holds this body to the world
  Vector3 anchor;                    // this object's local space, m
  bool autoConfigureConnectedAnchor = true;
  Vector3 connectedAnchor;           // the connected body's local space (world without one); set when automatic
  ConfigurableJointMotion xMotion = ConfigurableJointMotion::Locked;
  ConfigurableJointMotion yMotion = ConfigurableJointMotion::Locked;
  ConfigurableJointMotion zMotion = ConfigurableJointMotion::Locked;
  ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
  float lowAngularXLimit = -45, highAngularXLimit = 45;  // degrees
  float angularYLimit = 45;                              // ± degrees
  float angularZLimit = 45;                              // ± degrees
  JointDrive angularXDrive, angularYZDrive;
  bool enableCollision = false;

  ConfigurableJoint();
  ~ConfigurableJoint() override;

  // The joint is in the physics world (both bodies are).
  bool isBuilt() const { return constraint_ != nullptr; }
  // The current turn of this body against the connected one about the joint's x, y, z (degrees).
  Vector3 currentAngles() const;

  void OnEnable() override;
  void OnDisable() override;

  // What a built joint was made from (the physics world's own bookkeeping).
  struct Applied;

 private:
  friend struct physics_detail::WorldImpl;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
  std::unique_ptr<Applied> applied_;  // what the built constraint was made from
  RigidBody* builtA_ = nullptr;
  RigidBody* builtB_ = nullptr;
};

}  // namespace engine
