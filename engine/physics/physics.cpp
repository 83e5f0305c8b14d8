/*
 * Answers rays, sphere sweeps and overlap tests against the active scene's Bullet world, and edits
 * the shared physics settings. A ray is checked and clamped by PrepareRay, walks the broadphase
 * through RayTest, and is tested object by object in RayGather, which hands hits to a callback
 * that filters them and keeps the nearest or all. Boxes and spheres are solved in closed form by
 * RefineRay, and other shapes go to Bullet's own ray test. Sweeps and overlaps use Bullet's tests
 * directly but share the same QueryFilter. ActiveWorld must come before any of this, since it
 * brings the world's structure up to date.
 */
#include "engine/physics/physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_impl.h"

namespace engine {

using namespace physics_detail;

// Null when the handle no longer yields a collider, as in a cleared hit.
RigidBody* RaycastHit::rigidbody() const {
  const Collider* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
  const Collider* c = collider.get();
  return c ? c->transform() : nullptr;
}

namespace physics_detail {

// Solves the ray in the shape's own space. False means a definite miss. True means either a hit,
// with fraction and a world-space normal written, or a shape with no exact test, with both outputs
// left untouched, so callers must seed them or check the type first.
bool WorldImpl::RefineRay(const btCollisionObject* o, int childIndex, const btVector3& from, const btVector3& to,
                          btScalar& fraction, btVector3& normal) {
  const btCollisionShape* shape = o->getCollisionShape();
  btTransform pose = o->getWorldTransform();
  if (shape->isCompound()) {
    const auto* comp = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= comp->getNumChildShapes()) return true;
    pose = pose * comp->getChildTransform(childIndex);
    shape = comp->getChildShape(childIndex);
  }
  const btTransform inv = pose.inverse();
  // d is left unnormalised, so a + d * t covers the ray as t goes from 0 to 1 and t is the hit
  // fraction itself.
  const btVector3 a = inv * from, d = inv * to - a;
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    // Slab test: enter is the latest entry over the three axes, leave the earliest exit. Both
    // start outside 0 to 1. With h = 1, a = (-3, 0, 0) and d = (10, 0, 0), x gives 0.2 and 0.4, so
    // the hit is at 0.2 with normal -x.
    btScalar enter = -1, leave = 2;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
      // Parallel to this pair of faces: outside them the ray can't hit, between them the axis sets
      // no bound. Dividing by d[i] would blow up.
      if (std::fabs(d[i]) < 1e-12f) {
        if (a[i] < -h[i] || a[i] > h[i]) return false;
        continue;
      }
      btScalar t1 = (-h[i] - a[i]) / d[i], t2 = (h[i] - a[i]) / d[i];
      btScalar s = -1;  // the face the ray comes in through: −h when t1 is the near one
      if (t1 > t2) {
        std::swap(t1, t2);
        s = 1;
      }
      if (t1 > enter) enter = t1, axis = i, sign = s;
      leave = std::min(leave, t2);
    }
    // A ray that starts inside the box has enter below 0 and counts as a miss, as does one that
    // ends before the box.
    if (axis < 0 || enter > leave || enter < 0 || enter > 1) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = enter;
    normal = pose.getBasis() * n;
    return true;
  }
  if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
    // Roots of |a + d * t| = r. With r = 1, a = (-3, 0, 0) and d = (10, 0, 0): qa = 100, qb = -60,
    // qc = 8, disc = 400, so t = (60 - 20) / 200 = 0.2.
    const btScalar qa = d.length2(), qb = 2 * a.dot(d), qc = a.length2() - r * r;
    const btScalar disc = qb * qb - 4 * qa * qc;
    // qc < 0 means the start lies inside the sphere, a miss as with boxes; qa <= 0 is a ray of no
    // length and would divide by zero.
    if (qa <= 0 || disc < 0 || qc < 0) return false;
    const btScalar t = (-qb - std::sqrt(disc)) / (2 * qa);
    if (t < 0 || t > 1) return false;
    fraction = t;
    normal = pose.getBasis() * (a + d * t).normalized();
    return true;
  }
  return true;
}

// Runs the exact test where there is one; false drops the hit.
namespace {
// Marks a LocalShapeInfo whose hit is already exact.
constexpr int kExactPart = -2;

// Must list only types RefineRay solves. For any other it returns true without writing its
// outputs, and RayGather would pass on unset values.
bool Exact(const btCollisionShape* s) {
  const int t = s->getShapeType();
  return t == BOX_SHAPE_PROXYTYPE || t == SPHERE_SHAPE_PROXYTYPE;
}

// Receives each object whose box the ray may cross and sends its hits to cb. The inverse
// direction, signs and length set up here are what Bullet's ray-against-box test reads, so
// RayTestGathered borrows them too.
struct RayGather final : btBroadphaseRayCallback {
  btCollisionWorld::RayResultCallback& cb;
  btVector3 from, to;
  RayGather(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& c) : cb(c), from(a), to(b) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // A large number stands in for 1 / 0 on an axis the ray doesn't move along.
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // dir is a unit vector, so this is the ray's length; box distances are compared in the same
    // unit.
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can be nearer than fraction 0.
    if (cb.m_closestHitFraction == 0) return false;
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!cb.needsCollision(obj->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = obj->getCollisionShape();
    if (Exact(shape)) {
      btScalar f;
      btVector3 n;
      // A tie passes, so of two hits at the same fraction ClosestRay keeps the later one. The
      // order in which objects are visited therefore matters.
      if (WorldImpl::RefineRay(obj, -1, from, to, f, n) && f <= cb.m_closestHitFraction) {
        // kExactPart tells RefineHit not to solve this hit again, and being negative it also makes
        // TriangleOf report no triangle.
        btCollisionWorld::LocalShapeInfo info{kExactPart, -1};
        btCollisionWorld::LocalRayResult r(obj, &info, n, f);
        cb.addSingleResult(r, true);
      }
      return true;
    }
    if (shape->isCompound()) {
      const auto* comp = static_cast<const btCompoundShape*>(shape);
      bool allExact = true;
      // One child of another type sends the whole compound through Bullet's test below; RefineHit
      // then sharpens hits on its boxes and spheres.
      for (int i = 0; i < comp->getNumChildShapes() && allExact; ++i) allExact = Exact(comp->getChildShape(i));
      if (allExact) {
        for (int i = 0; i < comp->getNumChildShapes(); ++i) {
          btScalar f;
          btVector3 n;
          if (WorldImpl::RefineRay(obj, i, from, to, f, n) && f <= cb.m_closestHitFraction) {
            // The child index travels in the triangle field, where ColliderOf looks for it.
            btCollisionWorld::LocalShapeInfo info{kExactPart, i};
            btCollisionWorld::LocalRayResult r(obj, &info, n, f);
            cb.addSingleResult(r, true);
          }
        }
        return true;
      }
    }
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                                    obj, shape, obj->getWorldTransform(), cb);
    return true;
  }
};
}  // namespace

// Walks the broadphase with RayGather in place of Bullet's world ray test, so that exact shapes
// skip the generic solver.
void WorldImpl::RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
  RayGather gather(from, to, cb);
  broadphase.rayTest(from, to, gather);
}

namespace {
struct CollectLeaves final : btDbvt::ICollide {
  std::vector<const btDbvtNode*>& out;
  explicit CollectLeaves(std::vector<const btDbvtNode*>& o) : out(o) {}
  void Process(const btDbvtNode* leaf) override { out.push_back(leaf); }
};
}  // namespace

// First half of a batch: collects the broadphase leaves that touch the box, for many
// RayTestGathered calls. The box must enclose every one of those rays, or objects outside it are
// missed. The list holds pointers into the tree, so gather again after the broadphase changes.
void WorldImpl::GatherLeaves(const btVector3& lo, const btVector3& hi) {
  gathered.clear();
  CollectLeaves collect(gathered);
  const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  // The sets in the order btDbvtBroadphase::rayTest walks them; each walk pushes a node's children
  // in the same order as its ray walk, so the leaves come out in the order a ray would meet them.
  for (const btDbvt& set : broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, box, walk, collect);
}

// Gives the same per-object work as RayTest, but over the list from the last GatherLeaves instead
// of a walk down the tree for each ray.
void WorldImpl::RayTestGathered(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
  RayGather gather(from, to, cb);
  // A ray that passes through a leaf's box passes through every box above it (each holds its
  // children's), so the leaves it passes through are the ones the broadphase's ray walk reaches.
  for (const btDbvtNode* leaf : gathered) {
    btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
    // Written by btRayAabb2 and not used further. The limits 0 and m_lambda_max leave out boxes
    // behind the start or past the end.
    btScalar tmin = 1;
    if (btRayAabb2(from, gather.m_rayDirectionInverse, gather.m_signs, bounds, tmin, 0, gather.m_lambda_max))
      gather.process(static_cast<const btBroadphaseProxy*>(leaf->data));
  }
}

// Swaps Bullet's fraction and normal for exact ones when the shape hit, or the compound's child,
// is a box or sphere. False means the exact test missed and the hit must be dropped.
bool WorldImpl::RefineHit(btCollisionWorld::LocalRayResult& r, bool& normalInWorld, const btVector3& from,
                          const btVector3& to) {
  if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == kExactPart) return true;
  // Seeded with Bullet's values, so they stand if RefineRay returns true without writing.
  btScalar f = r.m_hitFraction;
  btVector3 n = r.m_hitNormalLocal;
  const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  const btCollisionShape* s = r.m_collisionObject->getCollisionShape();
  const btCollisionShape* leaf = s;
  if (s->isCompound() && child >= 0 && child < static_cast<const btCompoundShape*>(s)->getNumChildShapes())
    leaf = static_cast<const btCompoundShape*>(s)->getChildShape(child);
  const int type = leaf->getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return true;
  if (!RefineRay(r.m_collisionObject, child, from, to, f, n)) return false;
  r.m_hitFraction = f;
  r.m_hitNormalLocal = n;
  // RefineRay's normal is already rotated to world space; without this the callback would rotate
  // it twice.
  normalInWorld = true;
  return true;
}

}  // namespace physics_detail

namespace {

constexpr float kLongestQuery = 1.0e5f;  // m; Bullet needs finite end points

// Marks a settings change by a new version. The trigger flag is read afresh by each query, so its
// setter doesn't call this.
void Bump() { ++Settings().version; }

bool HitsTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::UseGlobal ? Settings().queriesHitTriggers : q == QueryTriggerInteraction::Collide;
}

// Every query takes its world from here, so that EnsureStructure has run before Bullet is
// searched.
WorldImpl& ActiveWorld() {
  WorldImpl& w = Engine::Get().activeScene().System<PhysicsWorld>().impl();
  w.EnsureStructure();
  return w;
}

// What every query asks of a collider (the body filter happens per Bullet object).
struct QueryFilter {
  LayerMask mask;
  bool triggers;
  // Null ignores nobody; otherwise objects tagged with this body are passed over.
  const RigidBody* ignore;

  // The early check, made before any shape is tested. Objects without a tag never count as hits.
  bool ObjectPasses(const btCollisionObject* o) const {
    const auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
    if (!tag) return false;
    if (ignore && tag->body == ignore) return false;
    if (tag->collider) return Accepts(tag->collider);
    return true;  // a compound: its children are judged one by one
  }
  // The final check, made once the collider hit is known. For a compound it is the first place
  // where trigger and layer can be judged.
  bool Accepts(const Collider* c) const {
    if (!c || !c->alive()) return false;
    if (c->isTrigger && !triggers) return false;
    return mask.Contains(c->gameObject()->layer());
  }
};

int ShapeIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Standalone meshes report the triangle; compounds report the child in the same field.
int TriangleOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
  const auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
  // A compound's tag has no collider, and exact hits carry part -2, so both give -1 rather than a
  // child index posing as a triangle.
  return tag && tag->collider && info && info->m_shapePart >= 0 ? info->m_triangleIndex : -1;
}

// Keeps the nearest accepted hit. The base class stores point and normal and lowers
// m_closestHitFraction, which lets later objects be cut short.
struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
  QueryFilter filter;
  Collider* collider = nullptr;
  int triangle = -1;
  ClosestRay(const btVector3& a, const btVector3& b, QueryFilter f) : ClosestRayResultCallback(a, b), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.ObjectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = WorldImpl::ColliderOf(r.m_collisionObject, ShapeIndex(r.m_localShapeInfo));
    // Returning the current fraction leaves the search range as it was, so a rejected collider
    // doesn't hide one behind it.
    if (!filter.Accepts(c) || !WorldImpl::RefineHit(r, normalInWorld, m_rayFromWorld, m_rayToWorld)) return m_closestHitFraction;
    // Checked after RefineHit, which may have moved the hit farther than the best so far; the base
    // class expects a fraction no greater than its own.
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    collider = c;
    triangle = TriangleOf(r.m_collisionObject, r.m_localShapeInfo);
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
};

// Collects into out and leaves m_closestHitFraction at its starting 1, so no object is cut off by
// a nearer one. Hits arrive unsorted; RaycastAll sorts them.
struct AllRay final : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  btVector3 from, to;
  std::vector<RaycastHit>* out;
  float length;
  AllRay(const btVector3& a, const btVector3& b, float len, QueryFilter f, std::vector<RaycastHit>* o)
      : filter(f), from(a), to(b), out(o), length(len) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.ObjectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    Collider* c = WorldImpl::ColliderOf(r.m_collisionObject, ShapeIndex(r.m_localShapeInfo));
    if (!filter.Accepts(c) || !WorldImpl::RefineHit(r, normalInWorld, from, to)) return m_closestHitFraction;
    RaycastHit h;
    // Fraction 0.25 of a 40 m ray is 10 m.
    h.distance = r.m_hitFraction * length;
    h.point = Ev(from.lerp(to, r.m_hitFraction));
    const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = Ev(n.normalized());
    h.triangleIndex = TriangleOf(r.m_collisionObject, r.m_localShapeInfo);
    h.collider = c;
    // One hit per collider: the nearest.
    for (RaycastHit& e : *out)
      if (e.collider.get() == c) {
        // A mesh can be hit on several triangles, and a far one may be reported first.
        if (h.distance < e.distance) e = h;
        return m_closestHitFraction;
      }
    out->push_back(h);
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep going: every hit
  }
};

struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
  QueryFilter filter;
  Collider* collider = nullptr;
  ClosestSweep(const btVector3& a, const btVector3& b, QueryFilter f) : ClosestConvexResultCallback(a, b), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.ObjectPasses(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    // Such a hit at fraction 0 would beat all others and hide what lies ahead.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;  // overlapping at the start
    Collider* c = WorldImpl::ColliderOf(r.m_hitCollisionObject, ShapeIndex(r.m_localShapeInfo));
    if (!filter.Accepts(c)) return m_closestHitFraction;
    collider = c;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
};

// Gathers the colliders touching a temporary probe object. Bullet reports contact points, not
// objects, so one collider may come up many times and is added once.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* probe;
  std::vector<Collider*>* out;
  Overlaps(QueryFilter f, const btCollisionObject* p, std::vector<Collider*>* o) : filter(f), probe(p), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != probe && filter.ObjectPasses(o);
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // The probe may be on either side of the pair; the collider and its child index must come from
    // the other side.
    const bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* w = firstIsProbe ? w1 : w0;
    Collider* c = WorldImpl::ColliderOf(w->getCollisionObject(), firstIsProbe ? index1 : index0);
    if (filter.Accepts(c) && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0;
  }
};

bool PrepareRay(Vector3 origin, Vector3 direction, float maxDistance, Vector3& dir, float& len) {
  dir = direction.normalized();
  // !(maxDistance > 0) also refuses NaN. Infinity passes and is cut to kLongestQuery below. dir
  // and len may be used only after a true result.
  if (!origin.IsFinite() || !direction.IsFinite() || dir == Vector3{} || !(maxDistance > 0)) return false;
  len = std::min(maxDistance, kLongestQuery);
  return true;
}

}  // namespace

namespace Physics {

Vector3 gravity() { return Settings().gravity; }

void SetGravity(Vector3 g) {
  if (!g.IsFinite()) {
    Debug::LogError("Physics: refused a non-finite gravity");
    return;
  }
  // Setting the same value again keeps the version, so nothing sees a change.
  if (g == Settings().gravity) return;
  Settings().gravity = g;
  Bump();
}

bool queriesHitTriggers() { return Settings().queriesHitTriggers; }
void SetQueriesHitTriggers(bool hit) { Settings().queriesHitTriggers = hit; }

void IgnoreLayerCollision(int a, int b, bool ignore) {
  // Each layer is one bit of a 32-bit row; a larger number would index past the table and shift
  // too far.
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Debug::LogError("Physics: layers must lie in 0 to 31");
    return;
  }
  unsigned* m = Settings().ignore;
  if (ignore) {
    // Both rows are written to keep the table symmetric: layers 3 and 5 set bit 5 in row 3 and bit
    // 3 in row 5.
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  } else {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  }
  Bump();
}

bool GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  // One row is enough, since IgnoreLayerCollision writes both.
  return (Settings().ignore[a] >> b) & 1u;
}

int GetLayerCollisionMask(int layer) {
  if (layer < 0 || layer > 31) return 0;
  // The table stores ignored pairs and the result is the reverse, a set bit for each layer that
  // collides. With nothing ignored it is -1, all 32 bits.
  return static_cast<int>(~Settings().ignore[layer]);
}

void ResetLayerCollisionMatrix() {
  for (unsigned& m : Settings().ignore) m = 0;
  Bump();
}

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask layerMask,
             QueryTriggerInteraction triggers, const RigidBody* ignore) {
  // Cleared before any early return, so a miss or refused input never leaves an old hit behind.
  hit = RaycastHit{};
  Vector3 dir;
  float len;
  if (!PrepareRay(origin, direction, maxDistance, dir, len)) return false;
  WorldImpl& w = ActiveWorld();
  const btVector3 from = Bt(origin), to = Bt(origin + dir * len);
  ClosestRay cb(from, to, QueryFilter{layerMask, HitsTriggers(triggers), ignore});
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on large boxes
  w.RayTest(from, to, cb);
  if (!cb.hasHit() || !cb.collider) return false;
  hit.point = Ev(cb.m_hitPointWorld);
  hit.normal = Ev(cb.m_hitNormalWorld.normalized());
  // len is the clamped length that to was built from; with maxDistance itself an infinite ray
  // would give an infinite distance.
  hit.distance = cb.m_closestHitFraction * len;
  hit.triangleIndex = cb.triangle;
  hit.collider = cb.collider;
  return true;
}

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers,
             const RigidBody* ignore) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers, ignore);
}

std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                                   QueryTriggerInteraction triggers, const RigidBody* ignore) {
  std::vector<RaycastHit> out;
  Vector3 dir;
  float len;
  if (!PrepareRay(origin, direction, maxDistance, dir, len)) return out;
  WorldImpl& w = ActiveWorld();
  const btVector3 from = Bt(origin), to = Bt(origin + dir * len);
  AllRay cb(from, to, len, QueryFilter{layerMask, HitsTriggers(triggers), ignore}, &out);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on large boxes
  w.RayTest(from, to, cb);
  // Stable, so hits at equal distance stay in the order they were found.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, LayerMask layerMask, QueryTriggerInteraction triggers) {
  const Vector3 d = end - start;
  const float len = d.magnitude();
  // Coinciding points have no direction to cast along. A NaN length gets past this and is refused
  // by PrepareRay.
  if (len <= 0) {
    hit = RaycastHit{};
    return false;
  }
  // d needn't be a unit vector, as PrepareRay normalises it; len stops the ray at end.
  return Raycast(start, d, hit, len, layerMask, triggers);
}

// Sweeps a sphere with Bullet's convex test, without the exact ray path. Colliders it already
// overlaps at the start are not reported.
bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                QueryTriggerInteraction triggers, const RigidBody* ignore) {
  hit = RaycastHit{};
  Vector3 dir;
  float len;
  if (!PrepareRay(origin, direction, maxDistance, dir, len) || !(radius > 0) || !std::isfinite(radius)) return false;
  WorldImpl& w = ActiveWorld();
  btSphereShape sphere(radius);
  const btVector3 from = Bt(origin), to = Bt(origin + dir * len);
  ClosestSweep cb(from, to, QueryFilter{layerMask, HitsTriggers(triggers), ignore});
  w.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                          cb, 0.0f);
  if (!cb.hasHit() || !cb.collider) return false;
  hit.point = Ev(cb.m_hitPointWorld);
  hit.normal = Ev(cb.m_hitNormalWorld.normalized());
  // How far the centre travels, not the distance to the contact point: a sphere of radius 1 meets
  // a wall 10 m straight ahead at about 9.
  hit.distance = cb.m_closestHitFraction * len;
  hit.collider = cb.collider;
  return true;
}

std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, LayerMask layerMask,
                                  QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!center.IsFinite() || !halfExtents.IsFinite() || !orientation.IsFinite()) return out;
  WorldImpl& w = ActiveWorld();
  // Takes signs off and keeps each side above zero: (-2, 0, 1) becomes (2, 0.0001, 1), so a flat
  // box still has some thickness.
  btBoxShape box(Bt(Vector3::Max(Vector3{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)},
                                 Vector3::one() * 1e-4f)));
  // Never added to the world; it and its shape need only last through contactTest.
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  probe.setWorldTransform(BtPose(center, Quaternion::Normalize(orientation)));
  Overlaps cb(QueryFilter{layerMask, HitsTriggers(triggers), nullptr}, &probe, &out);
  w.world.contactTest(&probe, cb);
  return out;
}

// Same probe method as OverlapBox, but a radius that is zero, negative or not finite gives an
// empty list instead of being corrected.
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask layerMask, QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!center.IsFinite() || !(radius > 0) || !std::isfinite(radius)) return out;
  WorldImpl& w = ActiveWorld();
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(BtPose(center, Quaternion::identity()));
  Overlaps cb(QueryFilter{layerMask, HitsTriggers(triggers), nullptr}, &probe, &out);
  w.world.contactTest(&probe, cb);
  return out;
}

void SyncTransforms() { Engine::Get().activeScene().System<PhysicsWorld>().SyncTransforms(); }

}  // namespace Physics

}  // namespace engine
