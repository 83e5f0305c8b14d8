#pragma once
// A body that physics moves: it carries the colliders on its object and below it (down to any
// nested body) and writes its simulated pose back to its transform after every physics step.
//
// Damping, the one law used for `drag` and `angularDrag` everywhere:
//     once per physics step of dt seconds,   v ← v / (1 + drag · dt),   ω ← ω / (1 + angularDrag · dt)
// applied at the start of the step, before that step's gravity and forces add their change and
// before contacts are solved. A body falling with drag c ends at g · (1/c + dt); drag 0 keeps
// every velocity.
//
// Units: kg, m, s; velocity in m/s, angular velocity in rad/s (world axes); torque N·m.
// Public fields take effect at the next physics step. Methods act at once. A non-finite position,
// rotation, velocity, force or torque is refused with a log line and never reaches Bullet.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"
#include "engine/physics/physics_types.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class RigidBody final : public Component {
 public:
  float mass = 1.0f;          // kg, > 0
  float drag = 0.0f;          // 1/s, see the damping law above
  float angularDrag = 0.05f;  // 1/s
  bool useGravity = true;
  // Moved only by code (transform, MovePosition); pushes dynamic bodies, is never pushed. Turning
  // it on stops the body (its velocities read zero).
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  float maxAngularVelocity = 7.0f;  // rad/s; |ω| is clamped to it after every step
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  // Kinetic energy per kg (J/kg) below which a body at rest for 2 s falls asleep.
  float sleepThreshold = 0.005f;

  RigidBody();
  ~RigidBody() override;

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);

  // Centre of mass in the body's own frame (its position and rotation, not its scale), m.
  // Computed from the colliders (volume weighted) until set; setting the same value again costs
  // nothing, so a controller may set it every step.
  Vector3 centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(Vector3 local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  // Principal moments of inertia about the centre of mass along the body's axes, kg·m². Computed
  // from the colliders and mass until set.
  Vector3 inertiaTensor() const;
  void SetInertiaTensor(Vector3 moments);
  void ResetInertiaTensor();

  // The simulated pose of the body's object. Setting it teleports (velocities kept).
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  // Kinematic bodies travel there during the next step (so they push what is in the way);
  // dynamic bodies are teleported at the next step.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);

  // Velocity of a point that moves with the body, m/s.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;
  Vector3 GetRelativePointVelocity(Vector3 localPoint) const;

  void Sleep();
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  // The Bullet body (null until first needed); for engine/physics and its benchmarks.
  btRigidBody* bullet() const { return body_.get(); }

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::WorldImpl;
  friend class Collider;
  friend class WheelCollider;

  btRigidBody& EnsureBody();
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  physics_detail::ObjectTag tag_;
  std::vector<Collider*> colliders_;      // compound children, in child order
  std::vector<WheelCollider*> wheels_;
  Vector3 centerOfMass_;
  Vector3 inertia_{1, 1, 1};
  bool autoCenterOfMass_ = true;
  bool autoInertia_ = true;
  bool inWorld_ = false;
  bool compoundDirty_ = true;
  int depth_ = 0;
  // Field values as last applied to Bullet.
  struct Applied {
    float mass = -1, drag = -1, angularDrag = -1, sleepThreshold = -1, dt = -1;
    bool useGravity = true, isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    int layer = -1;
  } applied_;
  // The pose written to (or read from) the transform at the last sync: anything else is a move.
  Vector3 writtenPos_;
  Quaternion writtenRot_;
  bool hasMoveTarget_ = false;
  Vector3 movePos_;
  Quaternion moveRot_;
  // Acceleration-mode input waiting for the next step (applied as velocity change × dt).
  Vector3 pendingAccel_;
  Vector3 pendingAngularAccel_;
  // Start-of-step velocities, for the relative velocity of contacts.
  Vector3 stepStartVelocity_;
  Vector3 stepStartAngularVelocity_;
  // Interpolation: the simulated poses before and after the last step.
  Vector3 prevPos_, currPos_;
  Quaternion prevRot_, currRot_;
  bool showingBlend_ = false;

  void ApplyMassProperties();
  void ApplyConstraints();
  void ApplyLockedAngular();
  void ApplyDamping(float dt);
  void ShiftCenterOfMass(Vector3 newLocal);
  Vector3 MaskLinear(Vector3 v) const;
  Vector3 MaskAngular(Vector3 w) const;
  bool Refuse(const char* what, Vector3 v) const;
  void SetBodyPose(Vector3 objectPos, Quaternion objectRot, bool teleport);
  void ObjectPoseFromBullet(Vector3& pos, Quaternion& rot) const;
};

}  // namespace engine
