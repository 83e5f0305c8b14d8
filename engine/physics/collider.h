#pragma once
// Colliders: the shapes physics sees. A collider belongs to the nearest enabled RigidBody on its
// own object or above it; colliders with no body above them are static. The non-trigger colliders
// of one body form one compound Bullet body (poses relative to the body are read from the
// transforms). Triggers never push anything; they report OnTriggerEnter/Stay/Exit.
//
// Shapes follow their transform's world scale (lossyScale). Editing a public field takes effect at
// the next physics step (or Physics::SyncTransforms()).
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math/bounds.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics_types.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

struct Ray;
struct RaycastHit;

class Collider : public Component {
 public:
  bool isTrigger = false;
  // Null reads as the default surface (friction 0.6, no bounce).
  std::shared_ptr<PhysicMaterial> sharedMaterial;

  ~Collider() override;

  // The body this collider moves with, or null for a static collider.
  RigidBody* attachedRigidbody() const;
  // World-space axis-aligned box around the shape; empty (centred on the object) while disabled.
  Bounds bounds() const;
  // This collider alone against a ray; ignores layers and isTrigger.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  void OnEnable() override;
  void OnDisable() override;

  // What the shape was built from; a change rebuilds it.
  struct ShapeKey {
    std::array<float, 8> f{};
    const void* data = nullptr;
    unsigned version = 0;
    bool operator==(const ShapeKey&) const = default;
  };

 protected:
  Collider();
  friend struct physics_detail::WorldImpl;
  friend class PhysicsWorld;
  friend class RigidBody;

  virtual ShapeKey Key() const = 0;
  // A Bullet shape in the collider's own frame, `scale` being its transform's world scale.
  virtual std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const = 0;
  // Where the shape's own frame sits in the object's local space (before scaling).
  virtual Vector3 LocalCenter() const { return {}; }
  // Volume in m³ and principal moments of inertia per kg about the shape's centre, in its frame.
  virtual float Volume(Vector3 scale) const = 0;
  virtual Vector3 UnitInertia(Vector3 scale) const = 0;
  // False for shapes Bullet can only collide while they stand still (triangle meshes, terrain).
  virtual bool CanMove() const { return true; }

  PhysicsWorld* world_ = nullptr;          // registered with
  RigidBody* owner_ = nullptr;             // compound child of this body (non-trigger, movable)
  RigidBody* rider_ = nullptr;             // standalone but carried by this body (triggers)
  int childIndex_ = -1;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // standalone colliders only
  physics_detail::ObjectTag tag_;
  // What the Bullet side was built from.
  ShapeKey builtKey_;
  Vector3 builtScale_;
  Vector3 syncedPos_;   // world (standalone) or body-relative (compound child)
  Quaternion syncedRot_;
  // What that pose was worked out from, so an unmoved collider is not worked out again: a
  // standalone one's transform version and centre; for a compound child, the engine's hierarchy
  // version and the sum of the local versions of the transforms from it up to its body.
  uint32_t syncedVersion_ = UINT32_MAX;
  uint64_t syncedChain_ = UINT64_MAX;
  uint64_t syncedHierarchy_ = 0;
  Vector3 syncedCenter_;
  bool builtTrigger_ = false;
};

// Box: `size` in metres along the object's axes, centred at `center` (object space).
class BoxCollider final : public Collider {
 public:
  Vector3 center;
  Vector3 size{1, 1, 1};

 private:
  ShapeKey Key() const override;
  std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
  Vector3 LocalCenter() const override { return center; }
  float Volume(Vector3 scale) const override;
  Vector3 UnitInertia(Vector3 scale) const override;
};

class SphereCollider final : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;  // m, scaled by the largest world scale component

 private:
  ShapeKey Key() const override;
  std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
  Vector3 LocalCenter() const override { return center; }
  float Volume(Vector3 scale) const override;
  Vector3 UnitInertia(Vector3 scale) const override;
};

// Capsule along one object axis: direction 0 = X, 1 = Y, 2 = Z; `height` is end to end,
// hemispheres included (a height below 2 × radius makes a sphere).
class CapsuleCollider final : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

 private:
  ShapeKey Key() const override;
  std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
  Vector3 LocalCenter() const override { return center; }
  float Volume(Vector3 scale) const override;
  Vector3 UnitInertia(Vector3 scale) const override;
};

}  // namespace engine
