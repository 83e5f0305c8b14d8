// Buses and traffic cars: sizes, the named parts vehicle code looks up, lamps where they shine
// from, and wheels sitting in their arches.
#include <gtest/gtest.h>

#include <cmath>

#include "content/art/materials.h"
#include "content/art/vehicle_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_queue.h"
#include "tests/content/art_checks.h"

using namespace arttest;
using content::art::BusKind;
using content::art::CarKind;
using engine::Transform;
using engine::Vector3;
namespace parts = content::art::parts;

namespace {

struct Expect {
  const char* name;
  float length, width, height;
  size_t axles;
};

// Every vehicle is checked the same way; these are the facts about each.
struct VehicleFacts {
  std::string templateName;
  float length, width, height;  // body
  std::vector<float> axles;
  content::art::WheelSize wheel;
  float track;
  bool bus;
};

std::vector<VehicleFacts> AllVehicles() {
  std::vector<VehicleFacts> out;
  for (BusKind k : content::art::kBusKinds) {
    const auto& s = content::art::GetBusInfo(k);
    out.push_back({content::art::BusTemplateName(k), s.length, s.width, s.height, s.axles, s.wheel, s.track, true});
  }
  for (CarKind k : content::art::kCarKinds) {
    const auto& s = content::art::GetCarInfo(k);
    out.push_back({content::art::CarTemplateName(k, 0), s.length, s.width, s.height, {s.frontAxle, s.rearAxle}, s.wheel,
                   s.track, false});
  }
  return out;
}

class ArtVehicles : public ArtTest {};

}  // namespace

TEST_F(ArtVehicles, BusSizesAreTrueToLife) {
  // Real-world sizes, metres: length, width, height, axles.
  const Expect table[] = {
      {"Art/Bus_City", 12.0f, 2.55f, 3.2f, 2},    {"Art/Bus_Coach", 13.0f, 2.55f, 3.7f, 3},
      {"Art/Bus_School", 11.6f, 2.44f, 3.15f, 2}, {"Art/Bus_DoubleDecker", 11.2f, 2.55f, 4.3f, 2},
      {"Art/Bus_Van", 5.3f, 2.0f, 2.55f, 2},      {"Art/Bus_Truck", 9.8f, 2.55f, 3.9f, 3},
      {"Art/Bus_Bomb", 12.0f, 2.55f, 3.52f, 2},
  };
  for (const Expect& e : table) {
    SCOPED_TRACE(e.name);
    engine::GameObject* bus = Make(e.name);
    ASSERT_NE(bus, nullptr);
    const Mesh* body = MeshOf(bus->transform()->Find("Chassis/Body"));
    ASSERT_NE(body, nullptr);
    // The body from bumper to bumper and side to side (livery and pillars stand a few mm proud).
    EXPECT_NEAR(body->bounds.size().z, e.length, e.length * 0.02f);
    EXPECT_NEAR(body->bounds.size().x, e.width, 0.08f);
    EXPECT_NEAR(body->bounds.min().z + body->bounds.max().z, 0.0f, 0.2f);  // centred on the origin
    // The whole vehicle stands on the ground and reaches its height (roof gear included).
    const engine::Bounds all = WorldBounds(*bus);
    EXPECT_NEAR(all.min().y, 0.0f, 0.01f);
    EXPECT_NEAR(all.max().y, e.height, 0.06f);
    // Mirrors stick out, but not by more than a bus mirror does.
    EXPECT_LT(all.size().x, e.width + 0.8f);
    int wheels = 0;
    for (const char* w : parts::kWheelNames) wheels += bus->transform()->FindDeep(w) ? 1 : 0;
    EXPECT_EQ(static_cast<size_t>(wheels), e.axles * 2);
  }
}

TEST_F(ArtVehicles, CarShapesHaveTheirOwnSizesAndComeInEveryPaint) {
  for (CarKind k : content::art::kCarKinds) {
    const auto& s = content::art::GetCarInfo(k);
    SCOPED_TRACE(s.name);
    EXPECT_GT(s.length, 3.5f);
    EXPECT_LT(s.length, 5.6f);
    for (int p = 0; p < content::art::CarPaintCount(k); ++p) {
      engine::GameObject* car = Make(content::art::CarTemplateName(k, p));
      ASSERT_NE(car, nullptr);
      const Mesh* body = MeshOf(car->transform()->Find("Chassis/Body"));
      ASSERT_NE(body, nullptr);
      EXPECT_NEAR(body->bounds.size().z, s.length, s.length * 0.03f);
      EXPECT_NEAR(body->bounds.size().x, s.width, 0.3f);  // door mirrors included
      EXPECT_NEAR(WorldBounds(*car).max().y, s.height, s.kind == CarKind::Taxi ? 0.25f : 0.05f);
      // Paints differ between variants of a shape, and they are the body's first material.
      const auto* r = car->transform()->Find("Chassis/Body")->gameObject()->GetComponent<engine::MeshRenderer>();
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->sharedMaterials.size(), body->subMeshes.size());
      if (p > 0) {
        engine::GameObject* first = Make(content::art::CarTemplateName(k, 0));
        const auto* r0 = first->transform()->Find("Chassis/Body")->gameObject()->GetComponent<engine::MeshRenderer>();
        EXPECT_NE(r0->sharedMaterials[0]->color, r->sharedMaterials[0]->color);
      }
    }
  }
}

TEST_F(ArtVehicles, LampsSitOnTheBodyFacingTheWayTheyShine) {
  struct LampCheck {
    const char* name;
    bool front;
    float side;  // -1 left, +1 right
  };
  const LampCheck lamps[] = {
      {parts::kHeadLightLeft, true, -1},  {parts::kHeadLightRight, true, 1},   {parts::kIndicatorFL, true, -1},
      {parts::kIndicatorFR, true, 1},     {parts::kBrakeLightLeft, false, -1}, {parts::kBrakeLightRight, false, 1},
      {parts::kIndicatorRL, false, -1},   {parts::kIndicatorRR, false, 1},     {parts::kReverseLightLeft, false, -1},
      {parts::kReverseLightRight, false, 1},
  };
  for (const VehicleFacts& v : AllVehicles()) {
    SCOPED_TRACE(v.templateName);
    engine::GameObject* go = Make(v.templateName);
    ASSERT_NE(go, nullptr);
    const Transform* lights = go->transform()->Find("Chassis/Lights");
    ASSERT_NE(lights, nullptr);
    const auto body = Triangles(*MeshOf(go->transform()->Find("Chassis/Body")));
    for (const LampCheck& l : lamps) {
      SCOPED_TRACE(l.name);
      const Transform* lamp = lights->Find(l.name);
      if (!v.bus && std::string(l.name).find("Reverse") != std::string::npos) continue;  // traffic has none
      ASSERT_NE(lamp, nullptr);
      ASSERT_NE(MeshOf(lamp), nullptr);
      const Vector3 p = lamp->position(), f = lamp->forward();
      EXPECT_GT(Vector3::Dot(f, Vector3::forward()) * (l.front ? 1.0f : -1.0f), 0.99f);
      EXPECT_GT(p.z * (l.front ? 1.0f : -1.0f), v.length * 0.3f);
      EXPECT_GT(p.x * l.side, 0.1f);
      // The body surface is right behind the lamp: a ray coming back at it from 1 m out meets
      // the body within a few centimetres of the lamp's face.
      const auto hit = RayHit(body, p + f * 1.0f, -f);
      ASSERT_TRUE(hit.has_value());
      EXPECT_NEAR(*hit, 1.0f, 0.1f);
      // Lamp glass glows.
      const auto* r = lamp->gameObject()->GetComponent<engine::MeshRenderer>();
      ASSERT_NE(r, nullptr);
      EXPECT_TRUE(r->sharedMaterial()->emission);
    }
  }
}

TEST_F(ArtVehicles, WheelsSitInTheirArchesOnTheGround) {
  for (const VehicleFacts& v : AllVehicles()) {
    SCOPED_TRACE(v.templateName);
    engine::GameObject* go = Make(v.templateName);
    ASSERT_NE(go, nullptr);
    const Transform* wheels = go->transform()->Find(parts::kWheels);
    ASSERT_NE(wheels, nullptr);
    const Mesh* bodyMesh = MeshOf(go->transform()->Find("Chassis/Body"));
    const auto body = Triangles(*bodyMesh);
    const float bodyHalf = bodyMesh->bounds.extents.x;
    for (size_t a = 0; a < v.axles.size(); ++a) {
      for (int side = 0; side < 2; ++side) {
        const char* name = parts::kWheelNames[a * 2 + static_cast<size_t>(side)];
        SCOPED_TRACE(name);
        const Transform* w = wheels->Find(name);
        ASSERT_NE(w, nullptr);
        const Mesh* wm = MeshOf(w);
        ASSERT_NE(wm, nullptr);
        // The tyre touches the ground under its axle; spin is about x, so the wheel model is
        // round in y and z and as wide as the tread in x.
        EXPECT_NEAR(wm->bounds.extents.y, v.wheel.radius, 2e-3f);
        EXPECT_NEAR(wm->bounds.extents.z, v.wheel.radius, 2e-3f);
        EXPECT_NEAR(wm->bounds.size().x, v.wheel.width, 0.02f);
        const Vector3 c = w->localPosition();
        EXPECT_NEAR(c.y, v.wheel.radius, 1e-4f);
        EXPECT_NEAR(c.z, v.axles[a], 1e-4f);
        EXPECT_NEAR(c.x, (side == 0 ? -0.5f : 0.5f) * v.track, 1e-4f);
        EXPECT_EQ(w->localRotation(), engine::Quaternion::identity());
        // Inside the body's width, not sunk into it.
        EXPECT_LE(std::fabs(c.x) + v.wheel.width * 0.5f, bodyHalf + 0.03f);
        // Looking out from the hub in the wheel's own plane, over the top half: the body is
        // further than the tyre (the arch clears it), and straight up it is close (the wheel
        // really is in an arch, not outside the body).
        for (int deg = 0; deg <= 180; deg += 15) {
          const float r = static_cast<float>(deg) * 3.14159265f / 180.0f;
          const Vector3 dir{0, std::sin(r), std::cos(r)};
          const auto hit = RayHit(body, c, dir);
          if (hit) {
            EXPECT_GT(*hit, v.wheel.radius + 0.03f) << deg << " degrees";
          }
        }
        const auto up = RayHit(body, c, Vector3::up());
        ASSERT_TRUE(up.has_value());
        EXPECT_LT(*up, v.wheel.radius + 0.4f);
      }
    }
  }
}

TEST_F(ArtVehicles, BusesCarryTheMarkersAndFittingsVehicleCodeLooksUp) {
  for (BusKind k : content::art::kBusKinds) {
    const auto& s = content::art::GetBusInfo(k);
    SCOPED_TRACE(s.name);
    engine::GameObject* bus = Make(content::art::BusTemplateName(k));
    ASSERT_NE(bus, nullptr);
    const Transform* t = bus->transform();
    for (const char* name : {parts::kChassis, parts::kWheels, parts::kCentreOfMass, parts::kHoodCamera, parts::kWheelCamera})
      EXPECT_NE(t->Find(name), nullptr) << name;
    for (const char* name : {"Chassis/Body", "Chassis/Windows", "Chassis/Lights", "Chassis/Mirror_L", "Chassis/Mirror_R",
                             "Chassis/Exhaust"})
      EXPECT_NE(t->Find(name), nullptr) << name;
    const float hz = s.length * 0.5f;
    // Centre of mass low, between the front and rear axles.
    const Vector3 com = t->Find(parts::kCentreOfMass)->localPosition();
    EXPECT_LT(com.z, s.axles[0]);
    EXPECT_GT(com.z, s.axles[1]);
    EXPECT_GT(com.y, 0.4f);
    EXPECT_LT(com.y, s.height * 0.4f);
    // First-person point inside the cab at eye height, near the front, left of centre.
    const Vector3 hood = t->Find(parts::kHoodCamera)->localPosition();
    EXPECT_GT(hood.z, hz - 3.0f);
    EXPECT_LT(hood.z, hz);
    EXPECT_LT(hood.x, 0.0f);
    EXPECT_GT(hood.y, 1.5f);
    EXPECT_LT(hood.y, s.height);
    // Third-person point behind and above.
    const Vector3 chase = t->Find(parts::kWheelCamera)->localPosition();
    EXPECT_LT(chase.z, -hz);
    EXPECT_GT(chase.y, s.height);
    // Mirrors on their sides, the exhaust pointing backwards.
    EXPECT_LT(t->Find("Chassis/Mirror_L")->localPosition().x, 0.0f);
    EXPECT_GT(t->Find("Chassis/Mirror_R")->localPosition().x, 0.0f);
    EXPECT_LT(t->Find("Chassis/Exhaust")->forward().z, -0.99f);
    // The bomb bus carries its bomb with a display the mode can blink.
    EXPECT_EQ(t->FindDeep("BombDisplay") != nullptr, k == BusKind::Bomb);
    // The body's first material is the bus's own paint (what the garage repaints).
    const auto* r = t->Find("Chassis/Body")->gameObject()->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(r->sharedMaterials[0], content::art::GetMaterial("Paint/" + s.name));
  }
}

TEST_F(ArtVehicles, GlassFacesOutOfTheVehicle) {
  for (const VehicleFacts& v : AllVehicles()) {
    SCOPED_TRACE(v.templateName);
    engine::GameObject* go = Make(v.templateName);
    ASSERT_NE(go, nullptr);
    const Mesh* glass = MeshOf(go->transform()->Find("Chassis/Windows"));
    ASSERT_NE(glass, nullptr);
    const Vector3 centre = MeshOf(go->transform()->Find("Chassis/Body"))->bounds.center;
    int inward = 0, total = 0;
    double area = 0;
    for (const Tri& t : Triangles(*glass)) {
      ++total;
      area += t.area();
      Vector3 away = t.centroid() - centre;
      away.y = 0;  // side glass faces sideways, windscreens forwards; heights don't matter
      if (Vector3::Dot(t.normal(), away) <= 0) ++inward;
    }
    EXPECT_GT(total, 0);
    EXPECT_EQ(inward, 0);
    // Enough glass to read as windows: at least a windscreen's worth.
    EXPECT_GT(area, v.width * 0.6);
  }
}

TEST_F(ArtVehicles, WheelsHaveCoarserLevelsOfTheSameShapeAndFullDetailBehindTheBus) {
  // A 60 degree camera, as the chase camera has: how much of the picture a wheel covers at d m.
  engine::ViewInfo view;
  view.projection = engine::Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 900);
  const engine::Matrix4x4 identity = engine::Matrix4x4::identity();
  for (const VehicleFacts& v : AllVehicles()) {
    SCOPED_TRACE(v.templateName);
    engine::GameObject* go = Make(v.templateName);
    ASSERT_NE(go, nullptr);
    const Transform* wheels = go->transform()->Find(parts::kWheels);
    ASSERT_NE(wheels, nullptr);
    for (const Transform* w : wheels->children()) {
      const engine::MeshFilter* f = w->gameObject()->GetComponent<engine::MeshFilter>();
      ASSERT_NE(f, nullptr);
      const std::shared_ptr<Mesh>& full = f->sharedMesh;
      ASSERT_EQ(full->lods.size(), 2u);
      const Mesh* finer = full.get();
      for (const engine::MeshLod& lod : full->lods) {
        SCOPED_TRACE(lod.mesh->name);
        // Same parts for the same materials, fewer triangles, the same size: no jump when it
        // switches.
        EXPECT_EQ(lod.mesh->subMeshCount(), full->subMeshCount());
        EXPECT_LT(lod.mesh->allTriangles().size() * 5, finer->allTriangles().size() * 3);
        EXPECT_LT(Vector3::Distance(lod.mesh->bounds.size(), full->bounds.size()), 0.03f);
        finer = lod.mesh.get();
      }
      ASSERT_NE(full->shadowCaster, nullptr);
      EXPECT_LE(full->shadowCaster->allTriangles().size(), finer->allTriangles().size());
      // The chase camera sits 7 m behind the rear bumper: the bus's wheels are at most 17 m away.
      if (v.bus) {
        EXPECT_EQ(engine::MeshForScreenHeight(full, engine::ScreenHeight(view, *full, identity, 17)), full);
      }
      // Far down the road (200 m) only the coarsest is drawn.
      EXPECT_EQ(engine::MeshForScreenHeight(full, engine::ScreenHeight(view, *full, identity, 200)), full->lods.back().mesh);
    }
  }
}
