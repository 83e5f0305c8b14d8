#include "content/vehicles/effects.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/render/projector.h"
#include "vehicle/lights/light_emission.h"
#include "vehicle/lights/police_siren.h"
#include "vehicle/skidmarks/skidmarks.h"

using namespace engine;

namespace content {

namespace {

// Dark rubber laid over the road: black, as opaque as the vertex alpha says (the slip), lit by
// nothing so it reads the same by day and under head lamps.
std::shared_ptr<Material> SkidMaterial() {
  auto m = std::make_shared<Material>();
  m->name = "Skidmarks";
  m->color = Color(0.02f, 0.02f, 0.02f, 0.85f);
  m->transparent = true;
  m->blendMode = BlendMode::Alpha;
  m->vertexColors = true;
  m->unlit = true;
  m->castShadows = false;
  m->smoothness = 0;
  return m;
}

Template SkidmarksTemplate() {
  Template t;
  t.name = kSkidmarksTemplate;
  t.build = [](GameObject& root) {
    root.AddComponent<MeshFilter>();
    auto* r = root.AddComponent<MeshRenderer>();
    r->sharedMaterials = {SkidMaterial()};
    r->castShadows = false;
    r->receiveShadows = false;
    root.AddComponent<TROVA_GVM_Skidmarks>();
  };
  return t;
}

std::shared_ptr<Material> Glowing(const char* name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->transparent = true;
  m->blendMode = BlendMode::Additive;
  m->unlit = true;
  return m;
}

// A short spray of hot metal: a fifth of a second of sparks flying out of the contact and
// dropping, gone within the second (so the vehicle's emitter is free for the next hit).
Template ContactSparksTemplate() {
  Template t;
  t.name = kContactSparksTemplate;
  t.build = [](GameObject& root) {
    auto* p = root.AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->looping = false;
    p->duration = 0.2f;
    p->simulationSpace = ParticleSpace::World;
    p->shape.type = ParticleShape::Sphere;
    p->shape.radius = 0.15f;
    p->startSpeed = {3, 9};
    p->startSize = {0.04f, 0.1f};
    p->startLifetime = {0.25f, 0.6f};
    p->startColor = Color(1, 0.92f, 0.55f, 1);
    p->startColor2 = Color(1, 0.55f, 0.15f, 1);
    p->gravityModifier = 1.2f;
    p->drag = 0.8f;
    p->endSizeMultiplier = 0.4f;
    p->endColorMultiplier = Color(1, 0.6f, 0.3f, 0);
    p->emission.rateOverTime = 220;
    p->maxParticles = 60;
    p->material = Glowing("Sparks");
  };
  return t;
}

// A tongue of flame out of the pipe (its +z), on while the exhaust says so, and the flicker of
// light it throws.
Template ExhaustFlameTemplate() {
  Template t;
  t.name = kExhaustFlameTemplate;
  t.build = [](GameObject& root) {
    auto* p = root.AddComponent<ParticleSystem>();
    p->simulationSpace = ParticleSpace::Local;
    p->shape.type = ParticleShape::Cone;
    p->shape.angle = 8;
    p->shape.radius = 0.04f;
    p->startSpeed = {4, 7};
    p->startSize = {0.16f, 0.3f};
    p->startLifetime = {0.05f, 0.11f};
    p->startColor = Color(1, 0.42f, 0.1f, 1);
    p->startColor2 = p->startColor;
    p->endSizeMultiplier = 0.3f;
    p->endColorMultiplier = Color(1, 0.8f, 0.5f, 0);
    p->emission.rateOverTime = 90;
    p->emission.enabled = false;
    p->maxParticles = 24;
    p->material = Glowing("ExhaustFlame");
    GameObject* glow = GameObject::Create("Flame Light", root.transform());
    glow->transform()->SetLocalPosition({0, 0, 0.3f});
    auto* l = glow->AddComponent<Light>();
    l->type = LightType::Point;
    l->range = 4;
    l->intensity = 0;
  };
  return t;
}

// The pool of light a head lamp throws on the road ahead (a soft spot, added to what is lit).
Template HeadLightProjectorTemplate() {
  Template t;
  t.name = kHeadLightProjectorTemplate;
  t.build = [](GameObject& root) {
    auto* p = root.AddComponent<Projector>();
    p->nearClipPlane = 0.3f;
    p->farClipPlane = 10;
    p->fieldOfView = 40;
    p->aspectRatio = 1.6f;
    auto m = std::make_shared<Material>();
    m->name = "HeadLightPool";
    m->color = Color::black();
    p->material = m;
  };
  return t;
}

// The bought siren: the art's two lenses, each with a flashing light and its glow (the art's bar
// stays behind: the lenses go to the bus's own lamps when mounted).
Template SirenLightsTemplate() {
  Template t;
  t.name = kSirenLightsTemplate;
  t.build = [](GameObject& root) {
    auto model = Resources::FindTemplate("Art/SirenLights");
    if (!model) return;
    model->build(root);
    if (auto* bar = root.GetComponent<MeshRenderer>()) bar->SetEnabled(false);
    auto* siren = root.AddComponent<TROVA_GVM_PoliceSiren>();
    siren->sirenMode = TROVA_GVM_PoliceSiren::SirenMode::On;
    auto strobe = std::make_shared<Flare>();
    strobe->name = "SirenStrobe";
    strobe->elements = {{nullptr, 0, 0.16f, Color{1, 1, 1, 0.9f}}, {nullptr, 0, 0.04f, Color{1, 1, 1, 1}}};
    const struct {
      const char* lens;
      Color color;
      std::vector<Handle<Light>>* list;
    } lamps[] = {{"RedLight", Color::FromBytes(255, 30, 30), &siren->redLights},
                 {"BlueLight", Color::FromBytes(40, 90, 255), &siren->blueLights}};
    for (const auto& lamp : lamps) {
      Transform* lens = root.transform()->Find(lamp.lens);
      if (!lens) continue;
      auto* l = lens->gameObject()->AddComponent<Light>();
      l->type = LightType::Point;
      l->color = lamp.color;
      l->range = 9;
      l->intensity = 0;
      l->renderMode = LightRenderMode::ForceVertex;
      l->flare = strobe;
      lens->gameObject()->AddComponent<TROVA_GVM_LightEmission>()->multiplier = 2;
      lamp.list->emplace_back(l);
    }
  };
  return t;
}

// What a leaning body shell rides on: a few hundred kilograms spread like a bus body (so its
// turning inertia is a shell's, not a point's) hung at the vehicle's origin on a sprung pivot that
// lets it pitch and roll but not turn: about 1 Hz in pitch and 2 Hz in roll, lightly damped.
// Braking at 7 m/s² dips the nose about a degree.
Template ChassisJointTemplate() {
  Template t;
  t.name = kChassisJointTemplate;
  t.build = [](GameObject& root) {
    auto* body = root.AddComponent<RigidBody>();
    body->mass = 400;
    body->angularDrag = 0.5f;
    body->interpolation = RigidbodyInterpolation::Interpolate;
    body->SetInertiaTensor({5000, 5000, 520});  // a 12 x 2.5 x 3 m box of 400 kg
    auto* joint = root.AddComponent<ConfigurableJoint>();
    joint->angularXMotion = ConfigurableJointMotion::Free;
    joint->angularYMotion = ConfigurableJointMotion::Locked;
    joint->angularZMotion = ConfigurableJointMotion::Free;
    joint->angularXDrive = joint->angularYZDrive = {400000, 30000};
  };
  return t;
}

}  // namespace

void RegisterVehicleEffects() {
  Resources::RegisterTemplate(ChassisJointTemplate());
  Resources::RegisterTemplate(SkidmarksTemplate());
  Resources::RegisterTemplate(ContactSparksTemplate());
  Resources::RegisterTemplate(ExhaustFlameTemplate());
  Resources::RegisterTemplate(HeadLightProjectorTemplate());
  Resources::RegisterTemplate(SirenLightsTemplate());
}

}  // namespace content
