#pragma once
// A trail: a ribbon that follows its object, facing the camera, made of the points the object
// passed in the last `time` seconds (game time). Width and colour run from start (at the object)
// to end (the oldest point). Drawn unlit with material 0 (null: plain vertex colour), which
// usually blends additively (lamp streaks) or by alpha (smoke, tyre spray).
#include <vector>

#include "engine/core/math/color.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

class TrailRenderer final : public Renderer {
 public:
  struct Point {
    Vector3 position;
    float time = 0;  // game time when it was laid
  };

  float time = 5;               // s a point lives
  float startWidth = 1;         // m at the object
  float endWidth = 0;           // m at the oldest point
  Color startColor = Color::white();
  Color endColor = Color{1, 1, 1, 0};
  float minVertexDistance = 0.1f;  // m the object must move before a new point is laid
  bool emitting = true;            // lay new points (old ones still fade)
  int maxPoints = 256;             // pool size; the oldest point goes first when full

  void Clear();
  int positionCount() const { return count_; }
  // Oldest first.
  Vector3 GetPosition(int i) const;
  float GetPointTime(int i) const;
  Bounds bounds() const override;

  void Awake() override;
  void LateUpdate() override;

 protected:
  void Listed(bool listed) override;

 private:
  void Push(Vector3 p, float t);
  const Point& At(int i) const { return points_[static_cast<size_t>((head_ + i) % static_cast<int>(points_.size()))]; }

  std::vector<Point> points_;  // ring: head_ is the oldest
  int head_ = 0, count_ = 0;
};

}  // namespace engine
