#pragma once
// A wheel with suspension and tyre friction, built on Bullet ray casts (not btRaycastVehicle). It
// sits on a wheel object below a RigidBody and pushes that body every physics step.
//
// Geometry. The wheel object's position (plus `center`) is the wheel's centre with the
// suspension fully compressed; the suspension extends along the object's −up axis by
// `suspensionDistance`. Each step one ray goes down from there, radius + suspensionDistance long,
// ignoring the wheel's own body and triggers and obeying the layer collision matrix.
//
// Suspension. With compression x (m, 0 fully extended … suspensionDistance fully compressed),
// target xₜ = targetPosition × suspensionDistance and compression speed ẋ:
//     F = max(0, sprungMass·|g| + spring·(x − xₜ) + damper·ẋ)      (N, along the ground normal)
// so a body resting on its wheels sits exactly at the target. sprungMass is the share of the
// body's mass this wheel carries, found from the wheel positions around the centre of mass.
//
// Slip, written once here because the game's thresholds (0.25, 0.35, 0.4) depend on it. With
// v_long and v_lat the contact patch's velocity over the ground along the tyre's forward and
// sideways (right) directions, ω the wheel's spin (rad/s, positive rolling forward) and r its
// radius, and v_ref = max(|v_long|, 1 m/s):
//     forwardSlip  = (ω·r − v_long) / v_ref    positive under wheelspin, negative under braking
//                                              (−1 for a locked wheel)
//     sidewaysSlip = v_lat / v_ref             signed: positive while the patch slides right
//
// Friction. Each curve gives a force per newton of tyre load (the suspension force) as a function
// of |slip| (see WheelFrictionCurve), times its stiffness. Both directions share one grip budget:
// with the slips scaled by their extremum slips into s = (sf / forward.extremumSlip,
// ss / sideways.extremumSlip), each direction reads its curve at |s| (in its own slip units) and
// takes its part sᵢ / |s| of it — pure slips read their curve exactly, and a locked or spinning
// wheel has little sideways grip left. Tyre forces never reverse the patch's sliding within one
// step (this keeps the tyres stable at walking pace and at a standstill).
//
// Spin. The wheel is a disc of `mass` (I = ½·mass·r²) driven by motorTorque, held back by the
// ground's reaction, brakeTorque (which can lock it, never reverse it) and wheelDampingRate
// (N·m per rad/s), integrated implicitly each step.
#include "engine/core/component.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"

namespace engine {

// Tyre force per newton of load against |slip|: from (0, 0) up to the extremum with zero slope
// there (the parabola v = extremumValue · t · (2 − t), t = slip / extremumSlip), then a smoothstep
// from the extremum to the asymptote with zero slope at both ends, flat beyond. All values are
// multiplied by stiffness.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  float Evaluate(float slip) const;
  // d(value)/d(slip) at |slip| (stiffness included).
  float Slope(float slip) const;
};

struct JointSpring {
  float spring = 35000.0f;       // N/m
  float damper = 4500.0f;        // N per m/s
  float targetPosition = 0.5f;   // 0 fully extended … 1 fully compressed
};

// The wheel's contact in the last step. All zeros (and a null collider) when not grounded.
struct WheelHit {
  Vector3 point;        // world
  Vector3 normal;       // ground normal, world
  Vector3 forwardDir;   // tyre forward along the ground, world unit
  Vector3 sidewaysDir;  // tyre right along the ground, world unit
  Handle<Collider> collider;
  float force = 0;      // suspension force, N
  float forwardSlip = 0;
  float sidewaysSlip = 0;
};

class WheelCollider final : public Component {
 public:
  Vector3 center;                    // offset of the wheel's top position, object space
  float radius = 0.5f;               // m
  float suspensionDistance = 0.3f;   // m of travel
  JointSpring suspensionSpring;
  float forceAppPointDistance = 0;   // m above the tyre's contact where its forces act
  float mass = 20.0f;                // kg of the wheel (its spin inertia only)
  float wheelDampingRate = 0.25f;    // N·m per rad/s
  WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float motorTorque = 0;             // N·m, positive drives forward
  float brakeTorque = 0;             // N·m, ≥ 0
  float steerAngle = 0;              // degrees about the wheel's up axis, positive turns right

  ~WheelCollider() override;

  float rpm() const { return omega_ * 9.5492966f; }
  bool isGrounded() const { return grounded_; }
  float sprungMass() const { return sprungMass_; }
  // Suspension compression of the last step, m (0 fully extended).
  float compression() const { return compression_; }
  RigidBody* attachedRigidbody() const { return body_; }
  // False (and `hit` all zeros) when not grounded.
  bool GetGroundHit(WheelHit& hit) const;
  // The wheel's centre and its rotation (steer and spin included), world.
  void GetWorldPose(Vector3& pos, Quaternion& rot) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct physics_detail::WorldImpl;

  PhysicsWorld* world_ = nullptr;
  RigidBody* body_ = nullptr;
  WheelHit hit_;
  bool grounded_ = false;
  bool wasGrounded_ = false;
  float omega_ = 0;        // rad/s
  float spinAngle_ = 0;    // degrees, for the visual wheel
  float compression_ = 0;  // m
  float sprungMass_ = 0;   // kg
  bool reportedBad_ = false;
};

}  // namespace engine
