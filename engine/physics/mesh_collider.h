#pragma once
// Colliders made of triangles. A concave MeshCollider is a static triangle mesh (road pieces,
// barriers, scenery); it may also sit on a kinematic body, but never on a dynamic one. With
// `convex` set the mesh's convex hull is used instead, which any body may carry.
#include <memory>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

// Vertices in the object's local space (m, before scaling) and triangles as index triples.
struct CollisionMesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
};

class MeshCollider final : public Collider {
 public:
  // Replacing the pointer rebuilds the shape; edit a mesh by handing over a new one.
  std::shared_ptr<const CollisionMesh> sharedMesh;
  bool convex = false;

  MeshCollider();
  ~MeshCollider() override;

 private:
  ShapeKey Key() const override;
  std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
  float Volume(Vector3 scale) const override;
  Vector3 UnitInertia(Vector3 scale) const override;
  bool CanMove() const override { return convex; }

  struct Baked;  // Bullet keeps pointers into the vertex data: the collider owns it
  mutable std::unique_ptr<Baked> baked_;
};

}  // namespace engine
