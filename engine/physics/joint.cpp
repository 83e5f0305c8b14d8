/*
 * Keeps a Bullet six-degree-of-freedom constraint in step with each enabled joint. Enabling puts
 * the joint in the world's list; SyncJoints walks that list, drops a constraint whose bodies or
 * settings changed, and builds a new one when the ends are ready. Applied holds what the
 * constraint was built from, so Same can spot an edit. A constraint refers to its bodies directly,
 * so it has to be dropped before one of them is freed.
 */
#include "engine/physics/joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace engine {

// The fields a built constraint was made from, and its rest frames in each body's object space
// (so a moved centre of mass only shifts the frames, keeping the rest pose).
struct ConfigurableJoint::Applied {
  RigidBody* connected = nullptr;
  Vector3 anchor, connectedAnchor;
  bool autoAnchor = true;
  ConfigurableJointMotion motion[6] = {};
  float limits[4] = {};
  JointDrive drives[2];
  bool enableCollision = false;
  Vector3 comA, comB;
  Vector3 frameA;                  // in A's object space (unscaled), m
  Vector3 frameB;                  // in B's object space, or the world
  Quaternion rotB;                 // frame B's turn in B's object space
};

ConfigurableJoint::ConfigurableJoint() = default;
ConfigurableJoint::~ConfigurableJoint() = default;

void ConfigurableJoint::OnEnable() {
  if (Scene* s = gameObject()->scene()) s->System<PhysicsWorld>().impl().Add(*this);
}

void ConfigurableJoint::OnDisable() {
  if (Scene* s = gameObject()->scene()) s->System<PhysicsWorld>().impl().Remove(*this);
}

Vector3 ConfigurableJoint::currentAngles() const {
  if (!constraint_) return {};
  // Brings the angles up to date with the bodies' present poses, which may have changed since the
  // last solve.
  constraint_->calculateTransforms();
  return Vector3{constraint_->getAngle(0), constraint_->getAngle(1), constraint_->getAngle(2)} * Mathf::Rad2Deg;
}

namespace physics_detail {

namespace {

bool Same(const ConfigurableJoint::Applied& a, const ConfigurableJoint& j, RigidBody* connected);

void Limits(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j) {
  using M = ConfigurableJointMotion;
  auto range = [](M m, float lo, float hi, btScalar& outLo, btScalar& outHi) {
    switch (m) {
      case M::Locked: outLo = outHi = 0; break;
      case M::Limited: outLo = lo, outHi = hi; break;
      case M::Free: outLo = 1, outHi = -1; break;  // lower above upper: no limit
    }
  };
  btVector3 lo, hi;
  const M linear[3] = {j.xMotion, j.yMotion, j.zMotion};
  // On the linear axes Limited is treated as Locked, so the zero range passed here is never read.
  for (int i = 0; i < 3; ++i) range(linear[i] == M::Limited ? M::Locked : linear[i], 0, 0, lo[i], hi[i]);
  c.setLinearLowerLimit(lo);
  c.setLinearUpperLimit(hi);
  const float r = Mathf::Deg2Rad;
  range(j.angularXMotion, j.lowAngularXLimit * r, j.highAngularXLimit * r, lo[0], hi[0]);
  // The middle angle of the XYZ order is singular at 90 degrees, so Y stops at 89: a limit of 120
  // becomes ±89 degrees, about ±1.553 rad. The sign of the Y and Z limits doesn't matter.
  const float y = std::min(std::fabs(j.angularYLimit), 89.0f) * r, z = std::fabs(j.angularZLimit) * r;
  range(j.angularYMotion, -y, y, lo[1], hi[1]);
  range(j.angularZMotion, -z, z, lo[2], hi[2]);
  c.setAngularLowerLimit(lo);
  c.setAngularUpperLimit(hi);
  // A limited range is held by rows that let the body close on a limit only a fraction of the
  // way a step (the stop ERP, 0.2 by default): that would brake every turn long before the limit.
  // At 0.9 a turn runs free up to the step that reaches the limit.
  for (int i = 3; i < 6; ++i) c.setParam(BT_CONSTRAINT_STOP_ERP, 0.9f, i);
  // Bullet numbers the linear axes 0 to 2 and the angular ones 3 to 5, hence 3 + i below. Y and Z
  // share a drive.
  const JointDrive drives[3] = {j.angularXDrive, j.angularYZDrive, j.angularYZDrive};
  for (int i = 0; i < 3; ++i) {
    const JointDrive& d = drives[i];
    // A damper alone is enough: the axis then isn't pulled towards rest but still resists turning.
    const bool sprung = d.spring > 0 || d.damper > 0;
    c.enableSpring(3 + i, sprung);
    if (!sprung) continue;
    c.setStiffness(3 + i, std::max(d.spring, 0.0f));
    c.setDamping(3 + i, std::max(d.damper, 0.0f));
    c.setEquilibriumPoint(3 + i, 0);
  }
}

void Remember(ConfigurableJoint::Applied& a, const ConfigurableJoint& j, RigidBody* connected) {
  a.connected = connected;
  a.anchor = j.anchor;
  a.connectedAnchor = j.connectedAnchor;
  a.autoAnchor = j.autoConfigureConnectedAnchor;
  const ConfigurableJointMotion m[6] = {j.xMotion, j.yMotion, j.zMotion, j.angularXMotion, j.angularYMotion, j.angularZMotion};
  std::copy(std::begin(m), std::end(m), a.motion);
  const float l[4] = {j.lowAngularXLimit, j.highAngularXLimit, j.angularYLimit, j.angularZLimit};
  std::copy(std::begin(l), std::end(l), a.limits);
  a.drives[0] = j.angularXDrive;
  a.drives[1] = j.angularYZDrive;
  a.enableCollision = j.enableCollision;
}

// Takes a fresh snapshot through Remember and compares it exactly. A new setting must go into
// Applied, Remember and this comparison, or editing it won't rebuild the constraint. With an
// automatic anchor the connected one is skipped, as SyncJoints works it out itself.
bool Same(const ConfigurableJoint::Applied& a, const ConfigurableJoint& j, RigidBody* connected) {
  ConfigurableJoint::Applied now;
  Remember(now, j, connected);
  auto drive = [](const JointDrive& x, const JointDrive& y) { return x.spring == y.spring && x.damper == y.damper; };
  return a.connected == now.connected && a.anchor == now.anchor && a.autoAnchor == now.autoAnchor &&
         (a.autoAnchor || a.connectedAnchor == now.connectedAnchor) &&
         std::equal(std::begin(a.motion), std::end(a.motion), std::begin(now.motion)) &&
         std::equal(std::begin(a.limits), std::end(a.limits), std::begin(now.limits)) && drive(a.drives[0], now.drives[0]) &&
         drive(a.drives[1], now.drives[1]) && a.enableCollision == now.enableCollision;
}

// A point of an object's local space (scale included) in its body's unscaled object frame.
Vector3 InObjectFrame(const Transform& t, Vector3 world) { return Quaternion::Inverse(t.rotation()) * (world - t.position()); }

// Bullet puts a body's origin at its centre of mass, so the frame shifts by it: (0, 1, 0) with a
// centre at (0, 0.25, 0) becomes (0, 0.75, 0).
btTransform BulletFrame(Vector3 objectFramePos, Quaternion rot, Vector3 com) { return BtPose(objectFramePos - com, rot); }

}  // namespace

void WorldImpl::Add(ConfigurableJoint& j) {
  if (std::find(joints.begin(), joints.end(), &j) == joints.end()) joints.push_back(&j);
}

void WorldImpl::Remove(ConfigurableJoint& j) {
  DropJoint(j);
  joints.erase(std::remove(joints.begin(), joints.end(), &j), joints.end());
}

void WorldImpl::DropJoint(ConfigurableJoint& j) {
  if (!j.constraint_) return;
  // The Bullet world holds a plain pointer, so the constraint is taken out before it is freed.
  // applied_ stays and is refilled at the next build.
  world.removeConstraint(j.constraint_.get());
  j.constraint_.reset();
  j.builtA_ = j.builtB_ = nullptr;
}

// The joints stay in the list, so SyncJoints can rebuild them once their bodies are ready again.
void WorldImpl::DropJointsOf(RigidBody& b) {
  for (ConfigurableJoint* j : joints)
    if (j->builtA_ == &b || j->builtB_ == &b) DropJoint(*j);
}

void WorldImpl::SyncJoints() {
  for (ConfigurableJoint* j : joints) {
    RigidBody* a = j->GetComponent<RigidBody>();
    RigidBody* b = j->connectedBody.get();
    // Having no connected body counts as ready; joining a body to itself does not. A joint that
    // isn't ready stays listed and is tried again at the next call.
    const bool ready = a && a->inWorld_ && a->world_ == self && (!b || (b->inWorld_ && b->world_ == self)) && a != b;
    if (!ready) {
      DropJoint(*j);
      continue;
    }
    // An edit leads to a full rebuild with the present pose as rest: changing a drive while the
    // bodies are turned makes that turn the new zero.
    if (j->constraint_ && (j->builtA_ != a || j->builtB_ != b || !Same(*j->applied_, *j, b))) DropJoint(*j);
    if (!j->constraint_) {
      // The rest pose is the one the bodies are in now.
      if (!j->applied_) j->applied_ = std::make_unique<ConfigurableJoint::Applied>();
      ConfigurableJoint::Applied& ap = *j->applied_;
      const Transform& ta = *a->transform();
      const Vector3 at = ta.TransformPoint(j->anchor);
      ap.frameA = InObjectFrame(ta, at);
      if (b) {
        const Transform& tb = *b->transform();
        // The automatic anchor is A's anchor point expressed in B's scaled local space, written
        // back to the public field.
        if (j->autoConfigureConnectedAnchor) j->connectedAnchor = tb.InverseTransformPoint(at);
        ap.frameB = InObjectFrame(tb, tb.TransformPoint(j->connectedAnchor));
        // Frame A has no turn of its own, so this one lines both frames up at rest and the angles
        // start at 0. With A at 30 degrees about Y and B at 10, it is 20.
        ap.rotB = Quaternion::Inverse(tb.rotation()) * ta.rotation();
      } else {
        if (j->autoConfigureConnectedAnchor) j->connectedAnchor = at;
        ap.frameB = j->connectedAnchor;
        ap.rotB = ta.rotation();
      }
      Remember(ap, *j, b);
      ap.comA = a->centerOfMass();
      ap.comB = b ? b->centerOfMass() : Vector3{};
      const btTransform fa = BulletFrame(ap.frameA, Quaternion::identity(), ap.comA);
      const btTransform fb = BulletFrame(ap.frameB, ap.rotB, ap.comB);
      if (b) {
        j->constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*a->bullet(), *b->bullet(), fa, fb, RO_XYZ);
      } else {
        j->constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*a->bullet(), fa, RO_XYZ);
      }
      Limits(*j->constraint_, *j);
      // The second argument turns collisions between the joined bodies off, hence the negation.
      world.addConstraint(j->constraint_.get(), !j->enableCollision);
      j->builtA_ = a;
      j->builtB_ = b;
      // A sleeping body wouldn't respond to the new constraint until something else woke it.
      a->bullet()->activate(true);
      if (b) b->bullet()->activate(true);
      continue;
    }
    // Centres of mass moved: the frames follow, the rest pose stays.
    ConfigurableJoint::Applied& ap = *j->applied_;
    const Vector3 comB = b ? b->centerOfMass() : Vector3{};
    if (!(a->centerOfMass() == ap.comA) || !(comB == ap.comB)) {
      ap.comA = a->centerOfMass();
      ap.comB = comB;
      j->constraint_->setFrames(BulletFrame(ap.frameA, Quaternion::identity(), ap.comA), BulletFrame(ap.frameB, ap.rotB, ap.comB));
    }
  }
}

}  // namespace physics_detail

}  // namespace engine
