/*
 * Builds the menu garage from box, cylinder and quad meshes plus lights and colliders. The mesh
 * functions each hand a drawing routine to the shared cache under a fixed name, or one holding the
 * size, so rebuilding the room reuses the geometry. Piece then joins a mesh to its materials and
 * stands it in the scene. BuildGarageRoom sets the background and ambient light first, then places
 * floor, turntable, walls, furniture and lights, and hands back the disc so the caller can turn
 * it. The key light is a separate call, which the room builder does not make.
 */
#include "content/art/garage.h"

#include <string>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/mesh_builder.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/text_mesh.h"

namespace content::art {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// The room's inner faces in metres: 36 m across (-15 to 21) and 39 m deep (-24 to 15). Floor and
// wall lengths are worked out from these, but the furniture along the walls partly uses plain
// numbers, so check it after moving a face. No wall is built at kFrontZ.
constexpr float kBackZ = 15.0f;   // the back wall's face
constexpr float kLeftX = -15.0f;  // the left wall's face
constexpr float kRightX = 21.0f;
constexpr float kFrontZ = -24.0f;
constexpr float kHeight = 9.0f;

// Makes a new root object on each call, though the mesh and materials are shared. `materials` must
// be listed in sub-mesh order: the first goes on sub-mesh 0. `yaw` is in degrees about the
// vertical.
GameObject* Piece(const std::string& name, const std::shared_ptr<engine::Mesh>& mesh,
                  std::initializer_list<std::string_view> materials, Vector3 at = {}, float yaw = 0) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
  ShowMesh(*g, mesh, GetMaterials(materials));
  return g;
}

// One flat quad at y = 0, so it is registered as open (false): it encloses no volume.
std::shared_ptr<engine::Mesh> FloorMesh() {
  return CachedMesh("Garage_Floor", false, [](MeshBuilder& b) {
    b.SetUvTile(4);
    const float x0 = kLeftX, x1 = kRightX, z0 = kFrontZ, z1 = kBackZ;
    b.QuadFacing({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, Vector3::up());
  });
}

// The bay: an orange outline round the turntable and hazard bars at its front corners.
std::shared_ptr<engine::Mesh> BayMesh() {
  return CachedMesh("Garage_Bay", false, [](MeshBuilder& b) {
    // Half a centimetre above the floor, so the paint does not flicker against the floor quad at y
    // = 0. The outline is 2 * hx = 18 m wide and 2 * hz = 21 m long.
    const float y = 0.005f, w = 0.18f, hx = 9.0f, hz = 10.5f;
    auto strip = [&](float ax, float az, float bx, float bz) {
      b.QuadFacing({ax, y, az}, {ax, y, bz}, {bx, y, bz}, {bx, y, az}, Vector3::up());
    };
    // The strips overlap in the corner squares. They share one height and one plain material, so
    // the overlap does not show.
    strip(-hx, -hz, -hx + w, hz);
    strip(hx - w, -hz, hx, hz);
    strip(-hx, hz - w, hx, hz);
    strip(-hx, -hz, hx, -hz + w);
    // Six slanted bars a side, starting at x = -8.4 and stepping 1.1 m, so the last ends at -2.15
    // and the middle stays clear. They lie just outside the outline's front edge.
    for (int i = 0; i < 6; ++i) {
      const float x = -hx + 0.6f + static_cast<float>(i) * 1.1f;
      b.Quad({x, y, -hz - 0.9f}, {x + 0.45f, y, -hz - 0.15f}, {x + 0.75f, y, -hz - 0.15f}, {x + 0.3f, y, -hz - 0.9f});
      // The mirrored bar lists its corners in the opposite order, because mirroring in x reverses
      // the winding and the quad would otherwise face the floor.
      b.Quad({-x, y, -hz - 0.9f}, {-x - 0.3f, y, -hz - 0.9f}, {-x - 0.75f, y, -hz - 0.15f}, {-x - 0.45f, y, -hz - 0.15f});
    }
  });
}

// Three sub-meshes: disc, ring, spokes. The ring is 0.16 m wider than the disc and 4 cm lower, so
// it shows as a rim. The count passed at the end must cover the highest SetSubMesh index.
std::shared_ptr<engine::Mesh> TurntableMesh() {
  return CachedMesh("Garage_Turntable", true, [](MeshBuilder& b) {
    b.SetSubMesh(0);
    b.Cylinder({0, 0, 0}, {0, kTurntableTop, 0}, kTurntableRadius, 64);
    b.SetSubMesh(1);
    b.Cylinder({0, 0, 0}, {0, kTurntableTop - 0.04f, 0}, kTurntableRadius + 0.16f, 64);
    // Spokes of light across the disc, a hair above it, so its turning shows.
    b.SetSubMesh(2);
    // Each bar crosses the whole disc, so four at 45 degree steps give eight spokes. At 1.9 times
    // the radius a bar is 14.44 m long and stops 0.38 m short of the edge at both ends.
    for (int i = 0; i < 4; ++i) {
      const float a = static_cast<float>(i) * 45.0f;
      b.SetTransform(engine::Matrix4x4::TRS({0, kTurntableTop + 0.004f, 0}, Quaternion::Euler(0, a, 0), {1, 1, 1}));
      b.Box({0, 0, 0}, {0.12f, 0.008f, kTurntableRadius * 1.9f});
      b.ResetTransform();
    }
  }, 3);
}

// A wall of `length` along +x with ribs every 2.5 m and a light strip along it, seen from -z.
std::shared_ptr<engine::Mesh> WallMesh(float length) {
  // The length is part of the key because it changes the shape. Num keeps two decimals, so lengths
  // equal to the centimetre share one mesh: 36 gives "Garage_Wall_36.00".
  return CachedMesh("Garage_Wall_" + Num(length), true, [length](MeshBuilder& b) {
    b.SetSubMesh(0);
    b.Box({length * 0.5f, kHeight * 0.5f, 0.3f}, {length, kHeight, 0.6f});
    b.SetSubMesh(1);
    // A plinth and ribs standing proud of the face.
    b.Box({length * 0.5f, 0.4f, -0.06f}, {length, 0.8f, 0.12f});
    // For a 36 m wall the ribs stand at 1.25, 3.75 and so on to 33.75, fourteen in all.
    for (float x = 1.25f; x < length; x += 2.5f) b.Box({x, kHeight * 0.5f, -0.08f}, {0.22f, kHeight, 0.16f});
    // Light panels high up in every other bay between the ribs.
    b.SetSubMesh(2);
    // Panels sit midway between two ribs; the test on x + 1.25 makes sure the right-hand rib
    // exists. A 36 m wall gets seven, from 2.5 to 32.5.
    for (float x = 2.5f; x + 1.25f < length; x += 5.0f) b.Box({x, 5.6f, -0.1f}, {1.6f, 0.5f, 0.06f});
  }, 3);
}

std::shared_ptr<engine::Mesh> ChestMesh() {
  return CachedMesh("Garage_ToolChest", true, [](MeshBuilder& b) {
    b.SetSubMesh(0);
    b.BevelBox({0, 0.55f, 0}, {1.6f, 1.1f, 0.6f}, 0.03f);
    b.BevelBox({0, 1.55f, 0.05f}, {1.6f, 0.7f, 0.5f}, 0.03f);
    b.SetSubMesh(1);
    for (int i = 0; i < 4; ++i) b.Box({0, 0.2f + 0.24f * static_cast<float>(i), -0.31f}, {1.3f, 0.03f, 0.03f});
    b.Box({0, 1.6f, -0.21f}, {1.3f, 0.03f, 0.03f});
    for (float x : {-0.65f, 0.65f}) b.Cylinder({x, 0, -0.2f}, {x, 0.08f, -0.2f}, 0.06f, 10);
  }, 2);
}

// Tyres are stacked every 0.3 m but are 0.28 m tall, so a 2 cm gap separates one from the next.
std::shared_ptr<engine::Mesh> TyreStackMesh() {
  return CachedMesh("Garage_TyreStack", true, [](MeshBuilder& b) {
    for (int i = 0; i < 4; ++i) {
      const float y = 0.3f * static_cast<float>(i);
      b.Cylinder({0, y + 0.01f, 0}, {0, y + 0.29f, 0}, 0.52f, 24, true);
    }
  });
}

// The origin is near the housing's underside, with the lit panel reaching 3 cm below it. The rods
// end 2.3 m up: hung at 7.6 m they reach 9.9 m, past the top of the 9 m walls.
std::shared_ptr<engine::Mesh> LampMesh() {
  return CachedMesh("Garage_CeilingLamp", true, [](MeshBuilder& b) {
    b.SetSubMesh(0);
    b.Box({0, 0.08f, 0}, {0.5f, 0.16f, 4.2f});
    for (float z : {-1.8f, 1.8f}) b.Box({0, 1.2f, z}, {0.03f, 2.2f, 0.03f});
    b.SetSubMesh(1);
    b.Box({0, -0.01f, 0}, {0.36f, 0.04f, 4.0f});
  }, 2);
}

// Slats 0.44 m tall at a 0.47 m pitch leave 3 cm grooves. The door runs from 0.03 to 6.58 m.
std::shared_ptr<engine::Mesh> DoorMesh() {
  return CachedMesh("Garage_Door", true, [](MeshBuilder& b) {
    for (int i = 0; i < 14; ++i) b.BevelBox({0, 0.25f + 0.47f * static_cast<float>(i), 0}, {8.0f, 0.44f, 0.12f}, 0.02f);
  });
}

engine::Light* AddLight(const char* name, engine::LightType type, Vector3 at, Vector3 lookAt, Color c, float intensity,
                        float range, float angle = 30) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(at);
  // Passing the same point twice means "no direction": the point lights do so, and there is
  // nothing to look along.
  if (lookAt != at) g->transform()->LookAt(lookAt);
  auto* l = g->AddComponent<engine::Light>();
  l->type = type;
  l->color = c;
  l->intensity = intensity;
  l->range = range;
  l->spotAngle = angle;
  return l;
}

}  // namespace

GarageRoom BuildGarageRoom(engine::Scene& scene) {
  auto& env = scene.System<engine::RenderSettings>();
  env.skyTopColor = Color::FromBytes(14, 16, 22);
  // Horizon and ground share one colour, so no line shows between them in the background.
  env.skyHorizonColor = Color::FromBytes(24, 28, 36);
  env.skyGroundColor = Color::FromBytes(24, 28, 36);
  env.ambientSkyColor = Color::FromBytes(120, 130, 156);
  env.ambientGroundColor = Color::FromBytes(64, 58, 54);
  env.ambientIntensity = 0.6f;
  env.fog = false;
  env.sunSize = 0;

  GameObject* floor = Piece("Garage Floor", FloorMesh(), {"Garage/Floor"});
  // A slab 1 m thick centred half a metre down, which puts its top level with the floor at y = 0.
  // It reaches beyond the walls on all sides.
  auto* ground = GameObject::Create("Floor Collider", floor->transform())->AddComponent<engine::BoxCollider>();
  ground->center = {0, -0.5f, 0};
  ground->size = {60, 1, 60};
  Piece("Garage Bay", BayMesh(), {"Garage/Stripe"});

  GarageRoom room;
  room.turntable = Piece("Turntable", TurntableMesh(), {"Showroom/Turntable", "Showroom/Ring", "Garage/Stripe"});
  // The bus stands on a flat top; a box does, since the wheels never reach the disc's edge.
  auto* top = GameObject::Create("Turntable Collider")->AddComponent<engine::BoxCollider>();
  // Created without a parent, so the box keeps still while the disc turns. It fills the height
  // from 0 to kTurntableTop and is 13.68 m square.
  top->center = {0, kTurntableTop * 0.5f, 0};
  top->size = {kTurntableRadius * 1.8f, kTurntableTop, kTurntableRadius * 1.8f};

  const float backLength = kRightX - kLeftX, leftLength = kBackZ - kFrontZ;
  Piece("Back Wall", WallMesh(backLength), {"Garage/Wall", "Garage/Panel", "Garage/Light"}, {kLeftX, 0, kBackZ});
  // Walls are modelled along +x and seen from -z. A yaw of -90 runs this one from front to back
  // facing +x; the right wall starts at the back and takes +90, so it faces -x. Both use the same
  // 39 m mesh.
  Piece("Left Wall", WallMesh(leftLength), {"Garage/Wall", "Garage/Panel", "Garage/Light"}, {kLeftX, 0, kFrontZ}, -90);
  Piece("Right Wall", WallMesh(leftLength), {"Garage/Wall", "Garage/Panel", "Garage/Light"}, {kRightX, 0, kBackZ}, 90);
  // Centred 0.2 m off the wall, the 0.12 m thick door has its face at 0.26 m, in front of the
  // ribs, which stand out 0.16 m.
  Piece("Garage Door", DoorMesh(), {"Garage/Door"}, {kRightX - 0.2f, 0, -4}, 90);

  // Half a metre from the wall leaves the chest's back 0.2 m off the face, clear of the ribs.
  for (float x : {-11.0f, -8.8f}) Piece("Tool Chest", ChestMesh(), {"Garage/Chest", "Garage/Steel"}, {x, 0, kBackZ - 0.5f});
  Piece("Tool Chest", ChestMesh(), {"Garage/Chest", "Garage/Steel"}, {kLeftX + 0.5f, 0, 4}, -90);
  const Vector3 tyres[] = {{-13.4f, 0, 11.0f}, {-12.2f, 0, 12.6f}, {12.5f, 0, 13.2f}, {14.0f, 0, 11.8f}};
  for (const Vector3& t : tyres) Piece("Tyre Stack", TyreStackMesh(), {"Rubber"}, t);

  GameObject* sign = GameObject::Create("Garage Sign");
  // Also hung clear of the ribs, and above the wall's light panels, which end at 5.85 m.
  sign->transform()->SetPositionAndRotation({-5.0f, 7.4f, kBackZ - 0.3f}, Quaternion::Euler(0, 0, 0));
  auto* text = sign->AddComponent<engine::TextMesh>();
  text->text = "LANE RUNNER GARAGE";
  text->characterSize = 0.12f;
  text->fontSize = 60;
  text->anchor = engine::TextAnchor::MiddleCenter;
  text->color = Color::FromBytes(255, 176, 60);

  // Lamps hang over the bay; spots on the turntable from the ceiling, cooler washes on the walls.
  for (float x : {-5.0f, 0.0f, 5.0f}) Piece("Ceiling Lamp", LampMesh(), {"Garage/Steel", "Garage/Light"}, {x, 7.6f, 0});
  const Color warm = Color::FromBytes(255, 236, 210), cool = Color::FromBytes(170, 196, 255);
  // The ceiling lamps only glow as meshes; the lights added here do the lighting.
  AddLight("Spot Front", engine::LightType::Spot, {6, 8.5f, -8}, {0, 1, 0}, warm, 1.5f, 26, 75);
  AddLight("Spot Back", engine::LightType::Spot, {-5, 8.5f, 6}, {0, 1, 0}, warm, 1.1f, 24, 75);
  AddLight("Wall Wash Left", engine::LightType::Point, {-11, 5.5f, 0}, {-11, 5.5f, 0}, cool, 1.6f, 18);
  AddLight("Wall Wash Back", engine::LightType::Point, {4, 5.5f, 11}, {4, 5.5f, 11}, cool, 1.6f, 18);
  return room;
}

// Each call makes another light, so call it once per scene. Only the rotation is set, since a
// directional light has no use for a position.
engine::Light* CreateGarageKeyLight() {
  using namespace engine;
  GameObject* key = GameObject::Create("Key Light");
  key->transform()->SetRotation(Quaternion::Euler(52, 130, 0));
  auto* light = key->AddComponent<Light>();
  light->type = LightType::Directional;
  light->color = Color::FromBytes(255, 240, 222);
  light->intensity = 0.55f;
  light->shadows = LightShadows::Soft;
  return light;
}

}  // namespace content::art
