/*
 * Turns a shared triangle mesh into a Bullet shape, either a convex hull or a triangle mesh with a
 * bounding volume tree. BuildShape checks the mesh first, then bakes scaled copies that the
 * concave shape goes on reading, so baked_ has to live as long as that shape. Volume and
 * UnitInertia ignore the triangles and work from the scaled bounding box.
 */
#include "engine/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/world_impl.h"

namespace engine {

using namespace physics_detail;

// The scaled vertices and indices a triangle mesh shape reads from.
struct MeshCollider::Baked {
  std::vector<float> vertices;  // x, y, z
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

// Holds the mesh's address, not its contents, so only a different pointer or a flipped convex flag
// changes the key.
Collider::ShapeKey MeshCollider::Key() const {
  ShapeKey k;
  k.data = sharedMesh.get();
  k.f = {convex ? 1.0f : 0.0f};
  return k;
}

namespace {
// Triangles whose indices are all inside the vertex list.
bool ValidMesh(const CollisionMesh& m) {
  if (m.vertices.empty() || m.triangles.size() < 3 || m.triangles.size() % 3 != 0) return false;
  // Three vertices allow indices 0 to 2; a 3 would make Bullet read past the vertex array.
  const int n = static_cast<int>(m.vertices.size());
  for (int i : m.triangles)
    if (i < 0 || i >= n) return false;
  for (const Vector3& v : m.vertices)
    if (!v.IsFinite()) return false;
  return true;
}
}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(Vector3 scale) const {
  if (!sharedMesh || !ValidMesh(*sharedMesh)) {
    if (sharedMesh) Debug::LogError("MeshCollider '" + name() + "': the mesh has bad triangles or vertices; it collides as nothing");
    baked_.reset();
    return std::make_unique<btEmptyShape>();
  }
  const CollisionMesh& m = *sharedMesh;
  if (convex) {
    auto hull = std::make_unique<btConvexHullShape>();
    // false puts off the bounds update for each point; recalcLocalAabb does it once after the
    // last.
    for (const Vector3& v : m.vertices) hull->addPoint(Bt(Vector3::Scale(v, scale)), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    // The hull keeps its own copy of the points.
    baked_.reset();
    return hull;
  }
  // Replaces the arrays of an earlier concave shape, which must not be queried after this.
  baked_ = std::make_unique<Baked>();
  baked_->vertices.reserve(m.vertices.size() * 3);
  for (const Vector3& v : m.vertices) {
    const Vector3 s = Vector3::Scale(v, scale);
    baked_->vertices.insert(baked_->vertices.end(), {s.x, s.y, s.z});
  }
  baked_->indices = m.triangles;
  // Takes raw pointers, so both vectors must be filled before it and must not grow after it.
  baked_->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(baked_->indices.size() / 3), baked_->indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(m.vertices.size()), baked_->vertices.data(), static_cast<int>(3 * sizeof(float)));
  return std::make_unique<btBvhTriangleMeshShape>(baked_->array.get(), true);
}

float MeshCollider::Volume(Vector3 scale) const {
  if (!sharedMesh || sharedMesh->vertices.empty()) return 0;
  Vector3 lo = Vector3::Scale(sharedMesh->vertices[0], scale), hi = lo;
  for (const Vector3& v : sharedMesh->vertices) {
    lo = Vector3::Min(lo, Vector3::Scale(v, scale));
    hi = Vector3::Max(hi, Vector3::Scale(v, scale));
  }
  const Vector3 s = hi - lo;
  return std::fabs(s.x * s.y * s.z);
}

Vector3 MeshCollider::UnitInertia(Vector3 scale) const {
  // The bounding box's inertia: meshes on bodies are rare and their feel is tuned by hand anyway.
  if (!sharedMesh || sharedMesh->vertices.empty()) return Vector3::one() * 0.1f;
  Vector3 lo = Vector3::Scale(sharedMesh->vertices[0], scale), hi = lo;
  for (const Vector3& v : sharedMesh->vertices) {
    lo = Vector3::Min(lo, Vector3::Scale(v, scale));
    hi = Vector3::Max(hi, Vector3::Scale(v, scale));
  }
  const Vector3 s = hi - lo;
  // Solid box per unit mass: sides 2, 3 and 4 give (25, 20, 13) / 12.
  return Vector3{s.y * s.y + s.z * s.z, s.x * s.x + s.z * s.z, s.x * s.x + s.y * s.y} / 12.0f;
}

}  // namespace engine
