/*
 * Stores keys ordered by time and blends between the two that surround a given time. Evaluate,
 * AddKey and MoveKey all use binary search, so they depend on that order; code that edits the
 * public `keys` directly must keep it.
 */
#include "engine/core/curve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Both facing tangents get the chord's slope, which makes the cubic a straight line: from (0, 0)
  // to (2, 4) the slope is 2 and Evaluate(1) gives 2. Equal times would divide by zero, so they
  // get slope 0.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

void AnimationCurve::Sort() {
  // Stable, so keys sharing a time stay in the order given.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  // These two clamps also ensure that the search below finds a key with another before it, so `it
  // - 1` exists.
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  const auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  const float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Hermite weights for s from 0 to 1. Tangents are slopes per unit of time, hence their factor
  // dt. At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125.
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& k) {
  for (const Keyframe& e : keys)
    if (e.time == k.time) return -1;
  const auto it = std::upper_bound(keys.begin(), keys.end(), k.time,
                                   [](float v, const Keyframe& e) { return v < e.time; });
  const int index = static_cast<int>(it - keys.begin());
  keys.insert(it, k);
  return index;
}

int AnimationCurve::AddKey(float time, float value) {
  const int index = AddKey(Keyframe(time, value));
  // Neighbours are smoothed as well, which overwrites tangents set on them by hand.
  if (index < 0) return index;
  for (int i = index - 1; i <= index + 1; ++i)
    if (i >= 0 && i < length()) SmoothTangents(i);
  return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& k) {
  if (index < 0 || index >= length()) return -1;
  // Erased before the search, so the result is an index in the final list: with times 0, 1, 2,
  // moving key 0 to 1.5 returns 1. Unlike AddKey, a time already in use is accepted.
  keys.erase(keys.begin() + index);
  const auto it = std::upper_bound(keys.begin(), keys.end(), k.time,
                                   [](float v, const Keyframe& e) { return v < e.time; });
  const int at = static_cast<int>(it - keys.begin());
  keys.insert(it, k);
  return at;
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) keys.erase(keys.begin() + index);
}

void AnimationCurve::SmoothTangents(int i) {
  if (i < 0 || i >= length()) return;
  Keyframe& k = keys[static_cast<size_t>(i)];
  float slope = 0.0f;
  if (length() < 2) {
    slope = 0.0f;
  } else if (i == 0) {
    const Keyframe& n = keys[1];
    slope = n.time != k.time ? (n.value - k.value) / (n.time - k.time) : 0.0f;
  } else if (i == length() - 1) {
    const Keyframe& p = keys[static_cast<size_t>(i - 1)];
    slope = k.time != p.time ? (k.value - p.value) / (k.time - p.time) : 0.0f;
  } else {
    const Keyframe& p = keys[static_cast<size_t>(i - 1)];
    const Keyframe& n = keys[static_cast<size_t>(i + 1)];
    // A value equal to a neighbour's can count as an extremum too. For keys (0, 0), (1, 1), (3, 4)
    // the middle one is none, and its slope is 4 / 3.
    const bool extremum = (k.value >= p.value && k.value >= n.value) || (k.value <= p.value && k.value <= n.value);
    slope = extremum || n.time == p.time ? 0.0f : (n.value - p.value) / (n.time - p.time);
  }
  k.inTangent = k.outTangent = slope;
}

}  // namespace engine
