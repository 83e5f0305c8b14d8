#pragma once
// The shapes an Image draws, in its local coordinates (canvas units, y up): a rectangle or a
// rounded rectangle, cut down by a fill. Everything here is plain geometry so it is tested
// without drawing.
#include <array>

#include "engine/core/math/bounds.h"
#include "engine/core/math/vector.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

struct ConvexPolygon {
  static constexpr int kMax = 48;
  std::array<Vector2, kMax> points{};
  int count = 0;

  void Add(Vector2 p) {
    if (count < kMax) points[static_cast<size_t>(count++)] = p;
  }
  float Area() const;
  bool Contains(Vector2 p) const;
};

// Counter-clockwise. `segments` points per quarter circle (a radius of 0 gives the plain rect).
ConvexPolygon RoundedRect(const Rect& r, float radius, int segments);
// Keeps the part where dot(p - point, normal) >= 0.
void ClipHalfPlane(ConvexPolygon& poly, Vector2 point, Vector2 normal);

// The part of `shape` that a fill of `amount` shows, as up to two convex pieces (a sweep over
// 180 degrees is cut in two). `r` is the rectangle the fill is measured against. Returns the
// number of pieces written to `out`.
int FillPieces(const ConvexPolygon& shape, const Rect& r, Image::FillMethod method, int origin, float amount,
               bool clockwise, ConvexPolygon out[2]);

}  // namespace engine::ui
