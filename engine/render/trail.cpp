/*
 * Records where a moving object has been in a ring of points. Each LateUpdate first drops expired
 * points from the oldest end, then lays a new one if the trail is emitting and the object has
 * moved far enough. head_ and count_ mark the live part of the ring, and indices given to At()
 * count from the oldest point.
 */
#include "engine/render/trail.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/registry.h"

namespace engine {

void TrailRenderer::Awake() { points_.resize(static_cast<size_t>(std::max(2, maxPoints))); }

void TrailRenderer::Listed(bool listed) {
  auto& list = RenderRegistry::Get().trails;
  if (listed) {
    RenderRegistry::Add(list, this);
  } else {
    RenderRegistry::Remove(list, this);
  }
}

void TrailRenderer::Clear() {
  head_ = 0;
  count_ = 0;
}

Vector3 TrailRenderer::GetPosition(int i) const { return i >= 0 && i < count_ ? At(i).position : Vector3{}; }
float TrailRenderer::GetPointTime(int i) const { return i >= 0 && i < count_ ? At(i).time : 0.0f; }

void TrailRenderer::Push(Vector3 p, float t) {
  // A changed maxPoints empties the trail, because the wrapped order does not carry over to
  // another size.
  if (points_.size() != static_cast<size_t>(std::max(2, maxPoints))) {
    points_.assign(static_cast<size_t>(std::max(2, maxPoints)), Point{});
    head_ = count_ = 0;
  }
  const int cap = static_cast<int>(points_.size());
  // When full, the oldest point makes room: with 4 slots and head_ at 3, head_ becomes 0 and the
  // new point lands in slot 3.
  if (count_ == cap) {
    head_ = (head_ + 1) % cap;
    --count_;
  }
  points_[static_cast<size_t>((head_ + count_) % cap)] = Point{p, t};
  ++count_;
}

void TrailRenderer::LateUpdate() {
  const float now = Time::time();
  // Drop points older than the trail's life.
  while (count_ > 0 && now - At(0).time > time) {
    head_ = (head_ + 1) % static_cast<int>(points_.size());
    --count_;
  }
  if (!emitting) return;
  const Vector3 p = transform()->position();
  // Between laid points the ribbon still reaches the object: the renderer adds its position.
  if (count_ == 0 || Vector3::Distance(At(count_ - 1).position, p) >= minVertexDistance) Push(p, now);
}

Bounds TrailRenderer::bounds() const {
  Bounds b(transform()->position(), Vector3{});
  for (int i = 0; i < count_; ++i) b.Encapsulate(At(i).position);
  b.Expand(std::max(startWidth, endWidth));
  return b;
}

}  // namespace engine
