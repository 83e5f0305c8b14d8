/*
 * Turns a car kind and a paint number into a template that builds a traffic car under a given
 * object. Fixed size rows and hand-placed side outlines are extruded once per kind into a body
 * mesh and a glass mesh, which are kept and shared by every later car of that kind. Paint only
 * changes the material put on the body, so it never causes new geometry. The finished outline is
 * kept beside the meshes, because the lamps are placed by measuring where it ends at their height.
 */
#include "content/art/cars.h"

#include <algorithm>
#include <map>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/palette.h"
#include "content/art/vehicle_kit.h"

namespace content::art {

namespace {

using engine::GameObject;

// A car is a lower body (the side outline with arches, bonnet and boot) and a narrower cabin on
// it whose glass follows the cabin's own outline.
struct CarShape {
  std::vector<Vector2> lowerUpper;  // upper chain of the lower body, front bottom to rear bottom
  float bottom;                      // sill height
  // The first three points have fixed roles: rear waist, front waist, top of the windscreen. The
  // mirrors, glass limits and taxi sign read them by index, so a new outline must start in that
  // order.
  Outline cabin;                     // counter-clockwise
  float cabinInset;                  // how much narrower each side the cabin is
  float pillarZ;                     // B-pillar
  float headY, brakeY;               // lamp heights
  float bedFrom = 1e9f;              // pickups: the load bed starts behind this z
};

const std::map<CarKind, CarInfo>& CarTable() {
  static const std::map<CarKind, CarInfo> table = {
      {CarKind::Hatchback, {CarKind::Hatchback, "Hatchback", 4.0f, 1.75f, 1.48f, {0.31f, 0.2f}, 1.5f, 1.25f, -1.25f}},
      {CarKind::Sedan, {CarKind::Sedan, "Sedan", 4.7f, 1.82f, 1.45f, {0.32f, 0.21f}, 1.56f, 1.4f, -1.4f}},
      {CarKind::Suv, {CarKind::Suv, "Suv", 4.75f, 1.92f, 1.78f, {0.37f, 0.24f}, 1.64f, 1.43f, -1.43f}},
      {CarKind::Pickup, {CarKind::Pickup, "Pickup", 5.3f, 1.95f, 1.85f, {0.38f, 0.25f}, 1.66f, 1.75f, -1.45f}},
      {CarKind::Taxi, {CarKind::Taxi, "Taxi", 4.7f, 1.82f, 1.45f, {0.32f, 0.21f}, 1.56f, 1.4f, -1.4f}},
  };
  return table;
}

// Points are (z, y) in metres and are not scaled from the size table. Changing a car's length or
// height there leaves its outline as it is, while width, wheel radius and axle positions do feed
// into the mesh.
CarShape ShapeOf(CarKind kind) {
  switch (kind) {
    case CarKind::Hatchback:
      return {{{2.0f, 0.18f}, {2.03f, 0.45f}, {1.95f, 0.66f}, {1.6f, 0.78f}, {0.85f, 0.9f}, {-1.85f, 0.95f},
               {-2.0f, 0.9f}, {-2.03f, 0.5f}, {-2.0f, 0.18f}},
              0.18f,
              {{-1.95f, 0.86f}, {0.95f, 0.86f}, {0.15f, 1.44f}, {-1.55f, 1.48f}, {-1.95f, 1.05f}},
              0.1f,
              -0.45f,
              0.68f,
              0.82f};
    case CarKind::Sedan:
    case CarKind::Taxi:
      return {{{2.35f, 0.2f}, {2.38f, 0.45f}, {2.3f, 0.68f}, {1.95f, 0.8f}, {0.95f, 0.92f}, {-1.25f, 0.95f},
               {-1.45f, 0.97f}, {-2.3f, 0.95f}, {-2.38f, 0.62f}, {-2.35f, 0.2f}},
              0.2f,
              {{-1.5f, 0.88f}, {1.12f, 0.88f}, {0.25f, 1.42f}, {-0.85f, 1.45f}},
              0.12f,
              -0.25f,
              0.7f,
              0.86f};
    case CarKind::Suv:
      return {{{2.375f, 0.28f}, {2.4f, 0.6f}, {2.3f, 0.9f}, {1.9f, 1.02f}, {1.05f, 1.08f}, {-2.2f, 1.1f},
               {-2.36f, 1.05f}, {-2.4f, 0.6f}, {-2.375f, 0.28f}},
              0.28f,
              {{-2.3f, 1.02f}, {1.15f, 1.02f}, {0.35f, 1.72f}, {-1.95f, 1.78f}, {-2.3f, 1.35f}},
              0.1f,
              -0.35f,
              0.85f,
              0.95f};
    case CarKind::Pickup:
      return {{{2.65f, 0.3f}, {2.68f, 0.65f}, {2.6f, 0.98f}, {2.2f, 1.1f}, {1.3f, 1.16f}, {-0.55f, 1.16f},
               {-0.6f, 1.12f}, {-2.6f, 1.12f}, {-2.66f, 0.65f}, {-2.65f, 0.3f}},
              0.3f,
              {{-0.6f, 1.1f}, {1.4f, 1.1f}, {0.75f, 1.8f}, {-0.5f, 1.85f}},
              0.1f,
              0.35f,
              0.88f,
              0.95f,
              -0.7f};
  }
  // Reached only by a value outside the enumerators, which gets the sedan's shape.
  return ShapeOf(CarKind::Sedan);
}

struct CarArt {
  std::shared_ptr<engine::Mesh> body, glass;
  Outline lower;
};

// Builds a kind's meshes on first request and returns the stored entry afterwards. Paint is not
// part of the key because the geometry does not depend on it.
const CarArt& Art(CarKind kind) {
  static std::map<CarKind, CarArt> done;
  if (auto it = done.find(kind); it != done.end()) return it->second;
  const CarInfo& s = GetCarInfo(kind);
  const CarShape sh = ShapeOf(kind);
  const float hw = s.width * 0.5f;
  // Leaves 6 cm between tyre and arch: a 0.31 m hatchback wheel gets a 0.37 m arch.
  const float archR = s.wheel.radius + 0.06f;
  const Outline lower = BodyOutline(sh.lowerUpper, sh.bottom, {s.frontAxle, s.rearAxle}, archR, s.wheel.radius);
  const float cabinHw = hw - sh.cabinInset;
  const float bevel = 0.07f;

  MeshBuilder body(3), glass(2);
  body.SetSubMesh(0);
  body.Extrude(lower, hw, bevel);
  // The cabin starts a little below the top of the lower body (0.88 against 0.92 to 0.95 on the
  // sedan), so the two solids overlap and no gap shows at the waist.
  body.Extrude(sh.cabin, cabinHw, bevel);
  body.SetSubMesh(1);
  // Bumpers, grille, door mirrors, sills.
  body.BevelBox({0, 0.42f, lower.front().x}, {2 * hw - 0.12f, 0.2f, 0.1f}, 0.03f);
  body.BevelBox({0, 0.42f, sh.lowerUpper.back().x}, {2 * hw - 0.12f, 0.2f, 0.1f}, 0.03f);
  body.Box({0, sh.headY - 0.02f, SpanAt(lower, sh.headY).y}, {0.6f, 0.14f, 0.04f});
  // A point 15% of the way up the windscreen's slope. For the sedan, from (1.12, 0.88) towards
  // (0.25, 1.42), that is about z 0.99, height 0.96.
  const Vector2 mirrorAt = sh.cabin[1] + (sh.cabin[2] - sh.cabin[1]) * 0.15f;
  for (float side : {1.0f, -1.0f}) {
    body.BevelBox({side * (cabinHw + 0.1f), mirrorAt.y, mirrorAt.x - 0.05f}, {0.14f, 0.1f, 0.16f}, 0.02f);
  }
  if (kind == CarKind::Suv) {
    for (float side : {1.0f, -1.0f}) body.Box({side * (cabinHw - 0.15f), 1.8f, -0.8f}, {0.05f, 0.05f, 1.9f});
  }
  // The third point from the end of the chain is the bed's rear top corner, so it must keep that
  // place. With the bed from -0.7 to -2.6, the liner is centred at z -1.65 and is 1.9 - 0.2 = 1.7
  // m long.
  if (kind == CarKind::Pickup) {
    // The load bed: dark liner inside the rails.
    body.Box({0, 1.125f, (sh.bedFrom + sh.lowerUpper[sh.lowerUpper.size() - 3].x) * 0.5f},
             {2 * hw - 0.26f, 0.02f, sh.bedFrom - sh.lowerUpper[sh.lowerUpper.size() - 3].x - 0.2f});
  }
  if (kind == CarKind::Taxi) {
    // Roof sign, and a checker band down each side (sub-mesh 2).
    body.SetSubMesh(2);
    // The band is 5 mm wider than the body on each side, so it does not lie in the same plane as
    // the paint and flicker.
    body.Extrude({{-2.15f, 0.74f}, {1.85f, 0.74f}, {1.85f, 0.82f}, {-2.15f, 0.82f}}, hw + 0.005f, 0.0f);
  }

  // Glass: the cabin sides inset to leave pillars, split by the B-pillar; windscreen and back light.
  glass.SetSubMesh(0);
  const Outline side = Inset(sh.cabin, bevel + 0.06f);
  std::vector<Vector2> above;
  for (Vector2 p : side) above.push_back({p.x, std::max(p.y, sh.cabin[0].y + bevel + 0.06f)});
  SidePolygon(glass, above, cabinHw);
  // The taxi branch leaves the builder on sub-mesh 2. Without this switch its pillars would take
  // the checker material instead of trim.
  body.SetSubMesh(1);
  // The B-pillar runs from the waist to where the roof's chamfer begins.
  float roof = 1e9f;
  for (Vector2 p : sh.cabin)
    if (p.y > sh.cabin[0].y + 0.1f) roof = std::min(roof, p.y);
  const float pillarTop = roof - bevel - 0.01f, pillarBottom = sh.cabin[0].y + 0.02f;
  for (float side2 : {1.0f, -1.0f}) {
    // The outer face stands 2.5 cm out from the cabin side, so the pillar divides the window
    // visually without the glass being cut.
    body.Box({side2 * (cabinHw + 0.005f), (pillarBottom + pillarTop) * 0.5f, sh.pillarZ},
             {0.04f, pillarTop - pillarBottom, 0.12f});
  }
  float ymin = sh.cabin[0].y + 0.09f, ymax = sh.cabin[2].y - 0.07f;
  EndPanel(glass, sh.cabin, ymin, ymax, cabinHw - bevel - 0.05f, false);
  // The back light is 2 cm lower at the top and 3 cm narrower on each side than the windscreen.
  EndPanel(glass, sh.cabin, ymin, ymax - 0.02f, cabinHw - bevel - 0.08f, true);

  CarArt art;
  art.body = CachedMesh(std::string(s.name) + "_Body", true, [&](MeshBuilder& b) { b = body; }, 3);
  art.glass = CachedMesh(std::string(s.name) + "_Windows", false, [&](MeshBuilder& b) { b = glass; }, 2);
  art.lower = lower;
  // A std::map does not move its entries when others are added, so references handed out earlier
  // stay valid.
  return done.emplace(kind, std::move(art)).first->second;
}

std::shared_ptr<engine::Mesh> TaxiSignMesh() {
  // The box is centred at half its height, which puts its base at y 0 and lets the caller place it
  // by roof height alone.
  return CachedMesh("Taxi_Sign", true, [](MeshBuilder& b) { b.BevelBox({0, 0.09f, 0}, {0.6f, 0.18f, 0.22f}, 0.03f); });
}

}  // namespace

const CarInfo& GetCarInfo(CarKind kind) { return CarTable().at(kind); }

int CarPaintCount(CarKind kind) { return kind == CarKind::Taxi ? 1 : palette::kCarPaintCount; }

std::string CarTemplateName(CarKind kind, int paint) {
  const std::string base = std::string("Art/Car_") + GetCarInfo(kind).name;
  // The taxi ignores the paint number, so any value gives the same name.
  if (kind == CarKind::Taxi) return base;
  // Paint numbers past the end wrap round to the first paint; they are expected to be zero or
  // more.
  return base + "_" + palette::kCarPaintNames[paint % palette::kCarPaintCount];
}

void BuildCar(GameObject& root, CarKind kind, int paint) {
  const CarInfo& s = GetCarInfo(kind);
  const CarShape sh = ShapeOf(kind);
  const CarArt& art = Art(kind);
  const std::string paintName = kind == CarKind::Taxi ? std::string("Paint/Car/Taxi")
                                                      : std::string("Paint/Car/") + palette::kCarPaintNames[paint % palette::kCarPaintCount];
  GameObject* chassis = AddEmpty(root, parts::kChassis);
  // Materials go by sub-mesh: paint, trim, then the taxi's checker band. Other kinds put no faces
  // in the third but still fill its slot.
  AddPart(*chassis, parts::kBody, art.body,
          GetMaterials({paintName, "Trim", kind == CarKind::Taxi ? "Accent/Taxi" : "Trim"}));
  AddPart(*chassis, parts::kWindows, art.glass, GetMaterials({"Glass", "Lamp/Sign"}));
  // The base sits at the windscreen top, 1.42, while the roof at z -0.3 is about 1.435, so the
  // sign sinks slightly into it and leaves no gap.
  if (kind == CarKind::Taxi) AddPart(*chassis, "TaxiSign", TaxiSignMesh(), {GetMaterial("Lamp/Taxi")}, {0, sh.cabin[2].y, -0.3f});

  GameObject* lights = AddEmpty(*chassis, parts::kLights);
  const float hw = s.width * 0.5f;
  // SpanAt gives the rear end in x and the front end in y. At the sedan's lamp height of 0.7 the
  // nose is at about z 2.24, behind the bumper because the bonnet slopes back.
  const float fz = SpanAt(art.lower, sh.headY).y, rz = SpanAt(art.lower, sh.brakeY).x;
  // Spaces the lamps side by side: on the sedan the 0.3 m headlight covers x 0.44 to 0.74 and the
  // 0.08 m indicator 0.75 to 0.83.
  const float headX = hw - 0.32f, sideX = hw - 0.12f;
  AddLamp(*lights, parts::kHeadLightLeft, "Lamp/Head", {-headX, sh.headY, fz}, false, 0.3f, 0.12f);
  AddLamp(*lights, parts::kHeadLightRight, "Lamp/Head", {headX, sh.headY, fz}, false, 0.3f, 0.12f);
  AddLamp(*lights, parts::kIndicatorFL, "Lamp/Indicator", {-sideX, sh.headY, SpanAt(art.lower, sh.headY).y - 0.04f}, false,
          0.08f, 0.1f);
  AddLamp(*lights, parts::kIndicatorFR, "Lamp/Indicator", {sideX, sh.headY, SpanAt(art.lower, sh.headY).y - 0.04f}, false,
          0.08f, 0.1f);
  AddLamp(*lights, parts::kBrakeLightLeft, "Lamp/Brake", {-headX, sh.brakeY, rz}, true, 0.32f, 0.12f);
  AddLamp(*lights, parts::kBrakeLightRight, "Lamp/Brake", {headX, sh.brakeY, rz}, true, 0.32f, 0.12f);
  // Adding to z moves the rear indicators forwards into the body, as the subtraction does for the
  // front pair.
  AddLamp(*lights, parts::kIndicatorRL, "Lamp/Indicator", {-sideX, sh.brakeY, rz + 0.03f}, true, 0.08f, 0.12f);
  AddLamp(*lights, parts::kIndicatorRR, "Lamp/Indicator", {sideX, sh.brakeY, rz + 0.03f}, true, 0.08f, 0.12f);

  // Wheels are given the root, not the chassis, so they stay apart from the body, glass and lamps
  // grouped there.
  AddWheels(root, {s.frontAxle, s.rearAxle}, s.track, s.wheel, RimStyle::Star5);
}

engine::Template CarModel(CarKind kind, int paint) {
  engine::Template t;
  t.name = CarTemplateName(kind, paint);
  // Captures by value because the build runs later, when the arguments are gone.
  t.build = [kind, paint](GameObject& root) { BuildCar(root, kind, paint); };
  return t;
}

}  // namespace content::art
