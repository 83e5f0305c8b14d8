/*
 * Wraps a Bullet rigid body that is created on first need and whose origin sits at the centre of
 * mass, while callers speak of the object's own pose. SetBodyPose and ObjectPoseFromBullet convert
 * between the two, and ShiftCenterOfMass keeps the object still when the offset changes. Velocity
 * and force calls drop non-finite input and leave kinematic bodies alone, then act on Bullet at
 * once or wait in pending fields for the next step. Mass and constraints reach Bullet from the
 * snapshot in applied_, mass before axis locks, because setting mass rewrites the inverse inertia
 * that the locks clear.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"

namespace engine {

using namespace physics_detail;

RigidBody::RigidBody() = default;

// Removal comes first because the unique_ptr members are freed after this body runs, and the
// Bullet world refers to the body by raw pointer.
RigidBody::~RigidBody() {
  if (world_) world_->impl().Remove(*this);
}

// An object without a scene stays out of the world; velocity and force calls still work on it,
// since EnsureBody makes the Bullet body on demand.
void RigidBody::OnEnable() {
  if (Scene* s = gameObject()->scene()) s->System<PhysicsWorld>().impl().Add(*this);
}

void RigidBody::OnDisable() {
  if (world_) world_->impl().Remove(*this);
}

btRigidBody& RigidBody::EnsureBody() {
  if (body_) return *body_;
  // Bullet keeps only a raw pointer to the shape. compound_ is declared before body_, so on
  // destruction the body goes first and never outlives its shape.
  compound_ = std::make_unique<btCompoundShape>();
  // A zero, negative or non-finite mass falls back to 1 kg, because Bullet reads mass 0 as a
  // static body.
  const float m = std::isfinite(mass) && mass > 0 ? mass : 1.0f;
  btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, compound_.get(), btVector3(1, 1, 1));
  info.m_friction = 0.6f;
  info.m_restitution = 0.0f;
  body_ = std::make_unique<btRigidBody>(info);
  // Contacts and queries find their way back to this component through the tag, so it must live as
  // long as the body does.
  body_->setUserPointer(&tag_);
  body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  tag_.body = this;
  tag_.collider = nullptr;
  const Transform* t = transform();
  SetBodyPose(t->position(), t->rotation(), true);
  // Recording the transform's pose as already written keeps the next sync from taking it for a
  // move by code, and equal previous and current poses leave nothing to blend.
  writtenPos_ = prevPos_ = currPos_ = t->position();
  writtenRot_ = prevRot_ = currRot_ = t->rotation();
  return *body_;
}

// True means the caller must stop: the value was logged and has to be dropped.
bool RigidBody::Refuse(const char* what, Vector3 v) const {
  if (v.IsFinite()) return false;
  Debug::LogError("RigidBody '" + name() + "': refused a non-finite " + what);
  return true;
}

// ---- Bullet state from our fields ----

void RigidBody::ApplyMassProperties() {
  btRigidBody& rb = EnsureBody();
  // applied_.mass starts at -1, so before the first sync the public field is used, with the same 1
  // kg fallback as in EnsureBody.
  const float m = applied_.mass > 0 ? applied_.mass : (std::isfinite(mass) && mass > 0 ? mass : 1.0f);
  if (applied_.isKinematic) {
    // Zero mass gives zero inverse mass and inertia, so no force or contact can move a kinematic
    // body.
    rb.setMassProps(0, btVector3(0, 0, 0));
  } else {
    rb.setMassProps(m, Bt(inertia_));
    // Must follow setMassProps, which refills all three inverse moments and would undo the locks.
    ApplyLockedAngular();
  }
  // The world-space tensor is derived from the local inverse moments, so it is refreshed once they
  // are final.
  rb.updateInertiaTensor();
}

// Only clears components and never restores them, so releasing an axis needs setMassProps to run
// first.
void RigidBody::ApplyLockedAngular() {
  btRigidBody& rb = *body_;
  btVector3 inv = rb.getInvInertiaDiagLocal();
  // A frozen local axis gets no angular response at all, in the solver as in integration.
  if (Has(applied_.constraints, RigidbodyConstraints::FreezeRotationX)) inv.setX(0);
  if (Has(applied_.constraints, RigidbodyConstraints::FreezeRotationY)) inv.setY(0);
  if (Has(applied_.constraints, RigidbodyConstraints::FreezeRotationZ)) inv.setZ(0);
  rb.setInvInertiaDiagLocal(inv);
  // Bullet's implicit gyroscopic term solves against the body's inertia; with an axis locked that
  // solve is singular and throws the body round the locked axis within a step (a motorbike frozen
  // about its roll axis flipped over as it turned). Locked bodies go without it.
  const bool locked = Has(applied_.constraints, RigidbodyConstraints::FreezeRotation);
  // Has is true on any shared bit, so a single frozen axis is enough to switch the term off.
  const int gyro = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  rb.setFlags(locked ? (rb.getFlags() & ~gyro) : (rb.getFlags() | gyro));
}

// Positions freeze through Bullet's linear factor, which works on world axes. Rotations freeze
// about the body's axes, so they go through the local inverse inertia in ApplyLockedAngular
// instead.
void RigidBody::ApplyConstraints() {
  btRigidBody& rb = *body_;
  const auto c = applied_.constraints;
  rb.setLinearFactor(btVector3(Has(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                               Has(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                               Has(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
  // The factor only blocks later changes; speed the body already has along a frozen axis must be
  // removed here or it would keep drifting.
  rb.setLinearVelocity(Bt(MaskLinear(Ev(rb.getLinearVelocity()))));
  rb.setAngularVelocity(Bt(MaskAngular(Ev(rb.getAngularVelocity()))));
}

void RigidBody::ApplyDamping(float dt) {
  // Bullet damps by v ← v·(1 − d)^dt each step; choose d so that equals v / (1 + drag·dt).
  auto toBullet = [dt](float c) {
    // Written as negated comparisons so that NaN also ends up as no damping.
    if (!(c > 0) || !(dt > 0)) return 0.0f;
    // With c = 1 and dt = 0.02, d = 1 − 1.02^−50 ≈ 0.628; Bullet's (1 − d)^0.02 then gives 1/1.02
    // ≈ 0.980 per step, as the law asks.
    return static_cast<float>(1.0 - std::pow(1.0 + static_cast<double>(c) * dt, -1.0 / dt));
  };
  body_->setDamping(toBullet(drag), toBullet(angularDrag));
}

// Reads the public field, not applied_, so a velocity set right after editing constraints is
// already masked.
Vector3 RigidBody::MaskLinear(Vector3 v) const {
  const auto c = constraints;
  if (Has(c, RigidbodyConstraints::FreezePositionX)) v.x = 0;
  if (Has(c, RigidbodyConstraints::FreezePositionY)) v.y = 0;
  if (Has(c, RigidbodyConstraints::FreezePositionZ)) v.z = 0;
  return v;
}

// Removes the part of w along each frozen body axis, turned into world space. The axes are
// perpendicular, so taking one out does not bring another back: unrotated, with X and Z frozen,
// (1, 2, 3) becomes (0, 2, 0).
Vector3 RigidBody::MaskAngular(Vector3 w) const {
  const auto c = constraints;
  if (!Has(c, RigidbodyConstraints::FreezeRotation)) return w;
  const Quaternion q = rotation();
  if (Has(c, RigidbodyConstraints::FreezeRotationX)) {
    const Vector3 a = q * Vector3::right();
    w -= a * Vector3::Dot(w, a);
  }
  if (Has(c, RigidbodyConstraints::FreezeRotationY)) {
    const Vector3 a = q * Vector3::up();
    w -= a * Vector3::Dot(w, a);
  }
  if (Has(c, RigidbodyConstraints::FreezeRotationZ)) {
    const Vector3 a = q * Vector3::forward();
    w -= a * Vector3::Dot(w, a);
  }
  return w;
}

void RigidBody::SetBodyPose(Vector3 objectPos, Quaternion objectRot, bool teleport) {
  btRigidBody& rb = *body_;
  // With the centre at (0, −0.5, 0) and an unrotated object at (0, 2, 0), Bullet's origin goes to
  // (0, 1.5, 0).
  const btTransform t = BtPose(objectPos + objectRot * centerOfMass_, objectRot);
  if (teleport) {
    rb.setCenterOfMassTransform(t);  // also the interpolation pose: no velocity from the jump
    rb.activate(true);
  } else {
    // Unlike the teleport branch this does not wake the body. setWorldTransform leaves the world
    // inertia tensor as it was, hence the explicit update below.
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
    rb.updateInertiaTensor();
  }
  // Refreshes the broadphase box so that queries made before the next step find the body at its
  // new place.
  if (inWorld_ && world_) world_->impl().world.updateSingleAabb(&rb);
}

void RigidBody::ObjectPoseFromBullet(Vector3& pos, Quaternion& rot) const {
  const btTransform& t = body_->getWorldTransform();
  rot = Eq(t.getRotation());
  // The rotation has to be read first, because the centre's offset is stored in the body's frame.
  pos = Ev(t.getOrigin()) - rot * centerOfMass_;
}

void RigidBody::ShiftCenterOfMass(Vector3 newLocal) {
  if (!body_) {
    centerOfMass_ = newLocal;
    return;
  }
  Vector3 pos;
  Quaternion rot;
  // Read before centerOfMass_ changes: the conversion needs the offset that Bullet's current
  // origin was built with.
  ObjectPoseFromBullet(pos, rot);
  btRigidBody& rb = *body_;
  // The new centre moves with the body: its velocity differs by ω × (its offset from the old one).
  const Vector3 w = Ev(rb.getAngularVelocity());
  // For ω = (0, 0, 2) and a centre moved by (1, 0, 0) in world axes, the velocity gains (0, 2, 0).
  // Without it the object's motion would jump.
  const Vector3 v = Ev(rb.getLinearVelocity()) + Vector3::Cross(w, rot * (newLocal - centerOfMass_));
  centerOfMass_ = newLocal;
  if (compound_) {
    // Child shapes are placed relative to the centre, so they all shift the other way. Child index
    // and colliders_ index must match; the compound's bounds are recomputed only at the last
    // child.
    for (size_t i = 0; i < colliders_.size(); ++i) {
      const Collider* c = colliders_[i];
      compound_->updateChildTransform(static_cast<int>(i), BtPose(c->syncedPos_ - centerOfMass_, c->syncedRot_),
                                      i + 1 == colliders_.size());
    }
  }
  // Automatic moments are taken about the centre, so they change with it. The centre that
  // ComputeMass returns is ignored in favour of the one just set.
  if (autoInertia_ && world_) {
    Vector3 com, inertia;
    world_->impl().ComputeMass(*this, com, inertia);
    inertia_ = inertia;
  }
  ApplyMassProperties();
  // Puts the object back at the pose read above, now with the new offset, without waking it.
  SetBodyPose(pos, rot, false);
  rb.setLinearVelocity(Bt(MaskLinear(v)));
}

// ---- velocities ----

Vector3 RigidBody::velocity() const { return body_ ? Ev(body_->getLinearVelocity()) : Vector3{}; }

void RigidBody::SetVelocity(Vector3 v) {
  if (Refuse("velocity", v)) return;
  btRigidBody& rb = EnsureBody();
  if (isKinematic) return;
  rb.setLinearVelocity(Bt(MaskLinear(v)));
  // A zero velocity does not wake the body, so code that zeroes it every step lets it sleep.
  if (!(v == Vector3{})) rb.activate(true);
}

Vector3 RigidBody::angularVelocity() const { return body_ ? Ev(body_->getAngularVelocity()) : Vector3{}; }

void RigidBody::SetAngularVelocity(Vector3 w) {
  if (Refuse("angular velocity", w)) return;
  btRigidBody& rb = EnsureBody();
  if (isKinematic) return;
  // Masked before clamping, so spin about a frozen axis does not use up the limit: (6, 6, 0) with
  // X frozen has length 6 and passes a limit of 7.
  w = MaskAngular(w);
  const float m = w.magnitude();
  // Scales the whole vector to keep its axis: (0, 14, 0) with a limit of 7 becomes (0, 7, 0). The
  // test for m > 0 avoids dividing by zero when the limit is negative.
  if (m > maxAngularVelocity && m > 0) w = w * (maxAngularVelocity / m);
  rb.setAngularVelocity(Bt(w));
  if (!(w == Vector3{})) rb.activate(true);
}

// ---- mass properties ----

void RigidBody::SetCenterOfMass(Vector3 local) {
  if (Refuse("centre of mass", local)) return;
  // While the centre is still automatic an equal value goes on, since the call must also pin it
  // against later recomputing.
  if (!autoCenterOfMass_ && local == centerOfMass_) return;
  autoCenterOfMass_ = false;
  ShiftCenterOfMass(local);
}

void RigidBody::ResetCenterOfMass() {
  if (autoCenterOfMass_) return;
  autoCenterOfMass_ = true;
  if (world_) {
    world_->impl().RebuildCompound(*this);
  } else {
    centerOfMass_ = {};
  }
}

Vector3 RigidBody::worldCenterOfMass() const {
  if (body_) return Ev(body_->getCenterOfMassPosition());
  return transform()->position() + transform()->rotation() * centerOfMass_;
}

Vector3 RigidBody::inertiaTensor() const { return inertia_; }

void RigidBody::SetInertiaTensor(Vector3 moments) {
  if (Refuse("inertia tensor", moments)) return;
  // Bullet stores inverses and turns a zero moment into a zero inverse, which would lock that
  // axis, so zero is refused too.
  if (moments.x <= 0 || moments.y <= 0 || moments.z <= 0) {
    Debug::LogError("RigidBody '" + name() + "': refused an inertia tensor with a moment that is not positive");
    return;
  }
  autoInertia_ = false;
  inertia_ = moments;
  if (body_) ApplyMassProperties();
}

void RigidBody::ResetInertiaTensor() {
  autoInertia_ = true;
  // Outside a world only the flag changes and the previous moments stay in inertia_.
  if (world_) {
    Vector3 com, inertia;
    world_->impl().ComputeMass(*this, com, inertia);
    inertia_ = inertia;
    ApplyMassProperties();
  }
}

// ---- poses ----

Vector3 RigidBody::position() const {
  // Outside the world nothing simulates the body, so the transform holds the valid pose.
  if (!body_ || !world_) return transform()->position();
  Vector3 p;
  Quaternion q;
  ObjectPoseFromBullet(p, q);
  return p;
}

Quaternion RigidBody::rotation() const {
  if (!body_ || !world_) return transform()->rotation();
  return Eq(body_->getWorldTransform().getRotation());
}

void RigidBody::SetPosition(Vector3 p) {
  if (Refuse("position", p)) return;
  EnsureBody();
  const Quaternion q = rotation();
  SetBodyPose(p, q, true);
  transform()->SetPositionAndRotation(p, q);
  // Read back rather than copied from p, so the recorded pose is exactly what the transform
  // returns and the next sync sees no move. Equal previous and current poses stop interpolation
  // from sweeping across the jump.
  writtenPos_ = prevPos_ = currPos_ = transform()->position();
  writtenRot_ = prevRot_ = currRot_ = transform()->rotation();
  showingBlend_ = false;
}

void RigidBody::SetRotation(Quaternion q) {
  if (!q.IsFinite()) {
    Debug::LogError("RigidBody '" + name() + "': refused a non-finite rotation");
    return;
  }
  EnsureBody();
  // Taken before the new rotation is set, since turning about the object's origin also moves
  // Bullet's origin when the centre is offset.
  const Vector3 p = position();
  q = Quaternion::Normalize(q);
  SetBodyPose(p, q, true);
  transform()->SetPositionAndRotation(p, q);
  writtenPos_ = prevPos_ = currPos_ = transform()->position();
  writtenRot_ = prevRot_ = currRot_ = transform()->rotation();
  showingBlend_ = false;
}

void RigidBody::MovePosition(Vector3 p) {
  if (Refuse("position", p)) return;
  // The first call of a pair fills in the other half from the current pose; a later call leaves
  // that half alone, so MovePosition and MoveRotation combine in either order.
  if (!hasMoveTarget_) moveRot_ = rotation();
  movePos_ = p;
  hasMoveTarget_ = true;
}

void RigidBody::MoveRotation(Quaternion q) {
  if (!q.IsFinite()) {
    Debug::LogError("RigidBody '" + name() + "': refused a non-finite rotation");
    return;
  }
  if (!hasMoveTarget_) movePos_ = position();
  moveRot_ = Quaternion::Normalize(q);
  hasMoveTarget_ = true;
}

// ---- forces ----

void RigidBody::AddForce(Vector3 f, ForceMode mode) {
  if (Refuse("force", f)) return;
  btRigidBody& rb = EnsureBody();
  if (isKinematic || f == Vector3{}) return;
  const float m = std::isfinite(mass) && mass > 0 ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(Bt(f)); break;
    // Kept apart from Bullet's force sum, so the mass plays no part; calls before the next step
    // add up.
    case ForceMode::Acceleration: pendingAccel_ += f; break;
    // An impulse of 10 N·s on 2 kg adds 5 m/s at once.
    case ForceMode::Impulse: rb.setLinearVelocity(rb.getLinearVelocity() + Bt(MaskLinear(f / m))); break;
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + Bt(MaskLinear(f))); break;
  }
  // Bullet does not integrate sleeping bodies, so without this the input would have no visible
  // effect.
  rb.activate(true);
}

void RigidBody::AddRelativeForce(Vector3 f, ForceMode mode) {
  if (Refuse("force", f)) return;
  // Uses the simulated rotation, not the possibly interpolated one that the transform shows.
  AddForce(rotation() * f, mode);
}

void RigidBody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
  if (Refuse("force", f) || Refuse("force position", p)) return;
  btRigidBody& rb = EnsureBody();
  if (isKinematic || f == Vector3{}) return;
  const float m = std::isfinite(mass) && mass > 0 ? mass : 1.0f;
  // Bullet wants the lever arm from the centre of mass, in world axes.
  const btVector3 rel = Bt(p) - rb.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb.applyForce(Bt(f), rel); break;
    // Multiplying by mass makes the linear part mass-free: 3 m/s² on 4 kg is applied as 12 N. The
    // turning part is that force times the arm, against the body's inertia.
    case ForceMode::Acceleration: rb.applyForce(Bt(f * m), rel); break;
    case ForceMode::Impulse: rb.applyImpulse(Bt(f), rel); break;
    case ForceMode::VelocityChange: rb.applyImpulse(Bt(f * m), rel); break;
  }
  // These two modes have already changed the spin, so frozen axes are cleared now; the force modes
  // act only in the step.
  if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)
    rb.setAngularVelocity(Bt(MaskAngular(Ev(rb.getAngularVelocity()))));
  rb.activate(true);
}

void RigidBody::AddTorque(Vector3 t, ForceMode mode) {
  if (Refuse("torque", t)) return;
  btRigidBody& rb = EnsureBody();
  if (isKinematic || t == Vector3{}) return;
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(Bt(t)); break;
    case ForceMode::Acceleration: pendingAngularAccel_ += t; break;
    case ForceMode::Impulse:
      // Goes through the inverse inertia, so the same torque turns a heavier body less, while
      // VelocityChange below adds to the spin directly.
      rb.applyTorqueImpulse(Bt(t));
      rb.setAngularVelocity(Bt(MaskAngular(Ev(rb.getAngularVelocity()))));
      break;
    case ForceMode::VelocityChange:
      rb.setAngularVelocity(rb.getAngularVelocity() + Bt(MaskAngular(t)));
      break;
  }
  rb.activate(true);
}

void RigidBody::AddRelativeTorque(Vector3 t, ForceMode mode) {
  if (Refuse("torque", t)) return;
  AddTorque(rotation() * t, mode);
}

Vector3 RigidBody::GetPointVelocity(Vector3 p) const {
  if (!body_) return {};
  return Ev(body_->getVelocityInLocalPoint(Bt(p) - body_->getCenterOfMassPosition()));
}

Vector3 RigidBody::GetRelativePointVelocity(Vector3 local) const {
  return GetPointVelocity(transform()->TransformPoint(local));
}

// ---- sleeping ----

void RigidBody::Sleep() {
  btRigidBody& rb = EnsureBody();
  if (isKinematic) return;
  // Stopped before sleeping, so that the body does not resume its old motion when something wakes
  // it.
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.setActivationState(ISLAND_SLEEPING);
}

bool RigidBody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::WakeUp() {
  // Does not create a Bullet body: one that does not exist yet cannot be asleep.
  if (body_ && !isKinematic) body_->activate(true);
}

}  // namespace engine
