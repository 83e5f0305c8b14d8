#include "content/vehicles/wheel_effects.h"

#include "engine/core/engine.h"

using namespace engine;

namespace content {

void WheelDust::SetEmitting(bool on) {
  if (auto* p = GetComponent<ParticleSystem>()) p->emission.enabled = on;
}

bool WheelDust::emitting() const {
  const auto* p = GetComponent<ParticleSystem>();
  return p && p->emission.enabled;
}

namespace {
struct Dust {
  const char* name;
  Color near, far;     // the two ends of the particles' colour range
  RandomRange size;    // m
  RandomRange life;    // s
  RandomRange speed;   // m/s, up and away from the contact
  float rate;          // particles per second while slipping
  float gravity;       // x 9.81 m/s^2 down (negative: smoke rises)
  float grow;          // size at death / size at birth
};

constexpr Dust kDusts[] = {
    {"TyreSmoke", Color(0.86f, 0.86f, 0.86f, 0.55f), Color(0.7f, 0.7f, 0.72f, 0.45f), {0.5f, 0.9f}, {1.2f, 2.0f}, {0.5f, 1.5f}, 40, -0.03f, 4},
    {"GrassDust", Color(0.33f, 0.45f, 0.2f, 0.9f), Color(0.45f, 0.38f, 0.24f, 0.8f), {0.08f, 0.16f}, {0.5f, 0.9f}, {2, 4}, 60, 0.8f, 1},
    {"SandDust", Color(0.84f, 0.73f, 0.51f, 0.6f), Color(0.74f, 0.62f, 0.42f, 0.45f), {0.4f, 0.8f}, {1, 1.8f}, {1, 2.5f}, 45, 0.05f, 3},
    {"GravelDust", Color(0.6f, 0.57f, 0.52f, 0.6f), Color(0.48f, 0.45f, 0.4f, 0.5f), {0.3f, 0.6f}, {0.8f, 1.4f}, {1, 3}, 45, 0.2f, 2.5f},
};

Template DustTemplate(const Dust& d) {
  Template t;
  t.name = d.name;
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
    p->emission.rateOverTime = d.rate;
    p->emission.enabled = false;
    p->maxParticles = 200;
    root.AddComponent<WheelDust>();
  };
  return t;
}
}  // namespace

void RegisterWheelEffects() {
  for (const Dust& d : kDusts) Resources::RegisterTemplate(DustTemplate(d));
}

}  // namespace content
