#pragma once
// Small shared vocabulary of the physics layer: force modes, trigger handling in queries, body
// constraints and interpolation. No Bullet types leak out of engine/physics headers.
#include <cstdint>

namespace engine {

class Collider;
class RigidBody;
class WheelCollider;
class PhysicsWorld;

// How AddForce and friends read their vector.
//   Force           N (or N·m), integrated over the coming step with the body's mass
//   Acceleration    m/s² (or rad/s²), integrated over the coming step, mass ignored
//   Impulse         N·s (or N·m·s), an immediate change of momentum
//   VelocityChange  m/s (or rad/s), an immediate change of velocity, mass ignored
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Whether a query reports trigger colliders. UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Frozen degrees of freedom. Positions freeze along world axes; rotations freeze about the body's
// own axes, so a car frozen about X and Z keeps yawing whatever way it faces.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool Has(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// What the transform of a dynamic body shows between physics steps.
//   None         the pose of the last step
//   Interpolate  one step behind, blended between the last two steps by the time left over
//   Extrapolate  the last step's pose carried forward by its velocities over the time left over
// RigidBody::position() and rotation() always read the simulated pose.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

namespace physics_detail {
struct WorldImpl;

// What a Bullet collision object stands for; its user pointer points here.
struct ObjectTag {
  RigidBody* body = nullptr;      // the rigid body it is, or the one a standalone collider rides on
  Collider* collider = nullptr;   // set for standalone objects (static colliders and triggers)
  int layer = 0;                  // the layer that filtered its contact pairs when it was added
  bool trigger = false;
  bool kinematic = false;         // of `body`, as last synced
};
}  // namespace physics_detail

}  // namespace engine
