#include "content/art/wheels.h"

#include <cmath>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "engine/core/math/mathf.h"

namespace content::art {

namespace {

using engine::Mathf::PI;
using engine::Matrix4x4;
using engine::Quaternion;

// A solid of revolution about x from a closed profile of (radius, x) points. Normals are smooth
// around the axis and flat across the profile, the way a tyre catches the light.
void Lathe(MeshBuilder& b, const std::vector<Vector2>& profile, int segments) {
  Vector2 centre;
  for (Vector2 p : profile) centre += p;
  centre = centre / static_cast<float>(profile.size());
  for (size_t k = 0; k < profile.size(); ++k) {
    const Vector2 p0 = profile[k], p1 = profile[(k + 1) % profile.size()];
    const Vector2 d = p1 - p0;
    if (d.sqrMagnitude() < 1e-12f) continue;
    Vector2 n = Vector2{d.y, -d.x}.normalized();
    if (Vector2::Dot(n, (p0 + p1) * 0.5f - centre) < 0) n = -n;
    auto pos = [](Vector2 p, float t) { return Vector3{p.y, p.x * std::cos(t), p.x * std::sin(t)}; };
    auto nor = [n](float t) { return Vector3{n.y, n.x * std::cos(t), n.x * std::sin(t)}; };
    std::vector<int> r0, r1;
    for (int i = 0; i <= segments; ++i) {
      const float t = 2 * PI * static_cast<float>(i) / static_cast<float>(segments);
      const float u = static_cast<float>(i) / static_cast<float>(segments) * 8.0f;
      r0.push_back(b.Vertex(pos(p0, t), nor(t), {u, 0}));
      r1.push_back(b.Vertex(pos(p1, t), nor(t), {u, 1}));
    }
    for (int i = 0; i < segments; ++i) {
      const size_t a = static_cast<size_t>(i);
      const float tm = 2 * PI * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
      const Vector3 A = pos(p0, 2 * PI * static_cast<float>(i) / static_cast<float>(segments));
      const Vector3 B = pos(p1, 2 * PI * static_cast<float>(i) / static_cast<float>(segments));
      const Vector3 C = pos(p1, 2 * PI * static_cast<float>(i + 1) / static_cast<float>(segments));
      if (Vector3::Dot(Vector3::Cross(B - A, C - A), nor(tm)) >= 0) {
        b.Indices(r0[a], r1[a], r1[a + 1]);
        b.Indices(r0[a], r1[a + 1], r0[a + 1]);
      } else {
        b.Indices(r0[a], r1[a + 1], r1[a]);
        b.Indices(r0[a], r0[a + 1], r1[a + 1]);
      }
    }
  }
}

struct StyleInfo {
  const char* name;
  const char* rim;  // material
  int spokes;
  float spokeWidth;  // of the rim radius
  float twist;       // degrees each spoke is turned about its own length
  bool pairs;        // spokes come in close pairs
  int nuts;
};

StyleInfo Info(RimStyle s) {
  switch (s) {
    case RimStyle::Steel8: return {"Steel8", "Rim/Steel", 8, 0.34f, 0, false, 10};
    case RimStyle::Star5: return {"Star5", "Rim/Silver", 5, 0.30f, 0, false, 5};
    case RimStyle::Spoke6: return {"Spoke6", "Rim/Gunmetal", 6, 0.10f, 0, true, 6};
    case RimStyle::Mesh10: return {"Mesh10", "Rim/Gold", 10, 0.09f, 0, false, 5};
    case RimStyle::Turbine12: return {"Turbine12", "Rim/White", 12, 0.16f, 28, false, 6};
  }
  return {"Star5", "Rim/Silver", 5, 0.30f, 0, false, 5};
}

}  // namespace

const char* RimStyleName(RimStyle style) { return Info(style).name; }

namespace {

// How finely a wheel is made: as seen up close, from a few car lengths away (segments halved, no
// nuts) and from far down the road (a tyre round a plain metal disc).
enum class Detail { Full, Mid, Far };

void BuildWheel(MeshBuilder& b, const StyleInfo& info, WheelSize size, Detail detail) {
  const float R = size.radius, s = size.width * 0.5f;
  const float Rr = R * 0.6f;      // rim radius
  const float dish = s * 0.45f;   // how far the spoke face sits inside the tyre's side
  const float face = s - dish;    // x of the spoke face

  if (detail == Detail::Far) {
    // Twelve sides keep the full wheel's height and length; the sidewalls its width.
    const int seg = 12;
    b.SetSubMesh(0);
    Lathe(b, {{Rr, s}, {R, s * 0.75f}, {R, -s * 0.75f}, {Rr, -s}}, seg);
    b.SetSubMesh(1);
    b.Cylinder({-face, 0, 0}, {face, 0, 0}, Rr * 1.01f, seg);
    return;
  }
  const int seg = detail == Detail::Full ? 32 : 16;

  // Tyre: sidewalls bulge a little past the rim, shoulders round into the tread.
  b.SetSubMesh(0);
  Lathe(b,
        {{Rr, s * 0.92f}, {Rr + (R - Rr) * 0.45f, s}, {R * 0.96f, s * 0.94f}, {R, s * 0.72f}, {R, -s * 0.72f},
         {R * 0.96f, -s * 0.94f}, {Rr + (R - Rr) * 0.45f, -s}, {Rr, -s * 0.92f}},
        seg);

  // Rim flange: a ring lip just inside the tyre's bead, and the barrel between the two lips.
  b.SetSubMesh(1);
  for (float side : {1.0f, -1.0f}) {
    const float x0 = side * s * 0.98f, x1 = side * (s * 0.98f - 0.025f * R / 0.5f);
    Lathe(b, {{Rr * 0.9f, x0}, {Rr * 1.03f, x0}, {Rr * 1.03f, x1}, {Rr * 0.9f, x1}}, seg);
  }
  Lathe(b, {{Rr * 0.9f, face}, {Rr * 0.93f, face}, {Rr * 0.93f, -face}, {Rr * 0.9f, -face}}, seg);

  // The dark disc the spokes stand out against.
  b.SetSubMesh(2);
  b.Cylinder({-(face - 0.03f * R), 0, 0}, {face - 0.03f * R, 0, 0}, Rr * 0.92f, seg * 3 / 4);

  b.SetSubMesh(1);
  const float hubR = R * 0.2f;
  b.Cylinder({-(face + 0.03f * R), 0, 0}, {face + 0.03f * R, 0, 0}, hubR, seg / 2);
  const float rIn = hubR * 0.8f, rOut = Rr * 0.92f;
  const float thick = 0.05f * R;
  const float width = info.spokeWidth * Rr;
  for (float side : {1.0f, -1.0f}) {
    const float xs = side * (face - 0.005f * R);
    for (int i = 0; i < info.spokes; ++i) {
      const float angle = 360.0f * static_cast<float>(i) / static_cast<float>(info.spokes);
      for (int p = 0; p < (info.pairs ? 2 : 1); ++p) {
        const float offset = info.pairs ? (p == 0 ? -1.0f : 1.0f) * width * 0.9f : 0.0f;
        const Matrix4x4 m = Matrix4x4::Rotate(Quaternion::Euler(angle, 0, 0)) *
                            Matrix4x4::Translate({xs, (rIn + rOut) * 0.5f, offset}) *
                            Matrix4x4::Rotate(Quaternion::Euler(0, info.twist, 0));
        b.SetTransform(m);
        b.Box({0, 0, 0}, {thick, rOut - rIn, width});
      }
    }
    b.ResetTransform();
    if (detail != Detail::Full) continue;
    // Wheel nuts round the hub.
    for (int i = 0; i < info.nuts; ++i) {
      const float a = 2 * PI * (static_cast<float>(i) + 0.5f) / static_cast<float>(info.nuts);
      const float rn = hubR * 1.25f;
      const Vector3 c{side * (face + 0.02f * R), rn * std::cos(a), rn * std::sin(a)};
      b.Box(c, Vector3{0.03f, 0.032f, 0.032f} * (R / 0.5f));
    }
  }
}

}  // namespace

std::shared_ptr<engine::Mesh> WheelMesh(RimStyle style, WheelSize size) {
  const StyleInfo info = Info(style);
  const std::string name = std::string("Wheel_") + info.name + "_R" + Num(size.radius) + "_W" + Num(size.width);
  auto mesh = CachedMesh(name, true, [&](MeshBuilder& b) { BuildWheel(b, info, size, Detail::Full); }, 3);
  if (mesh->lods.empty()) {
    // Screen heights are of the wheel's bounding diagonal, about 1.45 wheel diameters: under a 60
    // degree camera a car's wheel turns Mid about 16 m away and Far about 55 m away, a bus's at
    // 26 m and 87 m, so the bus the chase camera follows (its wheels 11 to 17 m away) keeps its
    // full wheels.
    auto mid = CachedMesh(name + "_Mid", true, [&](MeshBuilder& b) { BuildWheel(b, info, size, Detail::Mid); }, 3);
    auto far = CachedMesh(name + "_Far", true, [&](MeshBuilder& b) { BuildWheel(b, info, size, Detail::Far); }, 3);
    mesh->lods = {{mid, 0.05f}, {far, 0.015f}};
    // Its shadow is a few texels across: the far wheel's outline is all it needs.
    mesh->shadowCaster = far;
    mid->shadowCaster = far;
  }
  return mesh;
}

std::vector<std::shared_ptr<engine::Material>> WheelMaterials(RimStyle style) {
  return GetMaterials({"Rubber", Info(style).rim, "WheelDark"});
}

engine::Template WheelModel(RimStyle style) {
  engine::Template t;
  t.name = std::string("Art/Wheel_") + RimStyleName(style);
  t.build = [style](engine::GameObject& root) { ShowMesh(root, WheelMesh(style, kBusWheel), WheelMaterials(style)); };
  return t;
}

}  // namespace content::art
