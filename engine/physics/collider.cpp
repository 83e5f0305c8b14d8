/*
 * Turns collider settings into Bullet shapes and answers queries about a single collider. Enabling
 * registers the collider with its scene's PhysicsWorld; the queries call EnsureStructure before
 * they read shape_. The shape classes each supply a key for noticing edits, a shape built at the
 * world scale, and the volume and inertia per kilogram worked out from the same scaled size.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {
constexpr float kPi = 3.14159265358979f;
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxComponent(Vector3 v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }
}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
  if (world_) world_->impl().Remove(*this);
}

void Collider::OnEnable() {
  if (Scene* s = gameObject()->scene()) s->System<PhysicsWorld>().impl().Add(*this);
}

void Collider::OnDisable() {
  if (world_) world_->impl().Remove(*this);
}

// The walk starts at the collider's own object and passes over disabled bodies, so a collider
// under one of those can attach to an enabled body higher up.
RigidBody* Collider::attachedRigidbody() const {
  for (const Transform* t = transform(); t; t = t->parent())
    if (RigidBody* rb = t->gameObject()->GetComponent<RigidBody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  if (world_) world_->impl().EnsureStructure();
  if (!world_ || !shape_) return Bounds(transform()->position(), Vector3{});
  Vector3 p;
  Quaternion q;
  p = transform()->TransformPoint(LocalCenter());
  q = transform()->rotation();
  btVector3 lo, hi;
  shape_->getAabb(BtPose(p, q), lo, hi);
  Bounds b;
  b.SetMinMax(Ev(lo), Ev(hi));
  return b;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  hit = RaycastHit{};
  if (world_) world_->impl().EnsureStructure();
  if (!world_ || !shape_) return false;
  const Vector3 dir = ray.direction.normalized();
  // The negated comparison also turns away a NaN distance. An infinite one passes and is cut to
  // 100000 m on the next line.
  if (dir == Vector3{} || !ray.origin.IsFinite() || !(maxDistance > 0)) return false;
  const float len = std::min(maxDistance, 1.0e5f);
  const btVector3 from = Bt(ray.origin), to = Bt(ray.origin + dir * len);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  const btTransform pose = BtPose(transform()->TransformPoint(LocalCenter()), transform()->rotation());
  // A temporary object borrows the shape at the collider's present pose, so a child of a compound
  // is tested without its siblings.
  btCollisionObject probe;
  probe.setCollisionShape(shape_.get());
  probe.setWorldTransform(pose);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                                  &probe, shape_.get(), pose, cb);
  if (!cb.hasHit()) return false;
  hit.point = Ev(cb.m_hitPointWorld);
  hit.normal = Ev(cb.m_hitNormalWorld.normalized());
  // The fraction is of the shortened ray: 0.25 of a 40 m ray is 10 m.
  hit.distance = cb.m_closestHitFraction * len;
  hit.collider = const_cast<Collider*>(this);
  return true;
}

// ---- box ----

Collider::ShapeKey BoxCollider::Key() const {
  ShapeKey k;
  // The centre is left out because it moves the pose, not the shape; the scale reaches BuildShape
  // separately.
  k.f = {size.x, size.y, size.z};
  return k;
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(Vector3 scale) const {
  // Bullet takes half extents. Size (1, 2, 3) at scale (2, 1, -1) gives (1, 1, 1.5); a zero side
  // is raised to 0.0001.
  const Vector3 half = Abs(Vector3::Scale(size, scale)) * 0.5f;
  return std::make_unique<btBoxShape>(Bt(Vector3::Max(half, Vector3::one() * 1e-4f)));
}

float BoxCollider::Volume(Vector3 scale) const {
  const Vector3 s = Abs(Vector3::Scale(size, scale));
  return s.x * s.y * s.z;
}

Vector3 BoxCollider::UnitInertia(Vector3 scale) const {
  const Vector3 s = Abs(Vector3::Scale(size, scale));
  // Solid box: each axis uses the squares of the other two sides. Size (2, 1, 1) gives about
  // (0.17, 0.42, 0.42).
  return Vector3{s.y * s.y + s.z * s.z, s.x * s.x + s.z * s.z, s.x * s.x + s.y * s.y} / 12.0f;
}

// ---- sphere ----

Collider::ShapeKey SphereCollider::Key() const {
  ShapeKey k;
  k.f = {radius};
  return k;
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(Vector3 scale) const {
  return std::make_unique<btSphereShape>(std::max(std::fabs(radius) * MaxComponent(scale), 1e-4f));
}

float SphereCollider::Volume(Vector3 scale) const {
  const float r = std::fabs(radius) * MaxComponent(scale);
  return 4.0f / 3.0f * kPi * r * r * r;
}

Vector3 SphereCollider::UnitInertia(Vector3 scale) const {
  const float r = std::fabs(radius) * MaxComponent(scale);
  return Vector3::one() * (0.4f * r * r);
}

// ---- capsule ----

namespace {
// Radius and straight length of a capsule after scaling.
void CapsuleDims(const CapsuleCollider& c, Vector3 scale, float& r, float& straight) {
  const int axis = std::clamp(c.direction, 0, 2);
  const Vector3 s = Abs(scale);
  const float along = s[axis];
  const float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
  r = std::max(std::fabs(c.radius) * across, 1e-4f);
  // Height 2 and radius 0.5 along Y leave a straight part of 1 at unit scale. Scale (2, 1, 1)
  // doubles the radius to 1 and the straight part drops to 0.
  straight = std::max(std::fabs(c.height) * along - 2.0f * r, 0.0f);
}
}  // namespace

Collider::ShapeKey CapsuleCollider::Key() const {
  ShapeKey k;
  k.f = {radius, height, static_cast<float>(direction)};
  return k;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(Vector3 scale) const {
  float r, straight;
  CapsuleDims(*this, scale, r, straight);
  // Bullet's capsules take the distance between the hemisphere centres, not the full height, hence
  // `straight`.
  switch (std::clamp(direction, 0, 2)) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, straight);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, straight);
    default: return std::make_unique<btCapsuleShape>(r, straight);
  }
}

float CapsuleCollider::Volume(Vector3 scale) const {
  float r, straight;
  CapsuleDims(*this, scale, r, straight);
  return kPi * r * r * straight + 4.0f / 3.0f * kPi * r * r * r;
}

Vector3 CapsuleCollider::UnitInertia(Vector3 scale) const {
  float r, straight;
  CapsuleDims(*this, scale, r, straight);
  // Treated as a solid cylinder of the full length: close enough for a body's feel.
  const float len = straight + 2.0f * r;
  const float axial = 0.5f * r * r;
  const float cross = (3.0f * r * r + len * len) / 12.0f;
  Vector3 i = Vector3::one() * cross;
  // The clamp matches CapsuleDims, so the axial value lands on the capsule's own axis. Radius 0.5
  // and length 2 give 0.125 there and about 0.396 across.
  i[std::clamp(direction, 0, 2)] = axial;
  return i;
}

}  // namespace engine
