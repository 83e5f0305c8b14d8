#include "content/art/circuit.h"

#include <algorithm>
#include <cmath>

#include "content/art/library.h"
#include "content/art/materials.h"

namespace content::art {

namespace {

using engine::GameObject;

// Road surfaces sit a little above the ground plane under them.
constexpr float kRoadY = 0.02f;
constexpr float kGroundY = -0.05f;
constexpr float kAsphaltTile = 5.0f;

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

CircuitPath SampleClosedSpline(const std::vector<Vector3>& control, float spacing) {
  CircuitPath path;
  if (control.size() < 3 || spacing <= 0) return path;
  // A dense polyline first, to measure arc length.
  const int fine = 64;
  std::vector<Vector3> dense;
  std::vector<float> at;
  float run = 0;
  for (size_t i = 0; i < control.size(); ++i) {
    for (int k = 0; k < fine; ++k) {
      const Vector3 p = ClosedSplinePoint(control, static_cast<int>(i), static_cast<float>(k) / fine);
      if (!dense.empty()) run += Vector3::Distance(dense.back(), p);
      dense.push_back(p);
      at.push_back(run);
    }
  }
  run += Vector3::Distance(dense.back(), dense.front());
  dense.push_back(dense.front());
  at.push_back(run);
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
  }
  for (int s = 0; s < n; ++s) {
    const Vector3 prev = path.points[static_cast<size_t>((s + n - 1) % n)];
    const Vector3 next = path.points[static_cast<size_t>((s + 1) % n)];
    path.tangents.push_back((next - prev).normalized());
  }
  return path;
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
    const CircuitPath path = SampleClosedSpline(layout.controlPoints, layout.spacing);
    const size_t n = path.points.size();
    const float half = layout.roadWidth * 0.5f;
    const float vScale = WholeRepeats(path.length, kAsphaltTile) / path.length;
    // Shared vertices: a left and a right one per cross-section; the strip wraps back to
    // section 0 instead of repeating it, so there is no seam.
    std::vector<int> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
      const Vector3 c = path.points[i] + Vector3{0, kRoadY, 0};
      const Vector3 r = RightOf(path.tangents[i]);
      const float v = path.distance[i] * vScale;
      left[i] = b.Vertex(c - r * half, Vector3::up(), {-half / kAsphaltTile, v});
      right[i] = b.Vertex(c + r * half, Vector3::up(), {half / kAsphaltTile, v});
    }
    for (size_t i = 0; i < n; ++i) {
      const size_t k = (i + 1) % n;
      // (b - a) x (c - a) must point up: left, next left, next right.
      b.Indices(left[i], left[k], right[k]);
      b.Indices(left[i], right[k], right[i]);
    }
  });
}

void BuildCircuit(GameObject& root, const CircuitLayout& layout) {
  const CircuitPath path = SampleClosedSpline(layout.controlPoints, layout.spacing);
  const size_t n = path.points.size();
  const float half = layout.roadWidth * 0.5f;
  AddPart(root, "Road", CircuitRoadMesh(layout), {GetMaterial("Road/Asphalt")});

  // Kerbs: a low ridge just outside each edge, red and white blocks 1 m each.
  auto kerbs = CachedMesh("Circuit_" + layout.name + "_Kerbs", false, [&](MeshBuilder& b) {
    const float uScale = WholeRepeats(path.length, 2.0f) / path.length;
    for (float side : {1.0f, -1.0f}) {
      std::vector<int> inner(n), ridge(n), outer(n);
      for (size_t i = 0; i < n; ++i) {
        const Vector3 c = path.points[i];
        const Vector3 r = RightOf(path.tangents[i]) * side;
        const float u = path.distance[i] * uScale;
        const Vector3 up = Vector3::up();
        const Vector3 lean = (up - r * 0.1f).normalized(), fall = (up + r * 0.1f).normalized();
        inner[i] = b.Vertex(c + r * half + Vector3{0, kRoadY, 0}, lean, {u, 0});
        ridge[i] = b.Vertex(c + r * (half + layout.kerbWidth * 0.5f) + Vector3{0, kRoadY + 0.06f, 0}, up, {u, 0.5f});
        outer[i] = b.Vertex(c + r * (half + layout.kerbWidth) + Vector3{0, kRoadY - 0.02f, 0}, fall, {u, 1});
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
        const Vector3 a = path.points[i] + ri * off, c = path.points[k] + rk * off;
        // Beam section: 0.1 m thick, 0.5 to 0.85 m up, from this section to the next.
        const Vector3 lo{0, 0.5f, 0}, hi{0, 0.85f, 0};
        const Vector3 ai = a - ri * 0.05f, ao = a + ri * 0.05f, ci = c - rk * 0.05f, co = c + rk * 0.05f;
        b.QuadFacing(ao + lo, co + lo, co + hi, ao + hi, ri);
        b.QuadFacing(ai + lo, ai + hi, ci + hi, ci + lo, -ri);
        b.QuadFacing(ai + hi, ao + hi, co + hi, ci + hi, Vector3::up());
        b.QuadFacing(ai + lo, ci + lo, co + lo, ao + lo, Vector3::down());
        if (static_cast<int>(path.distance[i] / 4.0f) != static_cast<int>(path.distance[k] / 4.0f) || k == 0)
          b.Box(path.points[i] + ri * (off + 0.1f) + Vector3{0, 0.4f, 0}, {0.12f, 0.8f, 0.12f});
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
}

engine::Template CircuitModel(const CircuitLayout& layout) {
  engine::Template t;
  t.name = "Art/Circuit_" + layout.name;
  t.build = [layout](GameObject& root) { BuildCircuit(root, layout); };
  return t;
}

}  // namespace content::art
