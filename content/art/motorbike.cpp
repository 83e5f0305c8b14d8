#include "content/art/motorbike.h"

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/vehicle_kit.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/quaternion.h"

namespace content::art {

namespace {

using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;

constexpr float kAxle = 0.71f;  // |z| of both axles

const MotorbikeInfo kInfo{2.06f, 0.66f, 1.5f, {0.31f, 0.16f}, {0.31f, 0.19f}, kAxle, -kAxle};

// A box of `size` centred at `at` and pitched forward by `pitch` degrees (its top towards +z).
void TiltedBox(MeshBuilder& b, Vector3 at, Vector3 size, float pitch, float bevel) {
  b.SetTransform(Matrix4x4::TRS(at, Quaternion::Euler(pitch, 0, 0), {1, 1, 1}));
  b.BevelBox({0, 0, 0}, size, bevel);
  b.ResetTransform();
}

std::shared_ptr<engine::Mesh> BodyMesh() {
  return CachedMesh("Motorbike_Body", true, [](MeshBuilder& b) {
    b.SetSubMesh(0);
    // Fairing, tank and tail in one side outline, clear of both tyres.
    const Outline shell = {{-0.45f, 0.56f}, {0.35f, 0.46f}, {0.45f, 0.70f}, {0.92f, 0.74f}, {0.98f, 0.84f},
                           {0.80f, 0.99f},  {0.45f, 1.03f}, {0.20f, 1.06f}, {-0.08f, 0.97f}, {-0.18f, 0.89f},
                           {-0.55f, 0.90f}, {-0.80f, 1.02f}, {-0.96f, 0.99f}, {-0.92f, 0.86f}, {-0.60f, 0.72f}};
    b.Extrude(shell, 0.19f, 0.04f);
    b.SetSubMesh(1);
    b.BevelBox({0, 0.42f, 0.06f}, {0.36f, 0.34f, 0.52f}, 0.05f);  // engine
    for (float side : {1.0f, -1.0f}) {
      // Frame spars from the steering head to the swingarm pivot, and the swingarm to the axle.
      b.Cylinder({side * 0.12f, 0.92f, 0.5f}, {side * 0.14f, 0.5f, -0.2f}, 0.035f, 8);
      b.Cylinder({side * 0.11f, 0.46f, -0.22f}, {side * 0.11f, 0.31f, -kAxle}, 0.035f, 8);
    }
    b.Cylinder({-0.14f, 0.31f, -kAxle}, {0.14f, 0.31f, -kAxle}, 0.05f, 10);  // rear axle
    // Exhaust: a header along the right and a silencer up under the tail.
    b.Cylinder({0.12f, 0.3f, 0.15f}, {0.16f, 0.34f, -0.3f}, 0.035f, 8);
    b.Cylinder({0.16f, 0.36f, -0.3f}, {0.18f, 0.58f, -0.86f}, 0.07f, 12);
    b.SetSubMesh(2);
    b.Extrude({{-0.62f, 0.87f}, {-0.16f, 0.87f}, {-0.2f, 0.94f}, {-0.58f, 0.96f}}, 0.14f, 0.02f);  // seat
    b.Extrude({{0.4f, 0.86f}, {0.9f, 0.8f}, {0.9f, 0.85f}, {0.42f, 0.92f}}, 0.195f, 0.0f);       // stripe
  }, 3);
}

std::shared_ptr<engine::Mesh> WindscreenMesh() {
  return CachedMesh("Motorbike_Windscreen", true, [](MeshBuilder& b) {
    b.Extrude({{0.5f, 0.99f}, {0.78f, 0.97f}, {0.6f, 1.2f}, {0.52f, 1.21f}}, 0.16f, 0.0f);
  });
}

// The rider crouched behind the screen, hands on the bars, feet on the pegs.
std::shared_ptr<engine::Mesh> RiderMesh() {
  return CachedMesh("Motorbike_Rider", true, [](MeshBuilder& b) {
    b.SetSubMesh(0);
    TiltedBox(b, {0, 1.14f, -0.16f}, {0.38f, 0.52f, 0.24f}, 55, 0.06f);  // torso
    b.BevelBox({0, 0.98f, -0.38f}, {0.34f, 0.16f, 0.26f}, 0.05f);      // hips on the seat
    for (float side : {1.0f, -1.0f}) {
      b.Cylinder({side * 0.19f, 1.3f, 0.02f}, {side * 0.27f, 1.07f, 0.42f}, 0.05f, 8);     // arm
      b.Cylinder({side * 0.14f, 0.98f, -0.36f}, {side * 0.21f, 0.8f, 0.02f}, 0.075f, 8);   // thigh
      b.Cylinder({side * 0.21f, 0.8f, 0.02f}, {side * 0.17f, 0.46f, -0.26f}, 0.06f, 8);    // shin
      b.BevelBox({side * 0.17f, 0.43f, -0.22f}, {0.09f, 0.08f, 0.22f}, 0.02f);            // boot
    }
    b.SetSubMesh(1);
    b.Blob({0, 1.4f, 0.12f}, {0.14f, 0.14f, 0.16f}, 0.0f, 7);  // helmet
    b.SetSubMesh(2);
    b.BevelBox({0, 1.41f, 0.245f}, {0.2f, 0.07f, 0.06f}, 0.02f);  // visor
  }, 3);
}

// In the Handlebars frame: origin on the ground under the front axle.
std::shared_ptr<engine::Mesh> HandlebarsMesh() {
  return CachedMesh("Motorbike_Handlebars", true, [](MeshBuilder& b) {
    for (float side : {1.0f, -1.0f}) {
      b.Cylinder({side * 0.095f, 0.31f, 0}, {side * 0.095f, 0.98f, -0.24f}, 0.03f, 10);  // fork leg
      b.Cylinder({side * 0.1f, 1.0f, -0.27f}, {side * 0.31f, 1.02f, -0.3f}, 0.02f, 8);  // clip-on bar
      b.Cylinder({side * 0.24f, 1.017f, -0.29f}, {side * 0.33f, 1.022f, -0.3f}, 0.03f, 8);  // grip
    }
    b.BevelBox({0, 0.99f, -0.25f}, {0.26f, 0.05f, 0.1f}, 0.015f);  // top yoke
    b.Cylinder({-0.12f, 0.31f, 0}, {0.12f, 0.31f, 0}, 0.045f, 10);  // front axle
    b.BevelBox({0, 0.66f, 0.02f}, {0.15f, 0.03f, 0.42f}, 0.01f);   // mudguard
  });
}

}  // namespace

const MotorbikeInfo& GetMotorbikeInfo() { return kInfo; }

void BuildMotorbike(GameObject& root) {
  GameObject* chassis = AddEmpty(root, parts::kChassis);
  AddPart(*chassis, parts::kBody, BodyMesh(), GetMaterials({"Paint/Motorbike", "Trim", "Accent/Motorbike"}));
  AddPart(*chassis, parts::kWindscreen, WindscreenMesh(), {GetMaterial("Glass")});
  AddPart(*chassis, parts::kRider, RiderMesh(), GetMaterials({"Rider/Suit", "Rider/Helmet", "Glass"}));
  AddPart(*chassis, parts::kHandlebars, HandlebarsMesh(), GetMaterials({"Trim"}), {0, 0, kAxle});
  GameObject* lights = AddEmpty(*chassis, parts::kLights);
  AddLamp(*lights, parts::kHeadLight, "Lamp/Head", {0, 0.8f, 0.955f}, false, 0.16f, 0.08f);
  AddLamp(*lights, parts::kBrakeLight, "Lamp/Brake", {0, 0.93f, -0.955f}, true, 0.14f, 0.05f);
  GameObject* wheels = AddEmpty(*chassis, parts::kWheels);
  AddPart(*wheels, parts::kFrontWheel, WheelMesh(RimStyle::Spoke6, kInfo.front), WheelMaterials(RimStyle::Spoke6),
          {0, kInfo.front.radius, kInfo.frontAxle});
  AddPart(*wheels, parts::kRearWheel, WheelMesh(RimStyle::Spoke6, kInfo.rear), WheelMaterials(RimStyle::Spoke6),
          {0, kInfo.rear.radius, kInfo.rearAxle});
  AddEmpty(*chassis, parts::kExhaust, {0.18f, 0.6f, -0.9f}, Quaternion::Euler(-20, 180, 0));
  AddEmpty(root, parts::kCentreOfMass, {0, 0.55f, 0});
}

engine::Template MotorbikeModel() {
  engine::Template t;
  t.name = "Art/Motorbike";
  t.build = [](GameObject& root) { BuildMotorbike(root); };
  return t;
}

}  // namespace content::art
