/*
 * Gathers vertices and per-sub-mesh index lists in memory and copies them into an engine mesh at
 * the end. Flat shapes are broken into quads or polygons in local space and then into triangles,
 * which are moved by the current transform, dropped if degenerate and given their own three
 * vertices. Smooth frustum sides take the raw vertex and index route instead, so neighbouring
 * facets share normals. Sub-mesh, colour, tile size and transform are standing state that applies
 * only to what is added afterwards, so set them before the shape. The outline functions at the end
 * work in 2D and supply the insets and triangles that extrusions and polygon faces need.
 */
#include "content/art/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/core/math/mathf.h"

namespace content::art {

using engine::Mathf::PI;

// At least one list is made even for a count of 0 or less, so the initial sub-mesh 0 can be
// written to straight away.
MeshBuilder::MeshBuilder(int subMeshCount) : subs_(static_cast<size_t>(std::max(1, subMeshCount))) {}

// Grows the lists on demand and clamps negatives to 0, which keeps sub_ a valid index for Indices.
// Skipped numbers become empty sub-meshes: going from 0 to 3 also creates 1 and 2.
void MeshBuilder::SetSubMesh(int index) {
  if (index < 0) index = 0;
  if (static_cast<size_t>(index) >= subs_.size()) subs_.resize(static_cast<size_t>(index) + 1);
  sub_ = index;
}

// The one place that appends vertex data, so the four arrays stay the same length and one index
// fits them all. Expects a point and normal that are already transformed. The colour is stored
// even while none has been set, so vertices added before the first SetColor come out white.
int MeshBuilder::Push(Vector3 p, Vector3 n, Vector2 uv) {
  vertices_.push_back(p);
  normals_.push_back(n);
  uv_.push_back(uv);
  colors_.push_back(color_);
  return static_cast<int>(vertices_.size()) - 1;
}

// Projects along the largest component of the normal; on a tie y wins, then x. With a 2 m tile, a
// level face at x = 3, z = 1 gets (1.5, 0.5). Callers pass transformed positions, so the texture
// follows the final place of the face. The tile size must not be zero.
Vector2 MeshBuilder::BoxUv(Vector3 p, Vector3 n) const {
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  Vector2 uv;
  if (ay >= ax && ay >= az) {
    uv = {p.x, p.z};
  } else if (ax >= az) {
    uv = {p.z, p.y};
  } else {
    uv = {p.x, p.y};
  }
  return {uv.x / uvTile_.x, uv.y / uvTile_.y};
}

// The normal is turned by the same matrix as the point, which is right only for rigid moves and
// uniform scale; the length is restored afterwards. The coordinates are used as given, without the
// tile size.
int MeshBuilder::Vertex(Vector3 p, Vector3 n, Vector2 uv) {
  return Push(P(p), xf_.MultiplyVector(n).normalized(), uv);
}

// Takes indices returned by Vertex and checks neither their range nor the winding; the caller has
// to order the corners.
void MeshBuilder::Indices(int a, int b, int c) {
  auto& s = subs_[static_cast<size_t>(sub_)];
  s.push_back(a);
  s.push_back(b);
  s.push_back(c);
}

// Takes points that have already been through the transform, so it must not apply P again. The
// cross product gives both the facing and the degenerate test.
void MeshBuilder::FlatTriangleWorld(Vector3 a, Vector3 b, Vector3 c) {
  const Vector3 n = Vector3::Cross(b - a, c - a);
  // Slivers have no direction to light them by; they would only carry a zero normal.
  if (n.sqrMagnitude() < 1e-14f) return;
  const Vector3 u = n.normalized();
  // Taken before the pushes, so the three new vertices are base, base + 1 and base + 2.
  const int base = static_cast<int>(vertices_.size());
  for (Vector3 p : {a, b, c}) Push(p, u, BoxUv(p, u));
  Indices(base, base + 1, base + 2);
}

void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c) { FlatTriangleWorld(P(a), P(b), P(c)); }

void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ua, Vector2 ub, Vector2 uc) {
  const Vector3 wa = P(a), wb = P(b), wc = P(c);
  const Vector3 n = Vector3::Cross(wb - wa, wc - wa);
  // The square is compared, so this drops triangles whose cross product is shorter than 1e-7.
  if (n.sqrMagnitude() < 1e-14f) return;
  const Vector3 u = n.normalized();
  const int base = static_cast<int>(vertices_.size());
  const Vector3 ps[3] = {wa, wb, wc};
  const Vector2 us[3] = {ua, ub, uc};
  for (int i = 0; i < 3; ++i) Push(ps[i], u, us[i]);
  Indices(base, base + 1, base + 2);
}

// Splits along the a-c diagonal, so a non-convex quad must have its inward corner at a or c.
void MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  Triangle(a, b, c);
  Triangle(a, c, d);
}

// Sums the cross products of both halves, so the choice still works when one half is degenerate.
// The reversed order a, d, c, b keeps the same a-c diagonal, so flipping changes the facing but
// not the shape.
void MeshBuilder::QuadFacing(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
  const Vector3 n = Vector3::Cross(b - a, c - a) + Vector3::Cross(c - a, d - a);
  if (Vector3::Dot(n, outward) < 0) {
    Quad(a, d, c, b);
  } else {
    Quad(a, b, c, d);
  }
}

// Chooses the order as QuadFacing does, but each coordinate travels with its corner, so a flip
// does not move the texture.
void MeshBuilder::QuadUv(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 ua, Vector2 ub, Vector2 uc, Vector2 ud,
                         Vector3 outward) {
  const Vector3 n = Vector3::Cross(b - a, c - a) + Vector3::Cross(c - a, d - a);
  if (Vector3::Dot(n, outward) < 0) {
    Triangle(a, d, c, ua, ud, uc);
    Triangle(a, c, b, ua, uc, ub);
  } else {
    Triangle(a, b, c, ua, ub, uc);
    Triangle(a, c, d, ua, uc, ud);
  }
}

void MeshBuilder::Polygon(const std::vector<Vector3>& loop, Vector3 outward) {
  if (loop.size() < 3) return;
  const Vector3 n = outward.normalized();
  // Any axis not nearly parallel to n will do; near vertical, up would give a cross product close
  // to zero and no usable direction.
  const Vector3 helper = std::fabs(n.y) < 0.9f ? Vector3::up() : Vector3::right();
  const Vector3 u = Vector3::Cross(helper, n).normalized();
  const Vector3 v = Vector3::Cross(n, u);
  Outline flat;
  flat.reserve(loop.size());
  // Since u x v = n, a loop that runs counter-clockwise seen from the outward side also does so in
  // (u, v).
  for (const Vector3& p : loop) flat.push_back({Vector3::Dot(p, u), Vector3::Dot(p, v)});
  std::vector<int> order(loop.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Triangulate accepts only counter-clockwise input. Both lists are reversed together, so
  // order[k] still names the loop corner behind flat[k].
  if (SignedArea(flat) < 0) {
    std::reverse(flat.begin(), flat.end());
    std::reverse(order.begin(), order.end());
  }
  const std::vector<int> tris = Triangulate(flat);
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    Vector3 a = loop[static_cast<size_t>(order[static_cast<size_t>(tris[i])])];
    Vector3 b = loop[static_cast<size_t>(order[static_cast<size_t>(tris[i + 1])])];
    Vector3 c = loop[static_cast<size_t>(order[static_cast<size_t>(tris[i + 2])])];
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), n) < 0) std::swap(b, c);
    Triangle(a, b, c);
  }
}

// Each face is made of separate triangles, so a full box takes 36 vertices and every edge stays
// hard.
void MeshBuilder::Box(Vector3 c, Vector3 s) {
  const Vector3 h = s * 0.5f;
  auto p = [&](float x, float y, float z) { return Vector3{c.x + x * h.x, c.y + y * h.y, c.z + z * h.z}; };
  QuadFacing(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), Vector3::right());
  QuadFacing(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), Vector3::left());
  QuadFacing(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), Vector3::up());
  QuadFacing(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), Vector3::down());
  QuadFacing(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), Vector3::forward());
  QuadFacing(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), Vector3::back());
}

// Treats the box as a z-y rectangle extruded along x. The bevel shrinks the two x faces, while the
// band between them keeps the full z and y size.
void MeshBuilder::BevelBox(Vector3 c, Vector3 s, float bevel) {
  const float hz = s.z * 0.5f, hy = s.y * 0.5f;
  const Outline o = {{c.z - hz, c.y - hy}, {c.z + hz, c.y - hy}, {c.z + hz, c.y + hy}, {c.z - hz, c.y + hy}};
  Extrude(o, s.x * 0.5f, bevel, c.x);
}

void MeshBuilder::Extrude(const Outline& input, float halfWidth, float bevel, float xCentre) {
  if (input.size() < 3) return;
  Outline outer = input;
  if (SignedArea(outer) < 0) std::reverse(outer.begin(), outer.end());
  // Keeps the band across at least 55% of the full width. A half width of 0.19 allows up to
  // 0.0855, so a 0.04 bevel passes unchanged and the band runs from -0.15 to 0.15 about the
  // centre.
  bevel = std::min(bevel, halfWidth * 0.45f);
  // Inset keeps the number and order of points, so inner[i] and outer[i] are the same corner; the
  // chamfer quads rely on that.
  const Outline inner = bevel > 0 ? Inset(outer, bevel) : outer;
  const size_t n = outer.size();
  const float xr = xCentre + halfWidth, xl = xCentre - halfWidth;
  const float xri = xr - bevel, xli = xl + bevel;
  auto at = [](Vector2 p, float x) { return Vector3{x, p.y, p.x}; };

  // The two flat sides.
  const std::vector<int> tris = Triangulate(inner);
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const Vector2 a = inner[static_cast<size_t>(tris[i])], b = inner[static_cast<size_t>(tris[i + 1])],
                  c = inner[static_cast<size_t>(tris[i + 2])];
    // Counter-clockwise in (z, y) seen with z to the right: that is the view from +x, so on the
    // +x side the corners run a, c, b to face outwards.
    Vector3 pa = at(a, xr), pb = at(b, xr), pc = at(c, xr);
    if (Vector3::Dot(Vector3::Cross(pb - pa, pc - pa), Vector3::right()) < 0) std::swap(pb, pc);
    Triangle(pa, pb, pc);
    pa = at(a, xl);
    pb = at(b, xl);
    pc = at(c, xl);
    if (Vector3::Dot(Vector3::Cross(pb - pa, pc - pa), Vector3::left()) < 0) std::swap(pb, pc);
    Triangle(pa, pb, pc);
  }
  // Around the outline: chamfer, the band across, chamfer.
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const Vector2 d = outer[j] - outer[i];
    // The right-hand side of an edge is outside on a counter-clockwise outline: a bottom edge d =
    // (1, 0) gives (0, -1), downwards.
    const Vector2 out2 = Vector2{d.y, -d.x}.normalized();
    const Vector3 out{0, out2.y, out2.x};
    if (bevel > 0) {
      // Each chamfer faces halfway between the side and the edge normal, so the sum of the two is
      // a good enough direction to pick the winding.
      QuadFacing(at(inner[i], xr), at(inner[j], xr), at(outer[j], xri), at(outer[i], xri), out + Vector3::right());
      QuadFacing(at(outer[i], xli), at(outer[j], xli), at(inner[j], xl), at(inner[i], xl), out + Vector3::left());
    }
    QuadFacing(at(outer[i], xri), at(outer[j], xri), at(outer[j], xli), at(outer[i], xli), out);
  }
}

void MeshBuilder::Cylinder(Vector3 a, Vector3 b, float radius, int segments, bool smooth) {
  Frustum(a, b, radius, radius, segments, smooth);
}

void MeshBuilder::Frustum(Vector3 a, Vector3 b, float ra, float rb, int segments, bool smooth) {
  segments = std::max(3, segments);
  const Vector3 axis = b - a;
  const float len = axis.magnitude();
  // Without a length there is no axis to build the rings around, so nothing is added, caps
  // included.
  if (len < 1e-6f) return;
  const Vector3 d = axis / len;
  // u and v are unit vectors square to the axis and to each other, so dir(t) walks a unit circle
  // around it.
  const Vector3 helper = std::fabs(d.y) < 0.9f ? Vector3::up() : Vector3::right();
  const Vector3 u = Vector3::Cross(d, helper).normalized();
  const Vector3 v = Vector3::Cross(d, u);
  auto dir = [&](float t) { return u * std::cos(t) + v * std::sin(t); };
  std::vector<Vector3> ringA, ringB;
  for (int i = 0; i < segments; ++i) {
    const float t = 2 * PI * static_cast<float>(i) / static_cast<float>(segments);
    ringA.push_back(a + dir(t) * ra);
    ringB.push_back(b + dir(t) * rb);
  }
  if (smooth) {
    // Measured on the wider ring and used for both ends, so texture columns run straight up the
    // side and narrow with the thinner end.
    const float around = 2 * PI * std::max(ra, rb);
    std::vector<int> ia, ib;
    // One column more than there are segments: the last lies on the first but carries the full u,
    // otherwise the final segment would run the texture backwards.
    for (int i = 0; i <= segments; ++i) {
      const float t = 2 * PI * static_cast<float>(i) / static_cast<float>(segments);
      // Leans the radial direction along the axis by the slope of the side. With equal radii it
      // stays radial; with ra = 1, rb = 0 and length 1 it tilts 45 degrees towards b.
      const Vector3 n = (dir(t) * len + d * (ra - rb)).normalized();
      const float s = static_cast<float>(i) / static_cast<float>(segments) * around / uvTile_.x;
      ia.push_back(Vertex(a + dir(t) * ra, n, {s, 0}));
      ib.push_back(Vertex(b + dir(t) * rb, n, {s, len / uvTile_.y}));
    }
    for (int i = 0; i < segments; ++i) {
      const size_t k = static_cast<size_t>(i);
      // Order so (b - a) x (c - a) points outwards along the radial direction.
      const Vector3 pa = vertices_[static_cast<size_t>(ia[k])], pb = vertices_[static_cast<size_t>(ib[k])],
                    pc = vertices_[static_cast<size_t>(ib[k + 1])];
      // The stored vertices are already transformed, so the direction they are compared with must
      // be turned as well. The flat branch below compares local points with a local direction.
      const Vector3 mid = xf_.MultiplyVector(dir(2 * PI * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments)));
      if (Vector3::Dot(Vector3::Cross(pb - pa, pc - pa), mid) >= 0) {
        Indices(ia[k], ib[k], ib[k + 1]);
        Indices(ia[k], ib[k + 1], ia[k + 1]);
      } else {
        Indices(ia[k], ib[k + 1], ib[k]);
        Indices(ia[k], ia[k + 1], ib[k + 1]);
      }
    }
  } else {
    for (int i = 0; i < segments; ++i) {
      const size_t k = static_cast<size_t>(i), k1 = static_cast<size_t>((i + 1) % segments);
      const Vector3 mid = dir(2 * PI * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments));
      // A ring of no radius is a point, so that end gets one triangle per segment instead of a
      // quad, and no cap further down.
      if (ra > 1e-5f && rb > 1e-5f) {
        QuadFacing(ringA[k], ringB[k], ringB[k1], ringA[k1], mid);
      } else if (ra > 1e-5f) {
        Vector3 p0 = ringA[k], p1 = b, p2 = ringA[k1];
        if (Vector3::Dot(Vector3::Cross(p1 - p0, p2 - p0), mid) < 0) std::swap(p1, p2);
        Triangle(p0, p1, p2);
      } else {
        Vector3 p0 = a, p1 = ringB[k], p2 = ringB[k1];
        if (Vector3::Dot(Vector3::Cross(p1 - p0, p2 - p0), mid) < 0) std::swap(p1, p2);
        Triangle(p0, p1, p2);
      }
    }
  }
  // Caps go through Polygon, so they have their own vertices and a hard rim even when the side is
  // smooth.
  if (ra > 1e-5f) Polygon(ringA, -d);
  if (rb > 1e-5f) Polygon(ringB, d);
}

namespace {
// A small integer hash, so jitter is the same on every run and machine.
float Hash01(unsigned seed, unsigned k) {
  // Unsigned arithmetic wraps in a defined way, which is what makes the result repeatable.
  uint32_t h = seed * 0x9E3779B1u ^ (k + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // 24 bits fit a float exactly, so the result covers 0 to 1 with both ends included.
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}
}  // namespace

void MeshBuilder::Blob(Vector3 centre, Vector3 radii, float jitter, unsigned seed, bool split) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<Vector3> vs = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (Vector3& v : vs) v = v.normalized();
  std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  std::map<std::pair<int, int>, int> mids;
  auto mid = [&](int i, int j) {
    // The smaller index goes first, so both faces along an edge find the same midpoint. Separate
    // copies would get different jitter and open cracks.
    const auto key = std::minmax(i, j);
    if (auto it = mids.find(key); it != mids.end()) return it->second;
    vs.push_back((vs[static_cast<size_t>(i)] + vs[static_cast<size_t>(j)]).normalized());
    const int k = static_cast<int>(vs.size()) - 1;
    mids[key] = k;
    return k;
  };
  std::vector<std::array<int, 3>> parts;
  for (const auto& f : faces) {
    if (!split) {
      parts.push_back(f);
      continue;
    }
    // One triangle at each corner and one in the middle turn 20 faces into 80, and 12 corners into
    // 42.
    const int a = mid(f[0], f[1]), b = mid(f[1], f[2]), c = mid(f[2], f[0]);
    parts.push_back({f[0], a, c});
    parts.push_back({f[1], b, a});
    parts.push_back({f[2], c, b});
    parts.push_back({a, b, c});
  }
  std::vector<Vector3> pts(vs.size());
  // Left whole, the corners are pushed out so the ball spans its radii along the axes as the split
  // one does (the corners of an icosahedron lie only 0.85 of the way out along them).
  const float reach = split ? 1.0f : std::sqrt(1 + t * t) / t;
  for (size_t i = 0; i < vs.size(); ++i) {
    // Maps the hash from 0..1 to -1..1: with jitter 0.1, a hash of 0.75 scales the corner by 1.05.
    // Hashing by corner index moves a corner equally for all faces that use it.
    const float k = reach * (1.0f + jitter * (2.0f * Hash01(seed, static_cast<unsigned>(i)) - 1.0f));
    pts[i] = centre + Vector3::Scale(vs[i] * k, radii);
  }
  for (const auto& f : parts) {
    Vector3 a = pts[static_cast<size_t>(f[0])], b = pts[static_cast<size_t>(f[1])], c = pts[static_cast<size_t>(f[2])];
    const Vector3 out = (a + b + c) / 3.0f - centre;
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), out) < 0) std::swap(b, c);
    Triangle(a, b, c);
  }
}

// Copies the arrays, so the builder can go on adding and build again. Bounds and tangents are
// worked out from the mesh data and must come last.
std::shared_ptr<engine::Mesh> MeshBuilder::Build(std::string name) const {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = std::move(name);
  mesh->vertices = vertices_;
  mesh->normals = normals_;
  mesh->uv = uv_;
  if (useColors_) mesh->colors = colors_;
  mesh->subMeshes = subs_;
  mesh->RecalculateBounds();
  mesh->RecalculateTangents();
  return mesh;
}

// -- outline helpers --

float SignedArea(const Outline& o) {
  // Shoelace sum. A 2 by 1 rectangle walked counter-clockwise gives 2, and -2 the other way; an
  // empty outline gives 0.
  float a = 0;
  for (size_t i = 0; i < o.size(); ++i) {
    const Vector2 p = o[i], q = o[(i + 1) % o.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5f;
}

Outline Inset(const Outline& o, float distance) {
  const size_t n = o.size();
  Outline out(n);
  for (size_t i = 0; i < n; ++i) {
    const Vector2 p0 = o[(i + n - 1) % n], p1 = o[i], p2 = o[(i + 1) % n];
    const Vector2 d1 = (p1 - p0).normalized(), d2 = (p2 - p1).normalized();
    // Left-hand normals, which point inwards only for a counter-clockwise outline; a clockwise one
    // would grow instead.
    const Vector2 m1{-d1.y, d1.x}, m2{-d2.y, d2.x};
    // The point `distance` from both neighbouring edges; very sharp corners are capped.
    const float k = std::max(0.25f, 1.0f + Vector2::Dot(m1, m2));
    out[i] = p1 + (m1 + m2) * (distance / k);
  }
  return out;
}

namespace {
// Twice the signed area of a, b, c: positive for a left turn, which is a convex corner on a
// counter-clockwise outline.
float Cross2(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  // Slightly below zero, so a point on an edge counts as inside and blocks the ear.
  const float e = -1e-7f;
  return Cross2(a, b, p) >= e && Cross2(b, c, p) >= e && Cross2(c, a, p) >= e;
}
}  // namespace

// Cuts off one convex corner at a time, provided no other remaining point lies in it. A square 0,
// 1, 2, 3 gives (3, 0, 1), then (1, 2, 3), both counter-clockwise like the input. A convex
// clockwise outline gives no triangles, so callers reverse it first.
std::vector<int> Triangulate(const Outline& o) {
  std::vector<int> idx(o.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  std::vector<int> out;
  // Each pass removes an index or ends the loop, so this limit is only a backstop.
  int guard = static_cast<int>(o.size() * o.size()) + 8;
  while (idx.size() > 3 && guard-- > 0) {
    bool clipped = false;
    const size_t n = idx.size();
    for (size_t i = 0; i < n; ++i) {
      const int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
      const Vector2 a = o[static_cast<size_t>(ia)], b = o[static_cast<size_t>(ib)], c = o[static_cast<size_t>(ic)];
      if (Cross2(a, b, c) <= 1e-9f) continue;  // reflex or flat corner: not an ear
      bool inside = false;
      for (size_t k = 0; k < n && !inside; ++k) {
        const int ik = idx[k];
        if (ik == ia || ik == ib || ik == ic) continue;
        const Vector2 p = o[static_cast<size_t>(ik)];
        // A vertex coinciding with a corner (touching outlines) does not block the ear.
        if ((p - a).sqrMagnitude() < 1e-12f || (p - b).sqrMagnitude() < 1e-12f || (p - c).sqrMagnitude() < 1e-12f)
          continue;
        inside = InTriangle(p, a, b, c);
      }
      if (inside) continue;
      out.insert(out.end(), {ia, ib, ic});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      // The erase has made n and the positions out of date, so the search starts again on the
      // shorter list.
      break;
    }
    if (!clipped) {
      // Only flat corners left (collinear runs): drop one, it adds no area.
      bool dropped = false;
      for (size_t i = 0; i < idx.size(); ++i) {
        const size_t nn = idx.size();
        const Vector2 a = o[static_cast<size_t>(idx[(i + nn - 1) % nn])], b = o[static_cast<size_t>(idx[i])],
                      c = o[static_cast<size_t>(idx[(i + 1) % nn])];
        if (std::fabs(Cross2(a, b, c)) <= 1e-9f) {
          idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
          dropped = true;
          break;
        }
      }
      // Neither an ear nor a flat corner is left, so the triangles found so far are the result.
      if (!dropped) break;
    }
  }
  if (idx.size() == 3) {
    const Vector2 a = o[static_cast<size_t>(idx[0])], b = o[static_cast<size_t>(idx[1])], c = o[static_cast<size_t>(idx[2])];
    // A flat or clockwise remainder is left out, so the result can be empty.
    if (Cross2(a, b, c) > 1e-9f) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  }
  return out;
}

// Intersects every edge with the height and keeps only the extremes, so a notch in between does
// not show.
Vector2 SpanAt(const Outline& o, float y) {
  float lo = engine::Mathf::Infinity, hi = -engine::Mathf::Infinity;
  for (size_t i = 0; i < o.size(); ++i) {
    const Vector2 p = o[i], q = o[(i + 1) % o.size()];
    const float y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
    if (y < y0 || y > y1) continue;
    // A level edge would divide by almost zero below, so both its ends count instead.
    if (y1 - y0 < 1e-6f) {
      lo = std::min({lo, p.x, q.x});
      hi = std::max({hi, p.x, q.x});
      continue;
    }
    // Linear along the edge: from (0, 0) to (2, 4), height 1 gives 0 + 2 * 1 / 4 = 0.5.
    const float z = p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y);
    lo = std::min(lo, z);
    hi = std::max(hi, z);
  }
  // Still the starting infinities, so no edge reached this height.
  if (lo > hi) return {0, 0};
  return {lo, hi};
}

}  // namespace content::art
