#include "content/art/circuit.h"

#include <algorithm>
#include <cmath>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/textures.h"

namespace content::art {

namespace {

using engine::GameObject;

constexpr float kRoadY = kCircuitRoadY;
constexpr float kGroundY = kCircuitGroundY;

Vector3 At(const std::vector<Vector3>& c, int i) {
  const int n = static_cast<int>(c.size());
  return c[static_cast<size_t>(((i % n) + n) % n)];
}

// Knot spacing of the centripetal form: the square root of the chord length.
float Knot(Vector3 a, Vector3 b) { return std::max(1e-4f, std::sqrt(Vector3::Distance(a, b))); }

// Side direction (to the right of travel) on level ground.
Vector3 RightOf(Vector3 tangent) { return Vector3::Cross(Vector3::up(), tangent).normalized(); }

// A quantity laid along the loop that must come back to a whole number of texture repeats.
float WholeRepeats(float length, float repeat) { return std::max(1.0f, std::round(length / repeat)); }

}  // namespace

Vector3 ClosedSplinePoint(const std::vector<Vector3>& c, int i, float t) {
  const Vector3 p0 = At(c, i - 1), p1 = At(c, i), p2 = At(c, i + 1), p3 = At(c, i + 2);
  const float t0 = 0, t1 = t0 + Knot(p0, p1), t2 = t1 + Knot(p1, p2), t3 = t2 + Knot(p2, p3);
  const float u = t1 + (t2 - t1) * t;
  // Barry and Goldman's pyramid: three linear blends, then two, then one.
  const Vector3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
  const Vector3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
  const Vector3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
  const Vector3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
  const Vector3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
  return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

namespace {
// Samples the spline; `banks` (one per control point, or empty) are eased along each segment.
CircuitPath Sample(const std::vector<Vector3>& control, const std::vector<float>& banks, float spacing) {
  CircuitPath path;
  if (control.size() < 3 || spacing <= 0) return path;
  const bool banked = banks.size() == control.size();
  // A dense polyline first, to measure arc length.
  const int fine = 64;
  std::vector<Vector3> dense;
  std::vector<float> at, bank;
  float run = 0;
  for (size_t i = 0; i < control.size(); ++i) {
    for (int k = 0; k < fine; ++k) {
      const float t = static_cast<float>(k) / fine;
      const Vector3 p = ClosedSplinePoint(control, static_cast<int>(i), t);
      if (!dense.empty()) run += Vector3::Distance(dense.back(), p);
      dense.push_back(p);
      at.push_back(run);
      bank.push_back(banked ? banks[i] + (banks[(i + 1) % banks.size()] - banks[i]) * t * t * (3 - 2 * t) : 0.0f);
    }
  }
  run += Vector3::Distance(dense.back(), dense.front());
  dense.push_back(dense.front());
  at.push_back(run);
  bank.push_back(bank.front());
  path.length = run;
  // Then even steps along it, a whole number of them round the loop.
  const int n = std::max(3, static_cast<int>(std::round(run / spacing)));
  size_t j = 0;
  for (int s = 0; s < n; ++s) {
    const float d = run * static_cast<float>(s) / static_cast<float>(n);
    while (j + 1 < at.size() && at[j + 1] < d) ++j;
    const float span = at[j + 1] - at[j];
    const float f = span > 0 ? (d - at[j]) / span : 0.0f;
    path.points.push_back(Vector3::LerpUnclamped(dense[j], dense[j + 1], f));
    path.distance.push_back(d);
    path.bank.push_back(bank[j] + (bank[j + 1] - bank[j]) * f);
  }
  for (int s = 0; s < n; ++s) {
    const Vector3 prev = path.points[static_cast<size_t>((s + n - 1) % n)];
    const Vector3 next = path.points[static_cast<size_t>((s + 1) % n)];
    path.tangents.push_back((next - prev).normalized());
  }
  return path;
}

// Whether a distance along the loop lies in a verge's stretch (which may wrap over the start).
bool InStretch(float d, const CircuitVerge& v) { return v.from <= v.to ? (d >= v.from && d <= v.to) : (d >= v.from || d <= v.to); }
}  // namespace

CircuitPath SampleClosedSpline(const std::vector<Vector3>& control, float spacing) { return Sample(control, {}, spacing); }

CircuitPath SampleCircuit(const CircuitLayout& layout) { return Sample(layout.controlPoints, layout.bankDegrees, layout.spacing); }

Vector3 CircuitSurfacePoint(const CircuitPath& path, size_t i, float offset) {
  const float b = path.bank[i] * 3.14159265f / 180.0f;
  const Vector3 r = RightOf(path.tangents[i]);
  Vector3 p = path.points[i] + r * (offset * std::cos(b)) + Vector3{0, kRoadY - offset * std::sin(b), 0};
  p.y = std::max(p.y, kGroundY + 0.03f);  // parts laid 2 cm under the surface stay on the ground
  return p;
}

Vector3 CircuitSurfaceNormal(const CircuitPath& path, size_t i) {
  const float b = path.bank[i] * 3.14159265f / 180.0f;
  return (Vector3::up() * std::cos(b) + RightOf(path.tangents[i]) * std::sin(b)).normalized();
}

const CircuitLayout& ValleyCircuit() {
  static const CircuitLayout layout = [] {
    CircuitLayout l;
    l.name = "Valley";
    // Start straight along +x, a long right-hander, the back straight, a hairpin and esses home.
    l.controlPoints = {{0, 0, 0},        {160, 0, 0},      {250, 0, 30},    {290, 0, 110},  {250, 0, 190},
                       {160, 0, 220},    {60, 0, 200},     {20, 0, 150},    {-30, 0, 170},  {-100, 0, 230},
                       {-170, 0, 200},   {-190, 0, 120},   {-140, 0, 60},   {-90, 0, 10}};
    return l;
  }();
  return layout;
}

const CircuitLayout& KartCircuit() {
  static const CircuitLayout layout = [] {
    CircuitLayout l;
    l.name = "Kart";
    l.controlPoints = {{0, 0, 0}, {40, 0, 0}, {62, 0, 14}, {58, 0, 38}, {30, 0, 44}, {14, 0, 30},
                       {-10, 0, 40}, {-34, 0, 34}, {-40, 0, 12}, {-24, 0, 0}};
    l.roadWidth = 8.0f;
    l.kerbWidth = 0.9f;
    l.railOffset = 3.0f;
    l.spacing = 2.0f;
    return l;
  }();
  return layout;
}

std::shared_ptr<engine::Mesh> CircuitRoadMesh(const CircuitLayout& layout) {
  return CachedMesh("Circuit_" + layout.name + "_Road", false, [&layout](MeshBuilder& b) {
    const CircuitPath path = SampleCircuit(layout);
    const size_t n = path.points.size();
    const float half = layout.roadWidth * 0.5f;
    const float vScale = WholeRepeats(path.length, kAsphaltTile) / path.length;
    // Shared vertices: a left and a right one per cross-section; the strip wraps back to
    // section 0 instead of repeating it, so there is no seam.
    std::vector<int> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
      const Vector3 up = CircuitSurfaceNormal(path, i);
      const float v = path.distance[i] * vScale;
      left[i] = b.Vertex(CircuitSurfacePoint(path, i, -half), up, {-half / kAsphaltTile, v});
      right[i] = b.Vertex(CircuitSurfacePoint(path, i, half), up, {half / kAsphaltTile, v});
    }
    for (size_t i = 0; i < n; ++i) {
      const size_t k = (i + 1) % n;
      // (b - a) x (c - a) must point up: left, next left, next right.
      b.Indices(left[i], left[k], right[k]);
      b.Indices(left[i], right[k], right[i]);
    }
  });
}

std::shared_ptr<engine::Mesh> CircuitKerbMesh(const CircuitLayout& layout) {
  // A low ridge just outside each edge, red and white blocks 1 m each, on the road's banking.
  return CachedMesh("Circuit_" + layout.name + "_Kerbs", false, [&layout](MeshBuilder& b) {
    const CircuitPath path = SampleCircuit(layout);
    const size_t n = path.points.size();
    const float half = layout.roadWidth * 0.5f;
    const float uScale = WholeRepeats(path.length, 2.0f) / path.length;
    for (float side : {1.0f, -1.0f}) {
      std::vector<int> inner(n), ridge(n), outer(n);
      for (size_t i = 0; i < n; ++i) {
        const Vector3 r = RightOf(path.tangents[i]) * side;
        const float u = path.distance[i] * uScale;
        const Vector3 up = CircuitSurfaceNormal(path, i);
        const Vector3 lean = (up - r * 0.1f).normalized(), fall = (up + r * 0.1f).normalized();
        inner[i] = b.Vertex(CircuitSurfacePoint(path, i, side * half), lean, {u, 0});
        ridge[i] = b.Vertex(CircuitSurfacePoint(path, i, side * (half + layout.kerbWidth * 0.5f)) + up * 0.06f, up, {u, 0.5f});
        outer[i] = b.Vertex(CircuitSurfacePoint(path, i, side * (half + layout.kerbWidth)) - up * 0.02f, fall, {u, 1});
      }
      for (size_t i = 0; i < n; ++i) {
        const size_t k = (i + 1) % n;
        // Going outwards across travel: on the right side (side +1) the strip order is as for
        // the road; on the left it mirrors.
        if (side > 0) {
          b.Indices(inner[i], inner[k], ridge[k]);
          b.Indices(inner[i], ridge[k], ridge[i]);
          b.Indices(ridge[i], ridge[k], outer[k]);
          b.Indices(ridge[i], outer[k], outer[i]);
        } else {
          b.Indices(inner[i], ridge[k], inner[k]);
          b.Indices(inner[i], ridge[i], ridge[k]);
          b.Indices(ridge[i], outer[k], ridge[k]);
          b.Indices(ridge[i], outer[i], outer[k]);
        }
      }
    }
  });
}

std::shared_ptr<engine::Mesh> CircuitVergeMesh(const CircuitLayout& layout, const CircuitVerge& verge) {
  return CachedMesh("Circuit_" + layout.name + "_Verge_" + verge.name, false, [&layout, &verge](MeshBuilder& b) {
    const CircuitPath path = SampleCircuit(layout);
    const size_t n = path.points.size();
    const float edge = layout.roadWidth * 0.5f + layout.kerbWidth;
    const float s = verge.side >= 0 ? 1.0f : -1.0f;
    // Level with the kerb's outer edge, 2 cm under the road; textured in metres on the ground.
    auto vertex = [&](size_t i, float offset) {
      const Vector3 up = CircuitSurfaceNormal(path, i);
      const Vector3 p = CircuitSurfacePoint(path, i, offset) - up * 0.02f;
      return b.Vertex(p, up, {p.x / 4.0f, p.z / 4.0f});
    };
    for (size_t i = 0; i < n; ++i) {
      const size_t k = (i + 1) % n;
      if (!InStretch(path.distance[i], verge) || !InStretch(path.distance[k], verge)) continue;
      const int ii = vertex(i, s * (edge + verge.inner)), io = vertex(i, s * (edge + verge.outer));
      const int ki = vertex(k, s * (edge + verge.inner)), ko = vertex(k, s * (edge + verge.outer));
      // From the lower offset to the higher one, as the road runs left to right.
      if (s > 0) {
        b.Indices(ii, ki, ko);
        b.Indices(ii, ko, io);
      } else {
        b.Indices(io, ko, ki);
        b.Indices(io, ki, ii);
      }
    }
  });
}

std::shared_ptr<engine::Mesh> CircuitEmbankmentMesh(const CircuitLayout& layout) {
  // Where banking lifts the surface outside a kerb, a grass shelf carries it out to the rails and a
  // slope of one in two takes it down to the ground.
  bool banked = false;
  for (float b : layout.bankDegrees) banked = banked || b != 0;
  if (!banked) return nullptr;
  return CachedMesh("Circuit_" + layout.name + "_Embankment", false, [&layout](MeshBuilder& b) {
    const CircuitPath path = SampleCircuit(layout);
    const size_t n = path.points.size();
    const float edge = layout.roadWidth * 0.5f + layout.kerbWidth;
    const float rail = edge + layout.railOffset + 0.5f;
    b.SetUvTile(4.0f);
    for (float side : {1.0f, -1.0f}) {
      auto lift = [&](size_t i, float offset) { return CircuitSurfacePoint(path, i, side * offset).y - kGroundY; };
      for (size_t i = 0; i < n; ++i) {
        const size_t k = (i + 1) % n;
        if (std::max(lift(i, edge), lift(k, edge)) < 0.12f) continue;
        const Vector3 ui = CircuitSurfaceNormal(path, i), uk = CircuitSurfaceNormal(path, k);
        const Vector3 ai = CircuitSurfacePoint(path, i, side * edge) - ui * 0.03f;
        const Vector3 ak = CircuitSurfacePoint(path, k, side * edge) - uk * 0.03f;
        const Vector3 bi = CircuitSurfacePoint(path, i, side * rail) - ui * 0.03f;
        const Vector3 bk = CircuitSurfacePoint(path, k, side * rail) - uk * 0.03f;
        auto foot = [&](size_t j, Vector3 top) {
          const Vector3 out = RightOf(path.tangents[j]) * side;
          Vector3 f = top + out * (2.0f * (top.y - kGroundY) + 0.5f);
          f.y = kGroundY;
          return f;
        };
        const Vector3 ci = foot(i, bi), ck = foot(k, bk);
        b.QuadFacing(ai, ak, bk, bi, (ui + uk) * 0.5f);
        b.QuadFacing(bi, bk, ck, ci, Vector3::up());
      }
    }
  });
}

void BuildCircuit(GameObject& root, const CircuitLayout& layout) {
  const CircuitPath path = SampleCircuit(layout);
  const size_t n = path.points.size();
  const float half = layout.roadWidth * 0.5f;
  AddPart(root, "Road", CircuitRoadMesh(layout), {GetMaterial("Road/Asphalt")});
  auto kerbs = CircuitKerbMesh(layout);
  AddPart(root, "Kerbs", kerbs, {GetMaterial("Road/Kerb")});

  // Start line: 1.5 m of chequers across the road at the first control point, 0.5 m squares.
  auto start = CachedMesh("Circuit_" + layout.name + "_StartLine", false, [&](MeshBuilder& b) {
    const Vector3 t = path.tangents[0], r = RightOf(t), c = path.points[0] + Vector3{0, kRoadY + 0.01f, 0};
    const Vector3 a = c - r * half - t * 0.75f, bb = c + r * half - t * 0.75f, cc = c + r * half + t * 0.75f,
                  d = c - r * half + t * 0.75f;
    const float u = layout.roadWidth / 4.0f, v = 1.5f / 4.0f;
    b.QuadUv(a, bb, cc, d, {0, 0}, {u, 0}, {u, v}, {0, v}, Vector3::up());
  });
  AddPart(root, "StartLine", start, {GetMaterial("Road/StartLine")});

  // Gantry over the start line.
  auto gantry = CachedMesh("Circuit_" + layout.name + "_Gantry", true, [&](MeshBuilder& b) {
    const Vector3 r = RightOf(path.tangents[0]), c = path.points[0];
    const float reach = half + layout.kerbWidth + 1.0f;
    for (float s : {1.0f, -1.0f}) b.Cylinder(c + r * (s * reach), c + r * (s * reach) + Vector3{0, 6.5f, 0}, 0.2f, 10);
    b.Cylinder(c + r * -reach + Vector3{0, 6.3f, 0}, c + r * reach + Vector3{0, 6.3f, 0}, 0.35f, 10);
  });
  AddPart(root, "StartGantry", gantry, {GetMaterial("Road/GuardRail")});

  // Guard rails both sides: a beam on posts every 4 m, as closed solids.
  auto rails = CachedMesh("Circuit_" + layout.name + "_GuardRails", true, [&](MeshBuilder& b) {
    const float off = half + layout.kerbWidth + layout.railOffset;
    for (float side : {1.0f, -1.0f}) {
      for (size_t i = 0; i < n; ++i) {
        const size_t k = (i + 1) % n;
        const Vector3 ri = RightOf(path.tangents[i]) * side, rk = RightOf(path.tangents[k]) * side;
        // Standing on the (banked) surface; level ground puts them on the centre line's height.
        const Vector3 a = CircuitSurfacePoint(path, i, side * off) - Vector3{0, kRoadY, 0};
        const Vector3 c = CircuitSurfacePoint(path, k, side * off) - Vector3{0, kRoadY, 0};
        // Beam section: 0.1 m thick, 0.5 to 0.85 m up, from this section to the next.
        const Vector3 lo{0, 0.5f, 0}, hi{0, 0.85f, 0};
        const Vector3 ai = a - ri * 0.05f, ao = a + ri * 0.05f, ci = c - rk * 0.05f, co = c + rk * 0.05f;
        b.QuadFacing(ao + lo, co + lo, co + hi, ao + hi, ri);
        b.QuadFacing(ai + lo, ai + hi, ci + hi, ci + lo, -ri);
        b.QuadFacing(ai + hi, ao + hi, co + hi, ci + hi, Vector3::up());
        b.QuadFacing(ai + lo, ci + lo, co + lo, ao + lo, Vector3::down());
        if (static_cast<int>(path.distance[i] / 4.0f) != static_cast<int>(path.distance[k] / 4.0f) || k == 0)
          b.Box(CircuitSurfacePoint(path, i, side * (off + 0.1f)) + Vector3{0, 0.4f - kRoadY, 0}, {0.12f, 0.8f, 0.12f});
      }
    }
  });
  AddPart(root, "GuardRails", rails, {GetMaterial("Road/GuardRail")});

  // Grass under and around the whole circuit.
  auto ground = CachedMesh("Circuit_" + layout.name + "_Ground", false, [&](MeshBuilder& b) {
    Vector3 lo = path.points[0], hi = path.points[0];
    for (const Vector3& p : path.points) {
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
    const float m = half + layout.kerbWidth + layout.railOffset + 40.0f;
    b.SetUvTile(10.0f);
    b.QuadFacing({lo.x - m, kGroundY, lo.z - m}, {hi.x + m, kGroundY, lo.z - m}, {hi.x + m, kGroundY, hi.z + m},
                 {lo.x - m, kGroundY, hi.z + m}, Vector3::up());
  });
  AddPart(root, "Ground", ground, {GetMaterial("Ground/Grass")});

  for (const CircuitVerge& v : layout.verges) AddPart(root, "Verge_" + v.name, CircuitVergeMesh(layout, v), {GetMaterial(v.material)});
  if (auto embankment = CircuitEmbankmentMesh(layout)) AddPart(root, "Embankment", embankment, {GetMaterial("Ground/Grass")});
}

engine::Template CircuitModel(const CircuitLayout& layout) {
  engine::Template t;
  t.name = "Art/Circuit_" + layout.name;
  t.build = [layout](GameObject& root) { BuildCircuit(root, layout); };
  return t;
}

}  // namespace content::art
