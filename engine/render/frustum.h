#pragma once
// View volumes for culling: six planes taken from a view-projection matrix (GL clip space).
#include <array>

#include "engine/core/math/bounds.h"
#include "engine/core/math/matrix.h"

namespace engine {

struct Plane {
  Vector3 normal;  // points into the volume
  float distance = 0;
  float SignedDistance(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
};

struct Frustum {
  std::array<Plane, 6> planes;  // left, right, bottom, top, near, far

  static Frustum FromMatrix(const Matrix4x4& viewProjection);
  // False only when the box lies wholly outside one plane (may keep a few boxes near corners).
  bool Intersects(const Bounds& b) const;
  bool Contains(Vector3 p) const;
  bool IntersectsSphere(Vector3 centre, float radius) const;
};

}  // namespace engine
