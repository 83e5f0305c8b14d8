#include "racing/lap_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

using namespace engine;

namespace CVLN {

namespace {
// Radius of the circle through three points on level ground (m); very large on a straight.
float Radius(Vector3 a, Vector3 b, Vector3 c) {
  const Vector2 p{a.x, a.z}, q{b.x, b.z}, r{c.x, c.z};
  const float ab = Vector2::Distance(p, q), bc = Vector2::Distance(q, r), ca = Vector2::Distance(r, p);
  const float cross = std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
  return cross > 1e-4f ? ab * bc * ca / (2 * cross) : 1e6f;
}
}  // namespace

RaceVehicle* LapDriver::Driven() const {
  if (RaceVehicle* r = racer.get()) return r;
  return GetComponent<RaceVehicle>();
}

void LapDriver::OnEnable() {
  if (!racer) racer = GetComponent<RaceVehicle>();
  if (RaceVehicle* r = Driven()) r->seat.Take(*this);
}

void LapDriver::OnDisable() {
  if (RaceVehicle* r = Driven()) r->seat.Leave(*this);
}

void LapDriver::Start() {
  lapTimes.reserve(64);
  Plan();
  lapStart_ = static_cast<float>(Time::time());
}

void LapDriver::Plan() {
  const size_t n = centreLine.size();
  along_.assign(n, 0);
  allowed_.assign(n, 0);
  length_ = 0;
  if (n < 3) return;
  for (size_t i = 0; i < n; ++i) {
    along_[i] = length_;
    length_ += Vector3::Distance(centreLine[i], centreLine[(i + 1) % n]);
  }
  // The bend's radius over a few metres either side (a single point's neighbours see noise).
  const size_t k = std::max<size_t>(1, static_cast<size_t>(std::round(6.0f / std::max(0.5f, length_ / static_cast<float>(n)))));
  for (size_t i = 0; i < n; ++i) {
    const float r = Radius(centreLine[(i + n - k) % n], centreLine[i], centreLine[(i + k) % n]);
    allowed_[i] = std::sqrt(std::max(0.1f, lateralAcceleration) * r);
  }
  // Slow down before each bend: no point allows more than the next one plus what braking over the
  // gap takes off. Twice round, so the plan wraps over the start line.
  const float a = std::max(0.1f, braking);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t j = n; j-- > 0;) {
      const size_t next = (j + 1) % n;
      const float gap = Vector3::Distance(centreLine[j], centreLine[next]);
      allowed_[j] = std::min(allowed_[j], std::sqrt(allowed_[next] * allowed_[next] + 2 * a * gap));
    }
  }
}

size_t LapDriver::Nearest(Vector3 p, bool wide) const {
  const size_t n = centreLine.size();
  size_t best = near_;
  float bestD = Mathf::Infinity;
  auto consider = [&](size_t i) {
    const Vector3 d = centreLine[i] - p;
    const float dd = d.x * d.x + d.z * d.z + d.y * d.y * 4;  // height counts more: bridges, banks
    if (dd < bestD) {
      bestD = dd;
      best = i;
    }
  };
  if (wide) {
    for (size_t i = 0; i < n; ++i) consider(i);
  } else {
    for (int o = -8; o <= 24; ++o) consider((near_ + n + static_cast<size_t>(o + static_cast<int>(n))) % n);
  }
  return best;
}

Vector3 LapDriver::PointAt(float s) const {
  const size_t n = centreLine.size();
  s = Mathf::Repeat(s, length_);
  const size_t i = static_cast<size_t>(std::upper_bound(along_.begin(), along_.end(), s) - along_.begin()) - 1;
  const size_t j = (i + 1) % n;
  const float span = (j == 0 ? length_ : along_[j]) - along_[i];
  return Vector3::Lerp(centreLine[i], centreLine[j], span > 0 ? (s - along_[i]) / span : 0.0f);
}

float LapDriver::AllowedAt(float s) const {
  const size_t n = centreLine.size();
  s = Mathf::Repeat(s, length_);
  const size_t i = static_cast<size_t>(std::upper_bound(along_.begin(), along_.end(), s) - along_.begin()) - 1;
  return std::min(allowed_[i], allowed_[(i + 1) % n]);
}

void LapDriver::FixedUpdate() {
  RaceVehicle* car = Driven();
  if (!car || !car->rigid || length_ <= 0) return;
  const Transform* t = car->transform();
  const Vector3 pos = t->position();
  const float dt = Time::deltaTime();

  // Where on the line it is, how far it has come, and how far off the line it is.
  const float before = progress();
  near_ = Nearest(pos, !located_);
  const float now = progress();
  if (located_) {
    const float step = Mathf::DeltaAngle(before / length_ * 360.0f, now / length_ * 360.0f) / 360.0f * length_;
    distance += step;
    if (before > length_ * 0.75f && now < length_ * 0.25f) {
      ++laps;
      lapTimes.push_back(static_cast<float>(Time::time()) - lapStart_);
      lapStart_ = static_cast<float>(Time::time());
    } else if (before < length_ * 0.25f && now > length_ * 0.75f) {
      --laps;
    }
  }
  located_ = true;
  const size_t n = centreLine.size();
  const Vector3 here = centreLine[near_], next = centreLine[(near_ + 1) % n];
  Vector3 tangent = next - here;
  tangent.y = 0;
  tangent = tangent.normalized();
  Vector3 off = pos - here;
  off.y = 0;
  const float offset = std::fabs(off.x * tangent.z - off.z * tangent.x);
  maxOffset = std::max(maxOffset, offset);
  if (offset > roadHalfWidth) offRoadSeconds += dt;

  // Geometry of the racer: the pursuit starts from the rear axle.
  float frontZ = 0, rearZ = 0;
  bool haveFront = false, haveRear = false;
  for (size_t i = 0; i < car->wheelcolliderList.size(); ++i) {
    const WheelCollider* w = car->wheelcolliderList[i].get();
    if (!w) continue;
    const float z = t->InverseTransformPoint(w->transform()->position()).z;
    if (i == 0) {
      frontZ = z;
      haveFront = true;
    }
    if (i + 1 == car->wheelcolliderList.size()) {
      rearZ = z;
      haveRear = true;
    }
  }
  const float wheelbase = haveFront && haveRear ? std::max(0.5f, frontZ - rearZ) : 2.5f;
  const float v = car->speedMetresPerSecond();

  // Steering: pure pursuit of a point one look-ahead away, measured from the rear axle.
  const float lookAhead = std::clamp(wheelbase * 1.2f + v * 0.6f, 6.0f, 40.0f);
  const Vector3 aim = PointAt(now + lookAhead + std::max(0.0f, -rearZ));
  Vector3 local = t->InverseTransformPoint(aim);
  local.z -= rearZ;
  const float alpha = std::atan2(local.x, std::max(0.1f, local.z));
  const float reach = std::max(1.0f, std::sqrt(local.x * local.x + local.z * local.z));
  const float wheelAngle = std::atan(2 * wheelbase * std::sin(alpha) / reach) * Mathf::Rad2Deg;
  const float range = car->currentSteerAngle > 0 ? car->currentSteerAngle : car->maxSteerAngle;
  const float steer = Mathf::Clamp(range > 0 ? wheelAngle / range : 0.0f, -1.0f, 1.0f);

  // Speed: what the plan allows a little ahead (the time it takes to act), in the racer's unit.
  const float factor = SpeedFactor(car->_speedUnit);
  const float cap = maxSpeed > 0 ? maxSpeed : car->topSpeed;
  targetSpeed = std::min(cap, AllowedAt(now + v * 0.4f + 2) * factor);
  const float error = targetSpeed - car->currentSpeed;
  RacerInputs in;
  in.steer = steer;
  if (error > 0) {
    in.motor = Mathf::Clamp(error * 0.2f, 0.0f, 1.0f);
  } else if (error < -2 && car->currentSpeed > 8 && !car->reversing) {
    in.brake = Mathf::Clamp(-error * 0.08f, 0.1f, 1.0f);
  }
  car->Drive(*this, in);
}

}  // namespace CVLN
