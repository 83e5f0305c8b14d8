/*
 * Turns a hit into moved mesh vertices and later moves them home, working only on the values and
 * arrays passed in. ImpactOf judges the hit first; its push gives the caller a dent offset, and
 * its factor scales the depth Dent applies around each contact. RepairStep then runs frame after
 * frame, with the share from RepairFraction, until it reports the mesh home.
 */
#include "vehicle/damage/dent.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

namespace vehicle_damage {

Impact ImpactOf(Vector3 r, Vector3 n, Vector3 up, float minimumCollisionForce) {
  Impact i;
  const float along = std::min(std::fabs(Vector3::Dot(up.normalized(), n.normalized())), 1.0f);
  // With the normal 60 degrees from up, along is 0.5 and half the velocity remains.
  i.push = r * (1 - along);
  // A push with no direction (a hit straight along the up axis) has no share along the normal.
  i.factor = std::fabs(Vector3::Dot(n, i.push.normalized()));
  if (!std::isfinite(i.factor)) i.factor = 0;
  i.dents = i.push.magnitude() * i.factor >= minimumCollisionForce && i.factor > 0;
  return i;
}

Vector3 DentNoise(Vector3 v) {
  return Vector3{std::sin(1000 * v.y), std::sin(1000 * v.z), std::sin(100 * v.x)}.normalized();
}

bool Dent(std::vector<Vector3>& vertices, const std::vector<Vector3>& original, std::span<const Vector3> contacts,
          Vector3 offset, float factor, const DentShape& shape) {
  if (vertices.size() != original.size() || !(shape.radius > 0) || !offset.IsFinite() || !std::isfinite(factor))
    return false;
  bool moved = false;
  const float r2 = shape.radius * shape.radius;
  for (const Vector3& p : contacts) {
    if (!p.IsFinite()) continue;
    for (size_t i = 0; i < vertices.size(); ++i) {
      Vector3& v = vertices[i];
      // Measured from the vertex as it stands now, so an earlier contact's dent affects this one.
      const float d2 = (p - v).sqrMagnitude();
      if (d2 >= r2) continue;
      const float d = std::sqrt(d2);
      // Fades linearly to nothing at the radius: 0.1 m away with radius 0.5 gives 0.8 of offset
      // times factor.
      const Vector3 dent = offset * ((shape.radius - d) / shape.radius * factor);
      const Vector3 noise = DentNoise(v) * (shape.randomize / 500);
      v += shape.rot * (dent + noise);
      if (shape.maximumDamage > 0) {
        const Vector3 from = v - original[i];
        if (from.sqrMagnitude() > shape.maximumDamage * shape.maximumDamage)
          v = original[i] + from.normalized() * shape.maximumDamage;
      }
      moved = true;
    }
  }
  return moved;
}

float RepairFraction(float dt) { return std::clamp(2 * dt, 0.0f, 1.0f); }

bool RepairStep(std::vector<Vector3>& vertices, const std::vector<Vector3>& original, float fraction, float minDistance) {
  // Reports done, so a mesh that cannot be matched does not keep the repair running.
  if (vertices.size() != original.size()) return true;
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  bool done = true;
  const float min2 = minDistance * minDistance;
  for (size_t i = 0; i < vertices.size(); ++i) {
    Vector3& v = vertices[i];
    v += (original[i] - v) * fraction;
    if ((original[i] - v).sqrMagnitude() >= min2) done = false;
  }
  if (done) std::copy(original.begin(), original.end(), vertices.begin());
  return done;
}

}  // namespace vehicle_damage
