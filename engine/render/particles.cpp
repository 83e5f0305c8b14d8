/*
 * Simulates particles on the CPU in a fixed-size pool whose first `count_` entries are the live
 * ones. Each update ages and moves those, then emits new ones at the configured rate, so a fresh
 * particle first moves in the next step. Stopping ends emission only: the system counts as playing
 * until its last particle dies. Positions and velocities are stored in world or local space
 * according to `simulationSpace`, and the World... functions convert them for readers.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/quality.h"
#include "engine/render/registry.h"

namespace engine {

namespace {
float Pick(RandomSource& r, RandomRange v) { return v.min == v.max ? v.min : r.Range(v.min, v.max); }
}  // namespace

void ParticleSystem::Awake() {
  // Own random source: particles never draw from the scene's, so effects cannot change a run.
  random_.Seed(0x9A27u + static_cast<uint64_t>(GetInstanceID()) * 7919u);
  Reserve();
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { RenderRegistry::Add(RenderRegistry::Get().particleSystems, this); }
void ParticleSystem::OnDisable() { RenderRegistry::Remove(RenderRegistry::Get().particleSystems, this); }

void ParticleSystem::Reserve() {
  const size_t n = static_cast<size_t>(std::max(0, maxParticles));
  if (pool_.size() != n) {
    pool_.resize(n);
    // When the pool shrinks, live particles beyond its new end are dropped.
    count_ = std::min(count_, static_cast<int>(n));
  }
}

void ParticleSystem::Play() {
  // A system that is merely paused keeps its cycle time and emission debt and carries on from
  // there.
  if (!playing_ || stopped_) {
    time_ = 0;
    emitDebt_ = 0;
  }
  playing_ = true;
  stopped_ = false;
  paused_ = false;
}

void ParticleSystem::Stop(bool clear) {
  stopped_ = true;
  if (clear) Clear();
  // With particles still alive, `playing_` stays set so that Simulate() can run them out and clear
  // it later.
  if (count_ == 0) playing_ = false;
}

void ParticleSystem::Clear() { count_ = 0; }

void ParticleSystem::Emit(int n) {
  Reserve();
  for (int i = 0; i < n; ++i) EmitOne();
  if (n > 0 && !playing_) {
    // A burst on a stopped system plays out its particles without restarting emission.
    playing_ = true;
    stopped_ = true;
  }
}

void ParticleSystem::EmitOne() {
  // A full pool drops the new particle rather than replacing a live one.
  if (count_ >= static_cast<int>(pool_.size())) return;
  Particle& p = pool_[static_cast<size_t>(count_++)];
  Vector3 pos, dir{0, 0, 1};
  switch (shape.type) {
    case ParticleShape::Cone: {
      const Vector2 disc = random_.insideUnitCircle();
      pos = Vector3{disc.x * shape.radius, disc.y * shape.radius, 0};
      // Directions spread up to the half-angle, outwards from the centre like a nozzle.
      const float a = Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad;
      // The same disc point sets both place and direction, so particles from the rim lean out
      // furthest. At 45 degrees tan is 1, and a rim point (1, 0) gives the direction (1, 0, 1),
      // which is 45 degrees off the axis.
      const Vector2 spread = disc * std::tan(a);
      dir = Vector3{spread.x, spread.y, 1}.normalized();
      break;
    }
    case ParticleShape::Sphere:
      dir = random_.onUnitSphere();
      pos = dir * (shape.radius * random_.value());
      break;
    case ParticleShape::Hemisphere:
      dir = random_.onUnitSphere();
      // Mirrors the back half to the front, which keeps the directions evenly spread.
      if (dir.z < 0) dir.z = -dir.z;
      pos = dir * (shape.radius * random_.value());
      break;
    case ParticleShape::Box:
      pos = Vector3{(random_.value() - 0.5f) * shape.boxSize.x, (random_.value() - 0.5f) * shape.boxSize.y,
                    (random_.value() - 0.5f) * shape.boxSize.z};
      break;
    case ParticleShape::Point:
      break;
  }
  const float speed = Pick(random_, startSpeed);
  p.velocity = dir * speed;
  p.position = pos;
  if (simulationSpace == ParticleSpace::World) {
    const Transform* t = transform();
    p.position = t->TransformPoint(pos);
    p.velocity = t->TransformDirection(p.velocity);
  }
  p.age = 0;
  // The lower limit keeps the age / lifetime divisions from dividing by zero.
  p.lifetime = std::max(1e-3f, Pick(random_, startLifetime));
  p.startSize = std::max(0.0f, Pick(random_, startSize));
  p.rotation = Pick(random_, startRotation);
  p.startColor = startColor == startColor2 ? startColor : Color::Lerp(startColor, startColor2, random_.value());
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  // Written as !(dt > 0) so that a NaN step is rejected along with zero and negative ones.
  if (!playing_ || paused_ || !(dt > 0)) return;
  Reserve();
  // Age and move the live particles; the dead are replaced by the last live one.
  Vector3 g = Vector3{0, -9.81f * gravityModifier, 0};
  // Gravity is turned into the object's own axes, so it still pulls down in the world when the
  // object is tilted.
  if (simulationSpace == ParticleSpace::Local) g = transform()->InverseTransformDirection(g);
  // Clamped at zero, since a large drag * dt would otherwise reverse the velocity.
  const float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
  for (int i = 0; i < count_;) {
    Particle& p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put, because the particle moved into this slot has yet to be aged and
      // moved.
      p = pool_[static_cast<size_t>(--count_)];
      continue;
    }
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    ++i;
  }

  if (!stopped_) {
    time_ += dt;
    float cycleDt = dt;
    if (!looping && time_ > duration) {
      // Only the part of the step inside the duration emits. With a duration of 5 and time going
      // from 4.9 to 5.1, that is 0.1 of the 0.2 seconds.
      cycleDt = std::max(0.0f, dt - (time_ - duration));
      stopped_ = true;
    } else if (looping && duration > 0 && time_ > duration) {
      time_ = std::fmod(time_, duration);
    }
    if (emission.enabled && emission.rateOverTime > 0) {
      // Fractions carry over between steps: 10 per second over 0.25 s at a particle rate of 1 adds
      // 2.5, so two are emitted and 0.5 waits.
      emitDebt_ += emission.rateOverTime * QualitySettings::current().particleRate * cycleDt;
      while (emitDebt_ >= 1) {
        // Debt is paid even when the pool is full, so no backlog bursts out later.
        emitDebt_ -= 1;
        EmitOne();
      }
    }
  }
  if (stopped_ && count_ == 0) playing_ = false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSpace::World ? p.position : transform()->TransformPoint(p.position);
}

Vector3 ParticleSystem::WorldVelocity(const Particle& p) const {
  return simulationSpace == ParticleSpace::World ? p.velocity : transform()->TransformDirection(p.velocity);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  const float t = Mathf::Clamp01(p.age / p.lifetime);
  // Linear over the lifetime: an end multiplier of 3 gives twice the start size at half age.
  return p.startSize * (1 + (endSizeMultiplier - 1) * t);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  const float t = Mathf::Clamp01(p.age / p.lifetime);
  return p.startColor * Color::Lerp(Color::white(), endColorMultiplier, t);
}

}  // namespace engine
