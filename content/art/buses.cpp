#include "content/art/buses.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/vehicle_kit.h"

namespace content::art {

namespace {

using engine::GameObject;
using engine::Quaternion;

// Arches clear the tyre by 0.1 m all round.
constexpr float kArchClearance = 0.1f;

// Where a design puts its lamps and fittings, on its right-hand side (the left ones mirror them):
// lamp centres (x, y) and sizes (width, height) on the outline that carries them (lamp z comes
// from it); the right-hand mirror's height and how far behind the front of its mount it sits; the
// exhaust's mouth as (x, y, m in from the rear); the driver's eye height and the centre of mass's.
struct Fittings {
  Vector2 head, headSize;
  Vector2 frontIndicator, frontIndicatorSize;
  Vector2 brake, brakeSize;
  Vector2 reverse, reverseSize;
  Vector2 rearIndicator, rearIndicatorSize;
  float mirrorHeight, mirrorBack;
  bool smallMirrors;
  Vector3 exhaust;
  float eyeHeight, comHeight;
};

// One row a design; the bomb bus is a city bus underneath.
const Fittings& FittingsOf(BusKind kind) {
  static const std::map<BusKind, Fittings> table = {
      // head lamp and size, front indicator and size, brake lamp and size;
      // reverse lamp and size, rear indicator and size, mirror height, mirror back, small mirrors;
      // exhaust, eye height, centre-of-mass height
      {BusKind::City, {{0.82f, 0.8f}, {0.36f, 0.16f}, {1.04f, 0.8f}, {0.12f, 0.12f}, {1.0f, 1.08f}, {0.2f, 0.22f},
                       {1.0f, 0.84f}, {0.2f, 0.14f}, {1.0f, 1.34f}, {0.2f, 0.14f}, 2.55f, 0.15f, false,
                       {-0.85f, 0.25f, 0}, 2.2f, 1.0f}},
      {BusKind::Coach, {{0.9f, 0.95f}, {0.4f, 0.18f}, {1.1f, 0.95f}, {0.1f, 0.14f}, {1.02f, 1.2f}, {0.2f, 0.24f},
                        {1.02f, 0.95f}, {0.2f, 0.14f}, {1.02f, 1.45f}, {0.2f, 0.14f}, 3.1f, 0.3f, false,
                        {-0.9f, 0.34f, 0}, 2.55f, 1.15f}},
      {BusKind::School, {{0.72f, 1.1f}, {0.24f, 0.22f}, {0.8f, 1.38f}, {0.14f, 0.1f}, {1.0f, 1.25f}, {0.22f, 0.22f},
                         {1.0f, 1.0f}, {0.18f, 0.14f}, {1.0f, 1.5f}, {0.22f, 0.14f}, 2.25f, 0.05f, false,
                         {0.85f, 0.4f, 0}, 2.3f, 1.05f}},
      {BusKind::DoubleDecker, {{0.85f, 0.76f}, {0.32f, 0.16f}, {1.05f, 0.76f}, {0.12f, 0.12f}, {1.0f, 1.08f}, {0.2f, 0.22f},
                               {1.0f, 0.84f}, {0.2f, 0.14f}, {1.0f, 1.34f}, {0.2f, 0.14f}, 2.05f, 0.12f, false,
                               {-0.85f, 0.24f, 0}, 2.05f, 1.25f}},
      {BusKind::Van, {{0.66f, 0.86f}, {0.3f, 0.14f}, {0.84f, 0.86f}, {0.1f, 0.1f}, {0.84f, 1.05f}, {0.14f, 0.26f},
                      {0.84f, 0.76f}, {0.14f, 0.12f}, {0.84f, 1.3f}, {0.14f, 0.14f}, 1.5f, 1.15f, true,
                      {-0.6f, 0.22f, 0.05f}, 1.85f, 0.75f}},
      {BusKind::Truck, {{0.85f, 1.02f}, {0.36f, 0.16f}, {1.05f, 1.02f}, {0.12f, 0.12f}, {1.05f, 1.42f}, {0.2f, 0.16f},
                        {0.78f, 1.42f}, {0.18f, 0.14f}, {1.05f, 1.62f}, {0.2f, 0.12f}, 2.45f, 0.25f, false,
                        {-0.6f, 0.5f, 0.4f}, 2.45f, 1.15f}},
  };
  return table.at(kind == BusKind::Bomb ? BusKind::City : kind);
}

// What a design's body pass says about its shape, for the fittings: the outlines that carry the
// head lamps and front indicators, the tail lamps, and the windscreen the driver looks through;
// the half-width of the side the mirrors mount on and the z of their mount's front.
struct Shape {
  Outline front, rear, cabin;
  float mirrorX, mirrorFront;
};

float FrontZ(const Outline& o, float y) { return SpanAt(o, y).y; }
float RearZ(const Outline& o, float y) { return SpanAt(o, y).x; }

// A livery band or sign: a thin slab through the body whose two faces stand just proud of both
// sides (so one closed solid decorates left and right at once).
// Decals must stay clear of the wheel arches, which cut through the whole width.
void Decal(MeshBuilder& b, const Outline& poly, float halfWidth, float proud = 0.006f) {
  b.Extrude(poly, halfWidth + proud, 0.0f);
}
Outline Rect(float z0, float z1, float y0, float y1) { return {{z0, y0}, {z1, y0}, {z1, y1}, {z0, y1}}; }

// Glass doors: the pane from near the floor to the window line, framed and split down the middle.
void Door(MeshBuilder& glass, MeshBuilder& body, float hw, float z0, float z1, float y0, float y1) {
  SidePanel(glass, hw, z0, z1, y0, y1, +1);
  body.SetSubMesh(1);
  const float x = hw + 0.005f;
  for (float z : {z0, (z0 + z1) * 0.5f, z1}) body.Box({x, (y0 + y1) * 0.5f, z}, {0.05f, y1 - y0 + 0.04f, 0.07f});
  body.Box({x, y0, (z0 + z1) * 0.5f}, {0.05f, 0.06f, z1 - z0});
  body.Box({x, y1, (z0 + z1) * 0.5f}, {0.05f, 0.06f, z1 - z0});
}

// The design of each bus fills the body (paint, trim, accent sub-meshes) and the glass (glass,
// lit signs) and returns its shape.
Shape CityBody(const BusInfo& s, MeshBuilder& body, MeshBuilder& glass, bool bomb) {
  const float hz = s.length * 0.5f, hw = s.width * 0.5f, roof = 3.0f, bottom = 0.32f;
  const float archR = s.wheel.radius + kArchClearance;
  const Outline o = BodyOutline({{hz, bottom}, {hz, 0.95f}, {hz - 0.1f, 2.75f}, {hz - 0.35f, roof}, {-hz + 0.3f, roof},
                                 {-hz, roof - 0.3f}, {-hz, bottom}},
                                bottom, s.axles, archR, s.wheel.radius);
  const float bevel = 0.14f;
  body.SetSubMesh(0);
  body.Extrude(o, hw, bevel);
  // Roof gear: air conditioning pod (and on the bomb bus it sits forward to make room).
  body.BevelBox({0, roof + 0.1f, bomb ? 2.2f : 0.5f}, {1.8f, 0.24f, 3.2f}, 0.06f);
  // Bumpers and the engine grille.
  body.SetSubMesh(1);
  body.BevelBox({0, 0.45f, hz - 0.02f}, {2 * hw - 0.08f, 0.3f, 0.12f}, 0.04f);
  body.BevelBox({0, 0.45f, -hz + 0.02f}, {2 * hw - 0.08f, 0.3f, 0.12f}, 0.04f);
  body.Box({0, 0.95f, -hz}, {2 * hw - 0.9f, 0.45f, 0.05f});

  // Livery: a band under the windows and one along the roof line; the bomb bus wears a black
  // and orange hazard band instead of the lower one.
  body.SetSubMesh(2);
  if (bomb) {
    Decal(body, Rect(-hz + 0.35f, hz - 0.3f, 1.18f, 1.38f), hw);
    body.SetSubMesh(0);
    for (float z = -hz + 0.45f; z < hz - 0.8f; z += 0.6f)
      Decal(body, {{z, 1.2f}, {z + 0.25f, 1.2f}, {z + 0.4f, 1.36f}, {z + 0.15f, 1.36f}}, hw, 0.009f);
    body.SetSubMesh(2);
  } else {
    Decal(body, Rect(-hz + 0.35f, hz - 0.3f, 1.28f, 1.36f), hw);
  }
  Decal(body, Rect(-hz + 0.4f, hz - 0.45f, 2.72f, 2.8f), hw);

  // Glass: one band of windows with black pillars, two doors on the kerb side.
  const float wy0 = 1.42f, wy1 = 2.64f;
  glass.SetSubMesh(0);
  SidePanel(glass, hw, -hz + 0.45f, hz - 0.3f, wy0, wy1);
  body.SetSubMesh(1);
  Pillars(body, hw, Spread(-hz + 0.45f, hz - 0.3f, 1.45f), wy0, wy1, 0.1f);
  const float frontAxle = s.axles.front();
  Door(glass, body, hw, frontAxle + archR + 0.1f, hz - 0.35f, 0.42f, wy1);
  Door(glass, body, hw, -0.9f, 0.35f, 0.42f, wy1);
  // Windscreen, destination sign, rear window.
  EndPanel(glass, o, 1.0f, 2.45f, hw - bevel - 0.04f, false);
  EndPanel(glass, o, 2.49f, 2.82f, hw - bevel - 0.1f, false);
  glass.SetSubMesh(1);
  EndPanel(glass, o, 2.54f, 2.76f, hw - 0.45f, false, 0.024f);
  glass.SetSubMesh(0);
  EndPanel(glass, o, 1.9f, 2.6f, hw - 0.35f, true);

  return {o, o, o, hw, hz};
}

Shape CoachBody(const BusInfo& s, MeshBuilder& body, MeshBuilder& glass) {
  const float hz = s.length * 0.5f, hw = s.width * 0.5f, roof = s.height, bottom = 0.42f;
  const float archR = s.wheel.radius + kArchClearance;
  const Outline o = BodyOutline({{hz, bottom}, {hz, 1.35f}, {hz - 0.32f, 3.35f}, {hz - 0.62f, roof},
                                 {-hz + 0.35f, roof}, {-hz, roof - 0.25f}, {-hz, bottom}},
                                bottom, s.axles, archR, s.wheel.radius);
  const float bevel = 0.16f;
  body.SetSubMesh(0);
  body.Extrude(o, hw, bevel);
  body.SetSubMesh(1);
  body.BevelBox({0, 0.62f, hz - 0.03f}, {2 * hw - 0.1f, 0.4f, 0.12f}, 0.04f);
  body.BevelBox({0, 0.62f, -hz + 0.03f}, {2 * hw - 0.1f, 0.4f, 0.12f}, 0.04f);
  // Luggage bay doors between the axles: their seams.
  const float bay0 = s.axles[1] + archR + 0.15f, bay1 = s.axles[0] - archR - 0.15f;
  for (float z : Spread(bay0, bay1, 1.7f)) {
    for (float side : {1.0f, -1.0f}) body.Box({side * (hw + 0.004f), 1.2f, z}, {0.03f, 1.3f, 0.03f});
  }
  for (float y : {0.56f, 1.84f}) {
    for (float side : {1.0f, -1.0f}) body.Box({side * (hw + 0.004f), y, (bay0 + bay1) * 0.5f}, {0.03f, 0.03f, bay1 - bay0});
  }
  // Livery: a wedge that widens towards the rear, under the windows.
  body.SetSubMesh(2);
  Decal(body, {{-hz + 0.3f, 1.25f}, {hz - 0.6f, 1.72f}, {hz - 0.6f, 1.9f}, {-hz + 0.3f, 1.9f}}, hw);

  const float wy0 = 2.02f, wy1 = 3.28f;
  glass.SetSubMesh(0);
  SidePanel(glass, hw, -hz + 0.55f, hz - 0.75f, wy0, wy1);
  SidePanel(glass, hw, hz - 1.5f, hz - 0.75f, 1.5f, wy0, -1);  // the driver's low side window
  body.SetSubMesh(1);
  Pillars(body, hw, Spread(-hz + 0.55f, hz - 0.75f, 1.6f), wy0, wy1, 0.07f);
  Door(glass, body, hw, hz - 1.6f, hz - 0.78f, 0.55f, wy1);
  EndPanel(glass, o, 1.45f, 3.3f, hw - bevel - 0.04f, false);
  glass.SetSubMesh(1);
  EndPanel(glass, o, 3.38f, 3.56f, hw - 0.5f, false);
  glass.SetSubMesh(0);
  EndPanel(glass, o, 2.3f, 3.3f, hw - 0.3f, true);

  return {o, o, o, hw, hz};
}

Shape SchoolBody(const BusInfo& s, MeshBuilder& body, MeshBuilder& glass) {
  const float hz = s.length * 0.5f, hw = s.width * 0.5f, roof = s.height, bottom = 0.5f;
  const float archR = s.wheel.radius + kArchClearance;
  const float wall = 3.9f;  // the front wall behind the engine hood
  const Outline o = BodyOutline({{wall, bottom}, {wall, roof - 0.2f}, {wall - 0.18f, roof}, {-hz + 0.3f, roof},
                                 {-hz, roof - 0.3f}, {-hz, bottom}},
                                bottom, s.axles, archR, s.wheel.radius);
  const float hoodHw = 1.1f;
  const Outline hood = BodyOutline({{hz, bottom}, {hz, 1.3f}, {hz - 0.22f, 1.6f}, {wall - 0.1f, 1.8f}, {wall - 0.1f, bottom}},
                                   bottom, s.axles, archR, s.wheel.radius);
  const float bevel = 0.12f;
  body.SetSubMesh(0);
  body.Extrude(o, hw, bevel);
  body.Extrude(hood, hoodHw, bevel);
  body.SetSubMesh(1);
  body.BevelBox({0, 0.62f, hz + 0.02f}, {2 * hw - 0.1f, 0.28f, 0.14f}, 0.04f);
  body.BevelBox({0, 0.62f, -hz + 0.02f}, {2 * hw - 0.1f, 0.28f, 0.14f}, 0.04f);
  body.Box({0, 1.08f, hz}, {1.2f, 0.34f, 0.05f});  // grille
  // Black rub rails: the school bus's three side stripes.
  body.SetSubMesh(2);
  for (float y : {1.22f, 1.56f, 1.88f}) Decal(body, Rect(-hz + 0.3f, wall - 0.25f, y, y + 0.07f), hw);

  const float wy0 = 1.98f, wy1 = 2.74f;
  glass.SetSubMesh(0);
  SidePanel(glass, hw, -hz + 0.4f, wall - 0.35f, wy0, wy1);
  body.SetSubMesh(1);
  Pillars(body, hw, Spread(-hz + 0.4f, wall - 0.35f, 0.78f), wy0, wy1, 0.1f);
  Door(glass, body, hw, wall - 1.15f, wall - 0.3f, 0.62f, wy1);
  EndPanel(glass, o, 1.9f, 2.7f, hw - bevel - 0.04f, false);
  EndPanel(glass, o, 1.98f, 2.7f, hw - 0.3f, true);
  // Warning lamps along the top of the front and rear walls.
  glass.SetSubMesh(1);
  for (float x : {-0.85f, -0.6f, 0.6f, 0.85f}) {
    for (float z : {wall + kLift, -hz - kLift}) {
      const float f = z > 0 ? 1.0f : -1.0f;
      glass.QuadFacing({x - 0.08f, 2.78f, z}, {x + 0.08f, 2.78f, z}, {x + 0.08f, 2.9f, z}, {x - 0.08f, 2.9f, z},
                       {0, 0, f});
    }
  }

  return {hood, o, o, hw, wall};
}

Shape DeckerBody(const BusInfo& s, MeshBuilder& body, MeshBuilder& glass) {
  const float hz = s.length * 0.5f, hw = s.width * 0.5f, roof = s.height, bottom = 0.3f;
  const float archR = s.wheel.radius + kArchClearance;
  const Outline o = BodyOutline({{hz, bottom}, {hz, 1.0f}, {hz - 0.06f, 4.0f}, {hz - 0.3f, roof}, {-hz + 0.3f, roof},
                                 {-hz, 4.0f}, {-hz, bottom}},
                                bottom, s.axles, archR, s.wheel.radius);
  const float bevel = 0.15f;
  body.SetSubMesh(0);
  body.Extrude(o, hw, bevel);
  body.SetSubMesh(1);
  body.BevelBox({0, 0.45f, hz - 0.02f}, {2 * hw - 0.08f, 0.3f, 0.12f}, 0.04f);
  body.BevelBox({0, 0.45f, -hz + 0.02f}, {2 * hw - 0.08f, 0.3f, 0.12f}, 0.04f);
  body.Box({0, 0.95f, -hz}, {2 * hw - 0.7f, 0.45f, 0.05f});
  // Cream band between the decks.
  body.SetSubMesh(2);
  Decal(body, Rect(-hz + 0.3f, hz - 0.25f, 2.16f, 2.44f), hw);

  glass.SetSubMesh(0);
  const float low0 = 1.2f, low1 = 2.06f, up0 = 2.6f, up1 = 3.86f;
  SidePanel(glass, hw, -hz + 0.4f, hz - 0.3f, low0, low1);
  SidePanel(glass, hw, -hz + 0.4f, hz - 0.35f, up0, up1);
  body.SetSubMesh(1);
  Pillars(body, hw, Spread(-hz + 0.4f, hz - 0.3f, 1.4f), low0, low1, 0.1f);
  Pillars(body, hw, Spread(-hz + 0.4f, hz - 0.35f, 1.4f), up0, up1, 0.1f);
  Door(glass, body, hw, s.axles.front() + archR + 0.1f, hz - 0.3f, 0.4f, low1);
  Door(glass, body, hw, -0.9f, 0.3f, 0.4f, low1);
  EndPanel(glass, o, 0.95f, 2.06f, hw - bevel - 0.04f, false);
  EndPanel(glass, o, 2.6f, 3.9f, hw - bevel - 0.04f, false);
  EndPanel(glass, o, 2.14f, 2.48f, hw - bevel - 0.1f, false);
  glass.SetSubMesh(1);
  EndPanel(glass, o, 2.19f, 2.43f, hw - 0.45f, false, 0.024f);
  glass.SetSubMesh(0);
  EndPanel(glass, o, 2.75f, 3.8f, hw - 0.3f, true);

  return {o, o, o, hw, hz};
}

Shape VanBody(const BusInfo& s, MeshBuilder& body, MeshBuilder& glass) {
  const float hz = s.length * 0.5f, hw = s.width * 0.5f, roof = s.height, bottom = 0.28f;
  const float archR = s.wheel.radius + 0.08f;
  const Outline o = BodyOutline({{hz, bottom}, {hz, 0.7f}, {hz - 0.12f, 0.98f}, {hz - 0.7f, 1.18f}, {hz - 1.4f, 2.2f},
                                 {hz - 1.65f, roof}, {-hz + 0.1f, roof}, {-hz, roof - 0.1f}, {-hz, bottom}},
                                bottom, s.axles, archR, s.wheel.radius);
  const float bevel = 0.1f;
  body.SetSubMesh(0);
  body.Extrude(o, hw, bevel);
  body.SetSubMesh(1);
  body.BevelBox({0, 0.45f, hz - 0.04f}, {2 * hw - 0.06f, 0.26f, 0.12f}, 0.04f);
  body.BevelBox({0, 0.45f, -hz + 0.04f}, {2 * hw - 0.06f, 0.26f, 0.12f}, 0.04f);
  body.Box({0, 0.86f, hz - 0.09f}, {0.9f, 0.16f, 0.05f});  // grille
  // Sliding door and rear door seams.
  for (float z : {-0.35f, 0.75f}) body.Box({hw + 0.004f, 1.35f, z}, {0.03f, 1.75f, 0.03f});
  body.Box({0, 1.35f, -hz - 0.004f}, {0.03f, 1.9f, 0.03f});
  // Livery: a stripe and a big panel on the load area.
  body.SetSubMesh(2);
  Decal(body, Rect(-hz + 0.25f, hz - 0.55f, 0.9f, 1.02f), hw);
  Decal(body, {{-hz + 0.3f, 1.2f}, {0.0f, 1.2f}, {-0.7f, 2.25f}, {-hz + 0.3f, 2.25f}}, hw);

  glass.SetSubMesh(0);
  // Windscreen on the raked segment, cab side windows under it.
  EndPanel(glass, o, 1.24f, 2.14f, hw - bevel - 0.04f, false);
  SidePolygon(glass, {{hz - 2.35f, 1.3f}, {hz - 0.95f, 1.3f}, {hz - 1.5f, 2.12f}, {hz - 2.35f, 2.12f}}, hw);
  EndPanel(glass, o, 1.5f, 2.2f, hw - 0.2f, true);

  return {o, o, o, hw, hz};
}

Shape TruckBody(const BusInfo& s, MeshBuilder& body, MeshBuilder& glass) {
  const float hz = s.length * 0.5f, hw = 1.225f, roof = 3.05f, bottom = 0.45f;
  const float archR = s.wheel.radius + kArchClearance;
  const float cabRear = hz - 2.35f;
  const Outline cab = BodyOutline({{hz, bottom}, {hz, 1.3f}, {hz - 0.1f, 2.8f}, {hz - 0.3f, roof}, {cabRear, roof},
                                   {cabRear, bottom}},
                                  bottom, s.axles, archR, s.wheel.radius);
  const float bevel = 0.12f;
  body.SetSubMesh(0);
  body.Extrude(cab, hw, bevel);
  // Roof fairing that lifts the air over the box.
  body.Extrude({{cabRear + 0.05f, roof - 0.02f}, {hz - 0.6f, roof - 0.02f}, {cabRear + 0.5f, 3.75f}, {cabRear + 0.05f, 3.75f}},
               hw - 0.06f, 0.06f);
  // Cargo box, a blue band along it.
  const float boxFront = cabRear - 0.15f, boxRear = -hz, boxHw = s.width * 0.5f;
  body.SetSubMesh(2);
  body.BevelBox({0, (1.2f + s.height) * 0.5f, (boxFront + boxRear) * 0.5f}, {2 * boxHw, s.height - 1.2f, boxFront - boxRear},
                0.06f);
  body.SetSubMesh(0);
  Decal(body, Rect(boxRear + 0.3f, boxFront - 0.3f, 1.5f, 1.8f), boxHw);
  // Frame rails, bumpers, side guards, fuel tank.
  body.SetSubMesh(1);
  body.Box({0, 0.85f, 0}, {1.0f, 0.6f, s.length - 0.4f});
  body.BevelBox({0, 0.62f, hz + 0.02f}, {2 * hw - 0.06f, 0.34f, 0.14f}, 0.04f);
  body.Box({0, 0.75f, boxRear + 0.1f}, {2 * boxHw - 0.2f, 0.12f, 0.08f});
  const float guard0 = s.axles[1] + archR + 0.1f, guard1 = s.axles[0] - archR - 0.1f;
  for (float side : {1.0f, -1.0f})
    for (float y : {0.7f, 0.98f}) body.Box({side * (boxHw - 0.08f), y, (guard0 + guard1) * 0.5f}, {0.05f, 0.1f, guard1 - guard0});
  body.Cylinder({-0.75f, 0.78f, guard1 - 1.5f}, {-0.75f, 0.78f, guard1 - 0.3f}, 0.26f, 14);
  // A second flat panel holds the grille in front of the cab.
  body.Box({0, 1.55f, hz}, {1.5f, 0.45f, 0.05f});

  glass.SetSubMesh(0);
  EndPanel(glass, cab, 1.55f, 2.72f, hw - bevel - 0.04f, false);
  SidePolygon(glass, {{cabRear + 0.9f, 1.8f}, {hz - 0.38f, 1.8f}, {hz - 0.4f, 2.72f}, {cabRear + 0.9f, 2.72f}}, hw);
  body.SetSubMesh(1);
  for (float side : {1.0f, -1.0f}) body.Box({side * (hw + 0.004f), 1.7f, cabRear + 0.75f}, {0.03f, 2.3f, 0.03f});

  return {cab, Rect(boxRear, boxFront, 1.2f, s.height), cab, hw, hz};
}

// The bomb strapped to the bomb bus's roof: a crate of sticks, straps and a timer whose face
// glows ("BombDisplay", so the mode can blink it).
void AddBomb(GameObject& chassis, float roof) {
  auto crate = CachedMesh("BombBus_Bomb", true, [](MeshBuilder& b) {
    b.SetSubMesh(0);
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < 4; ++i) {
        const float x = -0.36f + 0.24f * static_cast<float>(i), y = 0.14f + 0.22f * static_cast<float>(row);
        b.Cylinder({x, y, -0.7f}, {x, y, 0.7f}, 0.11f, 10);
      }
    b.SetSubMesh(1);
    b.BevelBox({0, 0.02f, 0}, {1.1f, 0.06f, 1.6f}, 0.02f);
    for (float z : {-0.45f, 0.45f}) b.Box({0, 0.25f, z}, {1.02f, 0.5f, 0.08f});
    b.BevelBox({0, 0.32f, 0.86f}, {0.5f, 0.3f, 0.18f}, 0.03f);
    b.Cylinder({-0.25f, 0.5f, 0.8f}, {-0.25f, 0.5f, -0.6f}, 0.02f, 6);
    b.Cylinder({0.25f, 0.5f, 0.8f}, {0.25f, 0.5f, -0.6f}, 0.02f, 6);
  }, 2);
  GameObject* bomb = AddPart(chassis, "Bomb", crate, GetMaterials({"Bomb/Dynamite", "Trim"}), {0, roof, -1.6f});
  auto face = CachedMesh("BombBus_Display", true, [](MeshBuilder& b) { b.Box({0, 0, 0}, {0.36f, 0.16f, 0.04f}); });
  AddPart(*bomb, "BombDisplay", face, {GetMaterial("Bomb/Display")}, {0, 0.33f, 0.96f});
}

std::shared_ptr<engine::Mesh> MirrorMesh(bool right, bool small) {
  const std::string name = std::string(small ? "Mirror_Van_" : "Mirror_Bus_") + (right ? "R" : "L");
  return CachedMesh(name, true, [right, small](MeshBuilder& b) {
    const float s = right ? 1.0f : -1.0f;
    b.SetSubMesh(0);
    if (small) {
      // Door mirror: a short stalk and a housing.
      b.Box({s * 0.07f, 0, 0}, {0.14f, 0.05f, 0.06f});
      b.BevelBox({s * 0.2f, 0, 0}, {0.16f, 0.22f, 0.08f}, 0.02f);
      b.SetSubMesh(1);
      b.Box({s * 0.2f, 0, -0.045f}, {0.13f, 0.19f, 0.01f});
    } else {
      // Bus mirror on a swan-neck arm that reaches forward of the windscreen.
      b.Box({s * 0.13f, 0, 0}, {0.26f, 0.05f, 0.05f});
      b.Box({s * 0.26f, 0, 0.16f}, {0.05f, 0.05f, 0.32f});
      b.Box({s * 0.26f, -0.12f, 0.32f}, {0.05f, 0.24f, 0.05f});
      b.BevelBox({s * 0.26f, -0.42f, 0.32f}, {0.22f, 0.42f, 0.1f}, 0.03f);
      b.SetSubMesh(1);
      b.Box({s * 0.26f, -0.42f, 0.265f}, {0.18f, 0.37f, 0.01f});
    }
  }, 2);
}

std::shared_ptr<engine::Mesh> ExhaustMesh() {
  return CachedMesh("ExhaustPipe", true, [](MeshBuilder& b) {
    // The pipe runs forward into the body from its mouth at the origin (object +z faces out).
    b.Cylinder({0, 0, -0.4f}, {0, 0, 0}, 0.055f, 10);
    b.Cylinder({0, 0, -0.06f}, {0, 0, 0.01f}, 0.07f, 10);
  });
}

const std::map<BusKind, BusInfo>& BusTable() {
  static const std::map<BusKind, BusInfo> table = {
      {BusKind::City, {BusKind::City, "CityBus", 12.0f, 2.55f, 3.22f, kBusWheel, 2.1f, {3.3f, -2.6f}, RimStyle::Steel8}},
      {BusKind::Coach,
       {BusKind::Coach, "Coach", 13.0f, 2.55f, 3.7f, kBusWheel, 2.1f, {3.9f, -2.85f, -4.25f}, RimStyle::Star5}},
      {BusKind::School,
       {BusKind::School, "SchoolBus", 11.6f, 2.44f, 3.15f, kBusWheel, 1.95f, {4.65f, -2.4f}, RimStyle::Steel8}},
      {BusKind::DoubleDecker,
       {BusKind::DoubleDecker, "DoubleDecker", 11.2f, 2.55f, 4.3f, kBusWheel, 2.1f, {3.2f, -2.6f}, RimStyle::Steel8}},
      {BusKind::Van, {BusKind::Van, "Van", 5.3f, 2.0f, 2.55f, {0.36f, 0.22f}, 1.7f, {1.7f, -1.6f}, RimStyle::Spoke6}},
      {BusKind::Truck,
       {BusKind::Truck, "Truck", 9.8f, 2.55f, 3.9f, kBusWheel, 2.0f, {3.85f, -2.35f, -3.7f}, RimStyle::Steel8}},
      {BusKind::Bomb, {BusKind::Bomb, "BombBus", 12.0f, 2.55f, 3.52f, kBusWheel, 2.1f, {3.3f, -2.6f}, RimStyle::Steel8}},
  };
  return table;
}

}  // namespace

const BusInfo& GetBusInfo(BusKind kind) { return BusTable().at(kind); }

std::string BusTemplateName(BusKind kind) {
  switch (kind) {
    case BusKind::City: return "Art/Bus_City";
    case BusKind::Coach: return "Art/Bus_Coach";
    case BusKind::School: return "Art/Bus_School";
    case BusKind::DoubleDecker: return "Art/Bus_DoubleDecker";
    case BusKind::Van: return "Art/Bus_Van";
    case BusKind::Truck: return "Art/Bus_Truck";
    case BusKind::Bomb: return "Art/Bus_Bomb";
  }
  return "Art/Bus_City";
}

namespace {

// A bus's body and glass come out of one design pass, which also gives the shape its fittings sit
// on; the pass runs once per kind and its results are kept.
struct BusArt {
  std::shared_ptr<engine::Mesh> body, glass;
  Shape shape;
};

const BusArt& Art(BusKind kind) {
  static std::map<BusKind, BusArt> done;
  if (auto it = done.find(kind); it != done.end()) return it->second;
  const BusInfo& s = GetBusInfo(kind);
  MeshBuilder body(3), glass(2);
  Shape d;
  switch (kind) {
    case BusKind::City: d = CityBody(s, body, glass, false); break;
    case BusKind::Bomb: d = CityBody(s, body, glass, true); break;
    case BusKind::Coach: d = CoachBody(s, body, glass); break;
    case BusKind::School: d = SchoolBody(s, body, glass); break;
    case BusKind::DoubleDecker: d = DeckerBody(s, body, glass); break;
    case BusKind::Van: d = VanBody(s, body, glass); break;
    case BusKind::Truck: d = TruckBody(s, body, glass); break;
  }
  BusArt art;
  art.body = CachedMesh(s.name + "_Body", true, [&](MeshBuilder& b) { b = body; }, 3);
  art.glass = CachedMesh(s.name + "_Windows", false, [&](MeshBuilder& b) { b = glass; }, 2);
  art.shape = d;
  return done.emplace(kind, std::move(art)).first->second;
}

}  // namespace

void BuildBus(GameObject& root, BusKind kind) {
  const BusInfo& s = GetBusInfo(kind);
  const BusArt& art = Art(kind);
  const auto& bodyMesh = art.body;
  const auto& glassMesh = art.glass;
  const Shape& shape = art.shape;
  const Fittings& l = FittingsOf(kind);

  GameObject* chassis = AddEmpty(root, parts::kChassis);
  AddPart(*chassis, parts::kBody, bodyMesh, GetMaterials({"Paint/" + s.name, "Trim", "Accent/" + s.name}));
  AddPart(*chassis, parts::kWindows, glassMesh, GetMaterials({"Glass", "Lamp/Sign"}));

  GameObject* lights = AddEmpty(*chassis, parts::kLights);
  auto front = [&](Vector2 at, float sign) { return Vector3{sign * at.x, at.y, FrontZ(shape.front, at.y)}; };
  auto rear = [&](Vector2 at, float sign) { return Vector3{sign * at.x, at.y, RearZ(shape.rear, at.y)}; };
  AddLamp(*lights, parts::kHeadLightLeft, "Lamp/Head", front(l.head, -1), false, l.headSize.x, l.headSize.y);
  AddLamp(*lights, parts::kHeadLightRight, "Lamp/Head", front(l.head, 1), false, l.headSize.x, l.headSize.y);
  AddLamp(*lights, parts::kIndicatorFL, "Lamp/Indicator", front(l.frontIndicator, -1), false, l.frontIndicatorSize.x,
          l.frontIndicatorSize.y);
  AddLamp(*lights, parts::kIndicatorFR, "Lamp/Indicator", front(l.frontIndicator, 1), false, l.frontIndicatorSize.x,
          l.frontIndicatorSize.y);
  AddLamp(*lights, parts::kBrakeLightLeft, "Lamp/Brake", rear(l.brake, -1), true, l.brakeSize.x, l.brakeSize.y);
  AddLamp(*lights, parts::kBrakeLightRight, "Lamp/Brake", rear(l.brake, 1), true, l.brakeSize.x, l.brakeSize.y);
  AddLamp(*lights, parts::kReverseLightLeft, "Lamp/Reverse", rear(l.reverse, -1), true, l.reverseSize.x, l.reverseSize.y);
  AddLamp(*lights, parts::kReverseLightRight, "Lamp/Reverse", rear(l.reverse, 1), true, l.reverseSize.x, l.reverseSize.y);
  AddLamp(*lights, parts::kIndicatorRL, "Lamp/Indicator", rear(l.rearIndicator, -1), true, l.rearIndicatorSize.x,
          l.rearIndicatorSize.y);
  AddLamp(*lights, parts::kIndicatorRR, "Lamp/Indicator", rear(l.rearIndicator, 1), true, l.rearIndicatorSize.x,
          l.rearIndicatorSize.y);

  const auto mirrorMats = GetMaterials({"Trim", "Glass"});
  const Vector3 mirror{shape.mirrorX, l.mirrorHeight, shape.mirrorFront - l.mirrorBack};
  AddPart(*chassis, parts::kMirrorLeft, MirrorMesh(false, l.smallMirrors), mirrorMats, {-mirror.x, mirror.y, mirror.z});
  AddPart(*chassis, parts::kMirrorRight, MirrorMesh(true, l.smallMirrors), mirrorMats, mirror);
  const Vector3 exhaust{l.exhaust.x, l.exhaust.y, -s.length * 0.5f + l.exhaust.z};
  AddPart(*chassis, parts::kExhaust, ExhaustMesh(), {GetMaterial("Chrome")}, exhaust, Quaternion::Euler(0, 180, 0));
  if (kind == BusKind::Bomb) AddBomb(*chassis, 3.0f);

  AddWheels(root, s.axles, s.track, s.wheel, s.rim);

  // Centre of mass low between the axles, nearer the heavier rear.
  const float comZ = (s.axles.front() + s.axles[1]) * 0.5f - 0.2f;
  AddEmpty(root, parts::kCentreOfMass, {0, l.comHeight, comZ});
  // First-person view at the driver's eyes (left-hand drive), just behind the windscreen.
  AddEmpty(root, parts::kHoodCamera, {-0.55f, l.eyeHeight, FrontZ(shape.cabin, l.eyeHeight) - 0.6f});
  // Third-person view point behind and above the roof (the chase camera keeps its own x).
  AddEmpty(root, parts::kWheelCamera, {0, s.height + 1.6f, -s.length * 0.5f - 7.0f});
}

engine::Template BusModel(BusKind kind) {
  engine::Template t;
  t.name = BusTemplateName(kind);
  t.build = [kind](GameObject& root) { BuildBus(root, kind); };
  return t;
}

engine::Template SirenModel() {
  engine::Template t;
  t.name = "Art/SirenLights";
  t.build = [](GameObject& root) {
    auto base = CachedMesh("SirenBar", true, [](MeshBuilder& b) { b.BevelBox({0, 0.04f, 0}, {1.3f, 0.08f, 0.3f}, 0.02f); });
    ShowMesh(root, base, {GetMaterial("Trim")});
    auto lens = CachedMesh("SirenLens", true, [](MeshBuilder& b) { b.BevelBox({0, 0, 0}, {0.55f, 0.12f, 0.26f}, 0.04f); });
    AddPart(root, "RedLight", lens, {GetMaterial("Lamp/SirenRed")}, {-0.32f, 0.14f, 0});
    AddPart(root, "BlueLight", lens, {GetMaterial("Lamp/SirenBlue")}, {0.32f, 0.14f, 0});
  };
  return t;
}

}  // namespace content::art
