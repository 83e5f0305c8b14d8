#pragma once
// Inside the physics world: the Bullet objects and the bookkeeping that keeps them in step with
// the scene. Only engine/physics includes this.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_types.h"

namespace engine {
class Scene;
class Transform;
class ConfigurableJoint;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 Ev(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion Eq(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform BtPose(Vector3 p, Quaternion q) { return btTransform(Bt(q), Bt(p)); }

// Contacts closer than this count as touching, m.
inline constexpr float kContactOffset = 0.01f;

// The settings every world of the engine follows (gravity, matrix). Like a project's physics
// settings they belong to the engine (its services): scene loads keep them, a new engine starts
// from these defaults. Bumping `version` makes every world re-filter its pairs.
struct GlobalSettings {
  Vector3 gravity{0, -9.81f, 0};
  unsigned ignore[32] = {};  // bit j of ignore[i]: layers i and j do not collide
  unsigned version = 1;
  bool queriesHitTriggers = true;
};
GlobalSettings& Settings();

struct WorldImpl {
  explicit WorldImpl(Scene& scene);
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  Scene& scene;
  PhysicsWorld* self = nullptr;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  struct Filter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  } filter;

  std::vector<RigidBody*> bodies;      // parents before children
  std::vector<Collider*> colliders;    // in enable order
  std::vector<WheelCollider*> wheels;  // in enable order
  std::vector<ConfigurableJoint*> joints;  // in enable order
  bool structureDirty = true;
  unsigned settingsVersion = 0;
  Vector3 gravity;
  int inputHook = -1;
  int stepHook = -1;

  // -- registration (components call these from OnEnable/OnDisable) --
  void Add(RigidBody& b);
  void Remove(RigidBody& b);
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(WheelCollider& w);
  void Remove(WheelCollider& w);
  void Add(ConfigurableJoint& j);
  void Remove(ConfigurableJoint& j);

  // -- keeping Bullet in step (world.cpp) --
  static bool ShouldCollide(const ObjectTag& a, const ObjectTag& b);
  RigidBody* NearestBody(const Transform* t) const;
  void EnsureStructure();
  void SyncAll(float dt);
  void SyncBody(RigidBody& b, float dt);
  void SyncCollider(Collider& c);
  void RebuildCompound(RigidBody& b);
  void ComputeMass(RigidBody& b, Vector3& com, Vector3& inertia) const;
  void MakeStandalone(Collider& c);
  void DropStandalone(Collider& c);
  void DetachChild(Collider& c);
  void Readd(RigidBody& b);
  void Readd(Collider& c);
  void Step(float dt);
  void WritePoses();
  void ClampAngular();

  // -- joints (joint.cpp): built once both bodies are in the world, dropped before either leaves --
  void SyncJoints();
  void DropJoint(ConfigurableJoint& j);
  void DropJointsOf(RigidBody& b);

  // -- wheels (wheel_collider.cpp) --
  void StepWheels(RigidBody& b, float dt);

  // -- interpolation (world.cpp) --
  void OnInputPhase();
  void OnStepDone();
  void ShowBlend(RigidBody& b, float alpha);
  void RestoreTruth(RigidBody& b);

  // -- contacts (contacts.cpp) --
  struct RawPoint {
    int idA, idB;  // collider instance ids, idA < idB
    Collider* a;
    Collider* b;
    bool trigger;
    Vector3 point;   // world
    Vector3 normal;  // from b towards a
    float separation;
    int seq;
  };
  struct Pair {
    int idA = 0, idB = 0;
    Handle<Collider> a, b;
    bool trigger = false;
    int first = 0, count = 0;  // into `points`
  };
  std::vector<RawPoint> raw;
  std::vector<RawPoint> points;
  std::vector<Pair> pairs, previous;
  Collision scratch;
  std::vector<Handle<Component>> targets;
  void GatherContacts();
  void DeliverContacts();
  void Deliver(int kind, const Pair& p, bool sideA);

  // -- queries (physics.cpp) --
  static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
  // Bullet casts rays at convex shapes iteratively, a centimetre off on a big box; boxes and
  // spheres get the exact answer instead. False when the exact ray misses (or starts inside).
  static bool RefineRay(const btCollisionObject* o, int childIndex, const btVector3& from, const btVector3& to,
                        btScalar& fraction, btVector3& normal);
  static bool RefineHit(btCollisionWorld::LocalRayResult& r, bool& normalInWorld, const btVector3& from,
                        const btVector3& to);
  // btCollisionWorld::rayTest with boxes and spheres answered exactly (and without Bullet's
  // iterative cast): the broadphase finds the candidates, the callback filters them as usual.
  void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);
  // A batch of short rays close together (one body's wheels): the broadphase is asked once for
  // its leaves in the box `lo`..`hi` round them all; RayTestGathered then gives each ray of the
  // batch exactly RayTest's answer, visiting those leaves it passes through in the order the
  // broadphase's own walk would.
  void GatherLeaves(const btVector3& lo, const btVector3& hi);
  void RayTestGathered(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);
  std::vector<const btDbvtNode*> gathered;      // the last GatherLeaves' leaves, dynamic set first
  btAlignedObjectArray<const btDbvtNode*> walk;  // its stack, kept to spare allocations
};

}  // namespace engine::physics_detail
