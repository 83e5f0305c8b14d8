/*
 * Builds, blends and converts rotations held as unit quaternions, taking and returning degrees but
 * computing in radians. Inputs that define no rotation, such as a zero axis or direction, give
 * identity. Because q and -q are the same rotation, blending flips one operand when their dot
 * product is negative, and Angle ignores the sign. The spherical blend of vectors also lives here,
 * as it turns its vector through AngleAxis.
 */
#include "engine/core/math/quaternion.h"

#include <cmath>

namespace engine {

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // A quaternion stores the sine and cosine of half the angle: 90 degrees about Y is (0, 0.7071,
  // 0, 0.7071).
  const float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f, hz = zDeg * Mathf::Deg2Rad * 0.5f;
  const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  // Z first, then X, then Y.
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  const Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  const float h = angleDeg * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

namespace {
// Expects three perpendicular unit vectors. The branches pick a component of at least about 0.5 to
// take from the square root, and s is four times that component, so the divisions stay well away
// from zero. For the identity basis the trace is 3, s is 4 and w is 1.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  // Columns of the rotation matrix are right, up, forward.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // Up parallel to forward: any perpendicular right will do; keep it stable.
    r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::forward(), f);
  }
  r = r.normalized();
  // Rebuilt from f and r, so the caller's up need not be perpendicular to forward. Both inputs are
  // perpendicular unit vectors, so u needs no normalizing.
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized(), b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  const float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  // For opposite directions the cross product and 1 + d both vanish, leaving the formula below
  // without an axis. Any perpendicular axis serves for the half turn; up replaces right when a
  // lies along right.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // This is the half-angle quaternion before scaling. At 90 degrees c has length 1 and d is 0, so
  // normalizing gives w = 0.7071, the cosine of 45 degrees.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  const float d = std::fabs(Dot(a, b));
  // Angles below about 0.16 degrees count as 0, which RotateTowards uses to finish exactly on its
  // target.
  if (d > 1.0f - 1e-6f) return 0.0f;
  return std::acos(Mathf::Min(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
  const float m = std::sqrt(Dot(q, q));
  // Also catches infinite and NaN components, which make m non-finite.
  if (m < 1e-12f || !std::isfinite(m)) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {  // take the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Close together, sin(theta) nears zero and the weights below would lose precision, so this
  // blends linearly and renormalizes. It also keeps d above 1 from rounding out of acos.
  if (d > 0.9995f) {
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  }
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // Turns the step into a fraction of the remaining angle: 30 of 90 degrees gives 1/3. There is no
  // lower limit, so a negative step turns away from the target.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
  // For R = Ry * Rx * Rz: m12 = -sin(x); m02/m22 give y; m10/m11 give z.
  const Quaternion q = Normalize(*this);
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  const float m12 = 2.0f * (yz - wx);
  float ex, ey, ez;
  // Within about 0.8 degrees of vertical, yaw and roll turn about almost the same axis and cannot
  // be told apart.
  if (m12 < -0.9999f || m12 > 0.9999f) {
    // Gimbal lock: looking straight up or down; fold roll into yaw.
    ex = m12 < 0.0f ? 90.0f : -90.0f;
    // With roll taken as 0, m20 is -sin(y) and m00 is cos(y), which is enough to recover yaw.
    const float m20 = 2.0f * (xz - wy), m00 = 1.0f - 2.0f * (yy + zz);
    ey = std::atan2(-m20, m00) * Mathf::Rad2Deg;
    ez = 0.0f;
  } else {
    ex = std::asin(-m12) * Mathf::Rad2Deg;
    const float m02 = 2.0f * (xz + wy), m22 = 1.0f - 2.0f * (xx + yy);
    const float m10 = 2.0f * (xy + wz), m11 = 1.0f - 2.0f * (xx + zz);
    ey = std::atan2(m02, m22) * Mathf::Rad2Deg;
    ez = std::atan2(m10, m11) * Mathf::Rad2Deg;
  }
  auto wrap = [](float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // Adding 360 to a tiny negative angle can round to exactly 360, which must become 0 to stay in
    // [0, 360).
    return a >= 360.0f ? 0.0f : a;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  const Quaternion q = Normalize(*this);
  angleDeg = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  const float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
  // s is the sine of the half angle. Near zero there is no axis to recover, so right stands in.
  axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

bool Quaternion::IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  const float la = a.magnitude(), lb = b.magnitude();
  // A vector this short has no usable direction, so the blend is a straight line.
  if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
  const Vector3 na = a / la, nb = b / lb;
  const float d = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
  const float theta = std::acos(d);
  // Length changes linearly while the direction turns: lengths 1 and 3 at t = 0.5 give 2.
  const float len = la + (lb - la) * t;
  if (theta < 1e-4f) return LerpUnclamped(a, b, t);
  Vector3 axis = Cross(na, nb);
  if (axis.sqrMagnitude() < 1e-12f) {  // opposite directions: turn about any perpendicular
    axis = Cross(std::fabs(na.y) < 0.99f ? Vector3::up() : Vector3::right(), na);
  }
  return (Quaternion::AngleAxis(theta * t * Mathf::Rad2Deg, axis) * na) * len;
}

}  // namespace engine
