#include "content/vehicles/effects.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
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

}  // namespace

void RegisterVehicleEffects() {
  Resources::RegisterTemplate(SkidmarksTemplate());
  Resources::RegisterTemplate(ContactSparksTemplate());
}

}  // namespace content
