/*
 * Ties the ground under a wheel to what it causes: a skid spray, a sound, tyre marks and a drift
 * penalty. The spray table is turned into particle templates held by the resource registry, and
 * the surface table then looks those up by name, so registration has to come first.
 * AddRaceSurfaces sees to that order itself and also creates the skid-mark object with its
 * material.
 */
#include "content/racing/race_surfaces.h"

#include "engine/core/engine.h"
#include "engine/render/particles.h"
#include "racing/skidmark.h"
#include "racing/surface_manager.h"

using namespace engine;
using CVLN::SurfaceManager;
using Type = SurfaceManager::SurfaceType;

namespace content {

namespace {
// The look of one spray. near and far become the two start colours, and grow is the size
// multiplier at the end of a particle's life: smoke starting at 0.6 to 1.0 with a grow of 4 ends
// at 2.4 to 4.0.
struct Spray {
  const char* name;
  Color near, far;
  RandomRange size, life, speed;
  float gravity, grow;
};

// One particle is emitted a frame per skidding wheel, so these live long enough to trail.
constexpr Spray kSprays[] = {
    {"Race/TyreSmoke", Color(0.86f, 0.86f, 0.86f, 0.5f), Color(0.7f, 0.7f, 0.72f, 0.4f), {0.6f, 1.0f}, {1.4f, 2.2f}, {0.4f, 1.2f}, -0.03f, 4},
    {"Race/GrassSpray", Color(0.3f, 0.45f, 0.18f, 0.9f), Color(0.45f, 0.38f, 0.24f, 0.8f), {0.1f, 0.2f}, {0.5f, 0.9f}, {2, 4}, 0.8f, 1},
    {"Race/SandDust", Color(0.84f, 0.73f, 0.51f, 0.6f), Color(0.74f, 0.62f, 0.42f, 0.45f), {0.5f, 0.9f}, {1.2f, 2.0f}, {1, 2.5f}, 0.05f, 3},
    {"Race/GravelDust", Color(0.6f, 0.57f, 0.52f, 0.6f), Color(0.48f, 0.45f, 0.4f, 0.5f), {0.3f, 0.6f}, {0.8f, 1.4f}, {1, 3}, 0.2f, 2.5f},
};

Template SprayTemplate(const Spray& d) {
  Template t;
  t.name = d.name;
  // The builder keeps its own copy of the description, as it runs later, when the template is
  // instantiated.
  t.build = [d](GameObject& root) {
    auto* p = root.AddComponent<ParticleSystem>();
    p->simulationSpace = ParticleSpace::World;  // what a moving wheel leaves stays behind it
    p->shape.type = ParticleShape::Hemisphere;
    p->shape.radius = 0.25f;
    p->startColor = d.near;
    p->startColor2 = d.far;
    p->startSize = d.size;
    p->startLifetime = d.life;
    p->startSpeed = d.speed;
    p->gravityModifier = d.gravity;
    p->drag = 1.5f;
    p->endSizeMultiplier = d.grow;
    p->endColorMultiplier = Color(1, 1, 1, 0);
    // The system does not emit by itself; particles come from outside calls. At 60 frames a
    // second, one wheel's smoke living up to 2.2 s needs about 132 particles, within the limit of
    // 150.
    p->emission.enabled = false;
    p->maxParticles = 150;
  };
  return t;
}

std::shared_ptr<const Template> SprayNamed(const char* name) { return Resources::FindTemplate(name); }
ClipRef SurfaceClip(const char* name) { return Resources::Find<AudioClip>(name); }
}  // namespace

std::shared_ptr<PhysicMaterial> RaceGround(std::string_view name) { return Resources::Find<PhysicMaterial>(name); }

void RegisterRaceSurfaceEffects() {
  for (const Spray& d : kSprays) Resources::RegisterTemplate(SprayTemplate(d));
}

void AddRaceSurfaces(Scene&) {
  // The sprays are registered together, so finding the first stands for the whole set, and a later
  // scene does not register them again.
  if (!Resources::FindTemplate(kSprays[0].name)) RegisterRaceSurfaceEffects();
  auto* table = GameObject::Create("SurfaceManager")->AddComponent<SurfaceManager>();
  struct Row {
    const char* name;
    Type type;
    const char* spray;
    const char* sound;
    bool marks, penalty;
  };
  // Off the road a wheel sprays and sounds whatever it does, and costs drift points.
  const Row rows[] = {
      {"Asphalt", Type::OnRoad, "Race/TyreSmoke", "SkidAsphalt", true, false},
      {"Kerb", Type::OnRoad, "Race/TyreSmoke", "SkidAsphalt", true, false},
      {"Grass", Type::OffRoad, "Race/GrassSpray", "SkidGrass", false, true},
      {"Sand", Type::OffRoad, "Race/SandDust", "SkidSand", false, true},
      {"Gravel", Type::OffRoad, "Race/GravelDust", "SkidSand", false, true},
  };
  // Each surface goes in twice, once matched by physics material and once by terrain layer name,
  // with the same effects, so a wheel gets the same result on either kind of ground.
  for (const Row& r : rows) {
    table->physicMaterialSurface.push_back({r.name, r.type, RaceGround(r.name), SprayNamed(r.spray), SurfaceClip(r.sound), r.marks, r.penalty});
    table->terrainSurfaceTypes.push_back({r.name, r.type, r.name, SprayNamed(r.spray), SurfaceClip(r.sound), r.marks, r.penalty});
  }
  auto* marks = GameObject::Create("Skidmarks")->AddComponent<CVLN::TROVA_Skidmark>();
  auto look = std::make_shared<Material>();
  look->name = "Skidmarks";
  look->color = Color(0.05f, 0.05f, 0.05f, 1);
  look->transparent = true;
  look->vertexColors = true;
  look->unlit = true;
  look->doubleSided = true;
  look->castShadows = false;
  marks->skidmarksMaterial = look;
}

}  // namespace content
