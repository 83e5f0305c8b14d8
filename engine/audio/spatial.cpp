/*
 * Turns a source's position and motion relative to the listener into gain, a direction and a pitch
 * factor. The functions keep no state, so they can be called in any order. Distances, blends and
 * levels are tested or clamped before they are used, and degenerate geometry yields a neutral
 * result.
 */
#include "engine/audio/spatial.h"

#include <algorithm>
#include <cmath>

namespace engine {

float LogRollOff(float distance, float minDistance, float maxDistance) {
  // With hi never below lo and lo at least 0.01, the clamp's bounds stay ordered and the division
  // cannot hit zero. A non-finite distance counts as hi, the quietest point.
  const float lo = std::max(std::isfinite(minDistance) ? minDistance : 1.0f, 0.01f);
  const float hi = std::max(std::isfinite(maxDistance) ? maxDistance : lo, lo);
  const float d = std::clamp(std::isfinite(distance) ? distance : hi, lo, hi);
  return lo / d;
}

float SpatialGain(float distance, float minDistance, float maxDistance, float spatialBlend) {
  const float s = std::clamp(spatialBlend, 0.0f, 1.0f);
  if (s <= 0.0f) return 1.0f;
  // At distance 4, minimum 1 and blend 0.5, this gives 0.5 + 0.5 x 0.25 = 0.625.
  return (1.0f - s) + s * LogRollOff(distance, minDistance, maxDistance);
}

Vector3 ListenerSpaceDirection(Vector3 sourcePosition, const ListenerPose& listener, float spatialBlend) {
  const float s = std::clamp(spatialBlend, 0.0f, 1.0f);
  if (s <= 0.0f) return {};
  const Vector3 local = Quaternion::Inverse(listener.rotation) * (sourcePosition - listener.position);
  const Vector3 dir = local.normalized();
  if (dir.sqrMagnitude() == 0.0f) return {};
  if (s >= 1.0f) return dir;
  // Part-way blends turn the sound from straight ahead towards its true direction.
  return (Vector3::forward() * (1.0f - s) + dir * s).normalized();
}

float DopplerFactor(Vector3 sourcePosition, Vector3 sourceVelocity, const ListenerPose& listener, float level) {
  // Written negated so that a NaN level also leaves the pitch alone.
  if (!(level > 0.0f)) return 1.0f;
  const Vector3 sl = listener.position - sourcePosition;  // from the source to the listener
  const float d = sl.magnitude();
  if (d < 1e-4f) return 1.0f;
  const Vector3 u = sl / d;
  // Capping speeds at this limit keeps both terms of the ratio between 0.5c and 1.5c. The ratio
  // can still reach 3, hence the final clamp.
  const float limit = 0.5f * kSpeedOfSound / level;
  const float vl = std::clamp(Vector3::Dot(listener.velocity, u), -limit, limit);
  const float vs = std::clamp(Vector3::Dot(sourceVelocity, u), -limit, limit);
  const float f = (kSpeedOfSound - level * vl) / (kSpeedOfSound - level * vs);
  return std::isfinite(f) ? std::clamp(f, 0.5f, 2.0f) : 1.0f;
}

}  // namespace engine
