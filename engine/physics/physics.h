#pragma once
// World-wide physics: gravity, the layer collision matrix, and scene queries (ray casts, sphere
// casts, overlaps) against the active scene's physics world.
//
// Gravity, the matrix and the trigger default are the engine's settings: set once (the game sets
// its layer rows at start) or changed by code at run time, they last until the engine goes, scene
// loads keep them, and every new Engine starts from the defaults (gravity (0, -9.81, 0) m/s²,
// every pair of layers colliding, queries reporting triggers). Code that changes them for one
// scene only sets them back itself.
//
// Layers. Each of the 32 layers collides with every other unless IgnoreLayerCollision says not.
// One rule comes on top: a non-trigger collider on "IgnoreCollision" does not touch colliders of
// other rigid bodies (bodies on it pass through one another), yet still collides with static
// colliders and still enters triggers. A rigid body collides with the layer of its own object.
//
// Queries see the world as of the last physics step, plus colliders and bodies enabled since and
// RigidBody::SetPosition teleports; transforms moved by code since are seen after
// SyncTransforms(). Query layer masks test each collider's own object layer.
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math/mathf.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/physics/physics_types.h"

namespace engine {

class GameObject;
class Transform;

struct Ray {
  Vector3 origin;
  Vector3 direction;  // need not be unit
  Vector3 GetPoint(float distance) const { return origin + direction.normalized() * distance; }
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;       // m from the origin (for sphere casts: how far the sphere travelled)
  int triangleIndex = -1;   // mesh and terrain colliders
  Handle<Collider> collider;

  RigidBody* rigidbody() const;
  Transform* transform() const;  // the collider's
};

namespace Physics {

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int DefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr int AllLayers = -1;

Vector3 gravity();
void SetGravity(Vector3 g);  // m/s²; non-finite refused

// Whether queries report triggers when they pass UseGlobal (default true).
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool hit);

void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);
// The layers `layer` collides with, as a mask.
int GetLayerCollisionMask(int layer);
// Everything collides again (as in a new engine).
void ResetLayerCollisionMatrix();

// Closest hit along the ray within maxDistance. `ignore` skips one body's colliders (the caster's
// own vehicle).
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             LayerMask layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
             const RigidBody* ignore = nullptr);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
             LayerMask layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             LayerMask layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
             const RigidBody* ignore = nullptr);
// Every hit along the ray, nearest first, one per collider.
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                   LayerMask layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                                   const RigidBody* ignore = nullptr);
bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, LayerMask layerMask = DefaultRaycastLayers,
              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// A sphere swept along the ray; colliders it overlaps at the start are not reported.
bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                float maxDistance = Mathf::Infinity, LayerMask layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                const RigidBody* ignore = nullptr);
// Colliders touching or inside the box (half extents in m, turned by `orientation`).
std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
                                  LayerMask layerMask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Pushes transforms moved by code into the active scene's physics world now.
void SyncTransforms();

}  // namespace Physics

}  // namespace engine
