/*
 * Assembles the towed trailer from one body mesh, tail lamps, wheels and two empty markers. The
 * dimensions come from a single shared TrailerInfo, read by both the mesh and the part placement,
 * so the two stay aligned. TrailerModel wraps BuildTrailer in a named template.
 */
#include "content/art/trailer.h"

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/vehicle_kit.h"

namespace content::art {

const TrailerInfo& GetTrailerInfo() {
  static const TrailerInfo info = [] {
    TrailerInfo t;
    t.wheel = kBusWheel;
    return t;
  }();
  return info;
}

namespace {
constexpr float kBoxBottom = 1.15f, kBarY = 0.85f;

std::shared_ptr<engine::Mesh> TrailerMesh(const TrailerInfo& t) {
  // The name carries no dimensions, unlike the one in LampMesh, which suits a trailer with a
  // single set of sizes. Sub-mesh numbers must match the material order in BuildTrailer.
  return CachedMesh("Trailer_Body", true, [&t](MeshBuilder& b) {
    const float hz = t.length * 0.5f, hw = t.width * 0.5f;
    b.SetSubMesh(0);
    // With the default height the box is centred at 2.45 m and 2.6 m tall, so it spans 1.15 m to
    // 3.75 m.
    b.BevelBox({0, (kBoxBottom + t.height) * 0.5f, 0}, {t.width, t.height - kBoxBottom, t.length}, 0.06f);
    b.SetSubMesh(2);
    // Being 12 mm wider than the box leaves the band 6 mm proud on each side, which keeps the
    // surfaces from coinciding.
    b.Box({0, 1.55f, 0}, {t.width + 0.012f, 0.3f, t.length - 0.6f});  // a band along both sides
    b.SetSubMesh(1);
    b.Box({0, 0.98f, 0}, {1.0f, 0.3f, t.length - 0.2f});  // frame rails
    for (float side : {-1.0f, 1.0f}) b.Box({side * (hw - 0.18f), 1.1f, 0}, {0.36f, 0.06f, 2.9f});  // mudguards
    b.Box({0, kBarY, -hz + 0.06f}, {t.width - 0.15f, 0.2f, 0.12f});  // the lamp bar under the back
    // The drawbar: an A-frame from the frame's front corners to the eye.
    const engine::Vector3 eye{0, 0.75f, hz + t.drawbar};
    for (float side : {-1.0f, 1.0f}) b.Cylinder({side * 0.45f, 0.95f, hz - 0.2f}, eye, 0.06f, 8);
    b.Cylinder(eye + engine::Vector3{-0.12f, 0, 0}, eye + engine::Vector3{0.12f, 0, 0}, 0.09f, 10);
  }, 3);
}
}  // namespace

void BuildTrailer(engine::GameObject& root) {
  const TrailerInfo& t = GetTrailerInfo();
  const float hz = t.length * 0.5f;
  AddPart(root, parts::kBody, TrailerMesh(t), GetMaterials({"Paint/Truck", "Trim", "Accent/Truck"}));
  engine::GameObject* lights = AddEmpty(root, parts::kLights);
  // Puts the lamp origins 1 cm behind the bar's back face, so the glass stands out while the rest
  // of each block sits inside the bar.
  const float z = -hz - 0.01f;
  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0;
    // Brake lamps span 0.88 to 1.12 m from the centre and indicators 1.12 to 1.20 m, so they meet
    // edge to edge and end where the bar does.
    AddLamp(*lights, left ? parts::kBrakeLightLeft : parts::kBrakeLightRight, "Lamp/Brake", {side * 1.0f, kBarY, z}, true, 0.24f, 0.14f);
    AddLamp(*lights, left ? parts::kReverseLightLeft : parts::kReverseLightRight, "Lamp/Reverse", {side * 0.72f, kBarY, z}, true,
            0.16f, 0.12f);
    AddLamp(*lights, left ? parts::kIndicatorRL : parts::kIndicatorRR, "Lamp/Indicator", {side * 1.16f, kBarY, z}, true, 0.08f,
            0.14f);
  }
  AddWheels(root, t.axles, t.track, t.wheel, RimStyle::Steel8);
  AddEmpty(root, parts::kCentreOfMass, {0, 1.2f, 0});
  // Must stay at the same point as `eye` in TrailerMesh, or the marker parts from the visible
  // drawbar.
  AddEmpty(root, "Hitch", {0, 0.75f, hz + t.drawbar});
}

engine::Template TrailerModel() {
  engine::Template t;
  t.name = "Art/Trailer";
  t.build = [](engine::GameObject& root) { BuildTrailer(root); };
  return t;
}

}  // namespace content::art
