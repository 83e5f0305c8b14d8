/*
 * Builds the geometry and objects that vehicles share. Outlines hold side-view points as (z, y),
 * so a Vector2's x is the position along the vehicle. The panel helpers turn those into faces
 * lifted slightly off the body, while AddLamp and AddWheels create the child objects under the
 * names listed in parts.
 */
#include "content/art/vehicle_kit.h"

#include <algorithm>
#include <cmath>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "engine/core/math/mathf.h"

namespace content::art {

using engine::Mathf::PI;

Outline BodyOutline(const std::vector<Vector2>& upper, float bottomY, const std::vector<float>& axles, float archRadius,
                    float wheelRadius) {
  Outline o = upper;
  if (upper.size() < 2) return o;
  const float zRear = upper.back().x, zFront = upper.front().x;
  std::vector<float> zs = axles;
  std::sort(zs.begin(), zs.end());
  // Walk the bottom from the rear to the front, stepping up and over each axle.
  const float rise = std::clamp((wheelRadius - bottomY) / archRadius, -0.95f, 0.95f);
  const float alpha = std::asin(rise);
  const int steps = 10;
  for (float z : zs) {
    const float half = archRadius * std::cos(alpha);
    // An arch reaching within 5 cm of either end is left out, and the bottom edge runs straight
    // there.
    if (z - half <= zRear + 0.05f || z + half >= zFront - 0.05f) continue;
    for (int i = 0; i <= steps; ++i) {
      // Sweeps from the rear foot over the top (i = 5) to the front foot. Together with the sorted
      // axles this continues the loop from where `upper` ends.
      const float t = (PI + alpha) - (PI + 2 * alpha) * static_cast<float>(i) / static_cast<float>(steps);
      o.push_back({z + archRadius * std::cos(t), wheelRadius + archRadius * std::sin(t)});
    }
  }
  return o;
}

void SidePanel(MeshBuilder& b, float hw, float z0, float z1, float y0, float y1, int sides, float lift) {
  if (z1 <= z0 || y1 <= y0) return;
  for (float s : {1.0f, -1.0f}) {
    if (sides != 0 && static_cast<float>(sides) != s) continue;
    const float x = s * (hw + lift);
    b.QuadFacing({x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}, {s, 0, 0});
  }
}

void SidePolygon(MeshBuilder& b, const Outline& poly, float hw, float lift) {
  for (float s : {1.0f, -1.0f}) {
    std::vector<Vector3> loop;
    for (Vector2 p : poly) loop.push_back({s * (hw + lift), p.y, p.x});
    // The same point order winds the opposite way when seen from the other side, so the outward
    // direction is passed along.
    b.Polygon(loop, {s, 0, 0});
  }
}

void EndPanel(MeshBuilder& b, const Outline& outline, float y0, float y1, float hw, bool rear, float lift) {
  std::vector<float> ys = {y0, y1};
  // Adds a cut at each outline corner between the two heights, so every slice is straight and the
  // panel follows bends in the face.
  for (Vector2 p : outline)
    if (p.y > y0 + 1e-3f && p.y < y1 - 1e-3f) ys.push_back(p.y);
  std::sort(ys.begin(), ys.end());
  auto zAt = [&](float y) {
    const Vector2 span = SpanAt(outline, y);
    return rear ? span.x : span.y;
  };
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const float ya = ys[i], yb = ys[i + 1];
    if (yb - ya < 1e-3f) continue;
    const float za = zAt(ya), zb = zAt(yb);
    // Perpendicular to the slice's edge, as (z, y). A front leaning back 0.5 m per metre climbed
    // gives a direction of (1, 0.5), forward and slightly up.
    Vector2 n = Vector2{yb - ya, -(zb - za)}.normalized();  // faces +z for a front climbing upwards
    if (rear) n = -n;
    const Vector3 off{0, n.y * lift, n.x * lift};
    b.QuadFacing(Vector3{-hw, ya, za} + off, Vector3{hw, ya, za} + off, Vector3{hw, yb, zb} + off,
                 Vector3{-hw, yb, zb} + off, {0, n.y, n.x});
  }
}

void Pillars(MeshBuilder& b, float hw, const std::vector<float>& at, float y0, float y1, float width) {
  for (float z : at) {
    // The outer face ends 3 cm outside the body, 18 mm beyond glass at the default lift, and each
    // end overlaps the window edge by 2 cm.
    for (float s : {1.0f, -1.0f}) b.Box({s * (hw + 0.005f), (y0 + y1) * 0.5f, z}, {0.05f, y1 - y0 + 0.04f, width});
  }
}

std::vector<float> Spread(float z0, float z1, float spacing) {
  // Rounds to a whole number of gaps, at least one, then stretches them to fit: 0 to 5 at spacing
  // 1.2 gives 4 gaps of 1.25 and five positions. `spacing` must not be zero.
  const int n = std::max(1, static_cast<int>(std::round((z1 - z0) / spacing)));
  std::vector<float> out;
  for (int i = 0; i <= n; ++i) out.push_back(z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(n));
  return out;
}

std::shared_ptr<engine::Mesh> LampMesh(float w, float h) {
  return CachedMesh("Lamp_" + Num(w) + "x" + Num(h), true,
                    [&](MeshBuilder& b) { b.BevelBox({0, 0, -0.015f}, {w, h, 0.07f}, std::min(w, h) * 0.2f); });
}

engine::GameObject* AddLamp(engine::GameObject& lights, const char* name, const char* material, Vector3 pos, bool rear,
                            float w, float h) {
  return AddPart(lights, name, LampMesh(w, h), {GetMaterial(material)}, pos,
                 rear ? engine::Quaternion::Euler(0, 180, 0) : engine::Quaternion::identity());
}

void AddWheels(engine::GameObject& root, const std::vector<float>& axles, float track, WheelSize size, RimStyle style) {
  engine::GameObject* wheels = AddEmpty(root, parts::kWheels);
  const auto mesh = WheelMesh(style, size);
  const auto mats = WheelMaterials(style);
  // Front axle, rear axle, then the extra rear axle when there is one.
  for (size_t a = 0; a < axles.size() && a < 3; ++a) {
    for (int side = 0; side < 2; ++side) {
      const float x = (side == 0 ? -0.5f : 0.5f) * track;
      // Names go by position in `axles`, so the front axle must come first; axle 1 on the right
      // picks index 3, RR_Wheel. The limit of three axles matches the six names. Placing the
      // centre at the wheel's radius rests the tyre on the ground.
      AddPart(*wheels, parts::kWheelNames[a * 2 + static_cast<size_t>(side)], mesh, mats, {x, size.radius, axles[a]});
    }
  }
}

}  // namespace content::art
