#pragma once
// Keyed animation curve: cubic Hermite between keys, clamped to the first and last key's value
// outside them.
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key

  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v) : time(t), value(v) {}
  constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  std::vector<Keyframe> keys;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> k);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);

  int length() const { return static_cast<int>(keys.size()); }
  float Evaluate(float t) const;
  // Inserts a key in time order and gives it, and its neighbours, smooth tangents. Returns its
  // index, or -1 when a key already sits at that time.
  int AddKey(float time, float value);
  int AddKey(const Keyframe& k);
  // Replaces key i (kept in time order) with the tangents the caller gives; returns its new index.
  int MoveKey(int index, const Keyframe& k);
  void RemoveKey(int index);
  // Gives key i a tangent from its neighbours: the slope between them, flattened at a local peak or
  // valley so the curve never overshoots a key; end keys take the slope towards their neighbour.
  void SmoothTangents(int index);

 private:
  void Sort();
};

}  // namespace engine
