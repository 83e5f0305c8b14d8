#include "engine/render/frustum.h"

#include <cmath>

namespace engine {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
  // A point is inside clip space when -w <= x, y, z <= w; each inequality is a plane made of the
  // matrix rows (row 3 plus or minus row i).
  auto row = [&](int r) { return Vector4{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
  const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Frustum f;
  for (int i = 0; i < 6; ++i) {
    const Vector3 n = raw[i].xyz();
    const float len = n.magnitude();
    const float inv = len > 0 ? 1.0f / len : 0.0f;
    f.planes[static_cast<size_t>(i)] = Plane{n * inv, raw[i].w * inv};
  }
  return f;
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const Plane& p : planes) {
    // Distance of the box corner furthest along the plane normal.
    const float r = b.extents.x * std::fabs(p.normal.x) + b.extents.y * std::fabs(p.normal.y) +
                    b.extents.z * std::fabs(p.normal.z);
    if (p.SignedDistance(b.center) + r < 0) return false;
  }
  return true;
}

bool Frustum::Contains(Vector3 pt) const {
  for (const Plane& p : planes)
    if (p.SignedDistance(pt) < 0) return false;
  return true;
}

bool Frustum::IntersectsSphere(Vector3 c, float radius) const {
  for (const Plane& p : planes)
    if (p.SignedDistance(c) < -radius) return false;
  return true;
}

}  // namespace engine
