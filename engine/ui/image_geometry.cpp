/*
 * Builds and cuts the convex polygons an image is drawn with. RoundedRect makes the outline
 * counter-clockwise, and FillPieces cuts copies of it down to the filled part with ClipHalfPlane,
 * directly for straight fills and through ClipWedge for radial ones. Angles are in degrees,
 * counter-clockwise from +x, with y up. A wedge beyond 180 degrees is not convex, so such a fill
 * comes back as two pieces.
 */
#include "engine/ui/image_geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
Vector2 Dir(float deg) { return {std::cos(deg * kDeg), std::sin(deg * kDeg)}; }

// Keeps the wedge from angle `lo` to `hi` (counter-clockwise, hi - lo <= 180) around `pivot`.
void ClipWedge(ConvexPolygon& poly, Vector2 pivot, float lo, float hi) {
  // Beyond 180 degrees the overlap of the two half-planes would no longer be the wedge, hence the
  // limit.
  const Vector2 a = Dir(lo), b = Dir(hi);
  ClipHalfPlane(poly, pivot, {-a.y, a.x});  // left of the first ray
  ClipHalfPlane(poly, pivot, {b.y, -b.x});  // right of the second ray
}
}  // namespace

float ConvexPolygon::Area() const {
  float a = 0;
  for (int i = 0; i < count; ++i) a += Cross(points[static_cast<size_t>(i)], points[static_cast<size_t>((i + 1) % count)]);
  return std::fabs(a) * 0.5f;
}

bool ConvexPolygon::Contains(Vector2 p) const {
  if (count < 3) return false;
  bool pos = false, neg = false;
  for (int i = 0; i < count; ++i) {
    const Vector2 a = points[static_cast<size_t>(i)], b = points[static_cast<size_t>((i + 1) % count)];
    const float c = Cross(b - a, p - a);
    if (c > 1e-5f) pos = true;
    if (c < -1e-5f) neg = true;
  }
  // Inside means no two edges disagree on the side, so either winding works and points on an edge
  // count as inside.
  return !(pos && neg);
}

ConvexPolygon RoundedRect(const Rect& r, float radius, int segments) {
  ConvexPolygon poly;
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
  if (radius <= 0 || segments < 1) {
    poly.Add({r.xMin(), r.yMin()});
    poly.Add({r.xMax(), r.yMin()});
    poly.Add({r.xMax(), r.yMax()});
    poly.Add({r.xMin(), r.yMax()});
    return poly;
  }
  // Each of the four corners adds segments + 1 points, so this cap keeps the total within kMax.
  segments = std::min(segments, ConvexPolygon::kMax / 4 - 1);
  const Vector2 centres[4] = {{r.xMax() - radius, r.yMin() + radius},
                              {r.xMax() - radius, r.yMax() - radius},
                              {r.xMin() + radius, r.yMax() - radius},
                              {r.xMin() + radius, r.yMin() + radius}};
  const float starts[4] = {270, 0, 90, 180};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= segments; ++i) {
      const float a = starts[c] + 90.0f * static_cast<float>(i) / static_cast<float>(segments);
      poly.Add(centres[c] + Dir(a) * radius);
    }
  return poly;
}

void ClipHalfPlane(ConvexPolygon& poly, Vector2 point, Vector2 normal) {
  if (poly.count == 0) return;
  ConvexPolygon out;
  for (int i = 0; i < poly.count; ++i) {
    const Vector2 a = poly.points[static_cast<size_t>(i)], b = poly.points[static_cast<size_t>((i + 1) % poly.count)];
    const float da = Dot(a - point, normal), db = Dot(b - point, normal);
    if (da >= 0) out.Add(a);
    // The signs differ, so da - db is never 0. With da = 3 and db = -1 the crossing lies 0.75 of
    // the way from a to b; the normal's length cancels out.
    if ((da >= 0) != (db >= 0)) out.Add(a + (b - a) * (da / (da - db)));
  }
  poly = out;
}

int FillPieces(const ConvexPolygon& shape, const Rect& r, Image::FillMethod method, int origin, float amount,
               bool clockwise, ConvexPolygon out[2]) {
  // Written this way so that NaN also yields no pieces.
  if (!(amount > 0)) return 0;
  out[0] = shape;
  if (amount >= 1) return 1;
  using M = Image::FillMethod;
  switch (method) {
    case M::Horizontal:
      if (origin == Image::Right) {
        // For x from 0 to 200 and amount 0.25 the cut is at 150, keeping the right quarter.
        ClipHalfPlane(out[0], {r.xMax() - amount * r.width, 0}, {1, 0});
      } else {
        ClipHalfPlane(out[0], {r.xMin() + amount * r.width, 0}, {-1, 0});
      }
      return 1;
    case M::Vertical:
      if (origin == Image::Top) {
        ClipHalfPlane(out[0], {0, r.yMax() - amount * r.height}, {0, 1});
      } else {
        ClipHalfPlane(out[0], {0, r.yMin() + amount * r.height}, {0, -1});
      }
      return 1;
    default:
      break;
  }
  // Radial: the pivot, the range of directions the fill can cover [lo, lo + span], and the swept
  // part of it. Clockwise sweeps start at the range's counter-clockwise end.
  const int o = ((origin % 4) + 4) % 4;
  Vector2 pivot = r.center();
  float lo = 0, span = 360;
  if (method == M::Radial90) {
    const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    const float los[4] = {0, -90, 180, 90};
    pivot = corners[o];
    lo = los[o];
    span = 90;
  } else if (method == M::Radial180) {
    const Vector2 mids[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
    const float los[4] = {0, -90, 180, 90};
    pivot = mids[o];
    lo = los[o];
    span = 180;
  } else {
    const float starts[4] = {270, 0, 90, 180};  // towards the bottom, right, top, left edge
    // Shifted so that lo + span, where a clockwise sweep starts, is the origin's own angle.
    lo = clockwise ? starts[o] - 360 : starts[o];
  }
  const float sweep = amount * span;
  // Clockwise about the centre from the bottom with amount 0.25: lo is -90 and the sweep 90, so
  // the wedge runs from 180 to 270, the bottom-left quarter.
  const float a0 = clockwise ? lo + span - sweep : lo;
  const float a1 = a0 + sweep;
  if (sweep <= 180) {
    ClipWedge(out[0], pivot, a0, a1);
    return 1;
  }
  // The second piece is cut from the whole shape too; amount 0.75 of a full circle gives 270
  // degrees, split as 180 and 90.
  out[1] = shape;
  ClipWedge(out[0], pivot, a0, a0 + 180);
  ClipWedge(out[1], pivot, a0 + 180, a1);
  return 2;
}

}  // namespace engine::ui
