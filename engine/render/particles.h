#pragma once
// CPU particles: smoke, sparks, flames, spray. A system emits from its shape at `rateOverTime`
// particles per second of game time while emission is on, or in bursts through Emit(n); each
// particle flies straight (plus gravity and drag), grows or shrinks and fades over its life and
// is drawn as a camera-facing square. Storage is a fixed pool of `maxParticles`, so a playing
// system allocates nothing per frame.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/random.h"
#include "engine/render/material.h"

namespace engine {

// A value picked uniformly between two ends for each new particle (equal ends: a constant).
struct RandomRange {
  float min = 0, max = 0;
  constexpr RandomRange() = default;
  constexpr RandomRange(float v) : min(v), max(v) {}
  constexpr RandomRange(float lo, float hi) : min(lo), max(hi) {}
};

enum class ParticleSpace { Local, World };  // where particles live once emitted
// How a particle is drawn: a square facing the camera, or a streak along its motion as the
// camera sees it (rain).
enum class ParticleRenderMode { Billboard, Stretch };
enum class ParticleShape { Cone, Sphere, Hemisphere, Box, Point };

class ParticleSystem final : public Component {
 public:
  struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;  // m/s
    float age = 0, lifetime = 1;  // s
    float startSize = 1;          // m
    float rotation = 0;           // degrees about the view axis
    Color startColor = Color::white();
  };

  // -- main --
  float duration = 5;          // s of one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  RandomRange startLifetime{5};
  RandomRange startSpeed{5};   // m/s along the shape's direction
  RandomRange startSize{1};    // m
  RandomRange startRotation{0};  // degrees
  Color startColor = Color::white();
  Color startColor2 = Color::white();  // each particle takes a colour between the two
  float gravityModifier = 0;   // times 9.81 m/s^2 down
  float drag = 0;              // fraction of speed lost per second
  ParticleSpace simulationSpace = ParticleSpace::Local;
  int maxParticles = 1000;

  // -- emission --
  struct Emission {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second
  } emission;

  // -- shape: where particles start and which way they fly (the object's +Z for a cone) --
  struct Shape {
    ParticleShape type = ParticleShape::Cone;
    float angle = 25;   // cone half-angle, degrees
    float radius = 1;   // m: cone base, sphere
    Vector3 boxSize{1, 1, 1};
  } shape;

  // -- over lifetime: linear from start to end --
  float endSizeMultiplier = 1;              // size at death = startSize x this
  Color endColorMultiplier = Color::white();  // colour at death = start colour x this (alpha fades)

  // Drawn unlit with this material's texture (null: a soft disc), colour and blend mode.
  std::shared_ptr<Material> material;

  // -- drawing --
  struct Renderer {
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    // Stretch: a streak as wide as the particle, from it back along its velocity relative to the
    // camera (its own velocity minus cameraVelocityScale x the camera's), lengthScale x its size
    // plus velocityScale x that speed (s) long.
    float lengthScale = 2;
    float velocityScale = 0;
    float cameraVelocityScale = 0;
  } renderer;
  // The velocity particle i flies at, in the world (m/s).
  Vector3 WorldVelocity(const Particle& p) const;

  // -- control --
  void Play();
  // Stops emitting; live particles finish their lives (or vanish with clear).
  void Stop(bool clear = false);
  void Pause() { paused_ = true; }
  void Clear();
  // Emits `count` particles at once, playing or not (sparks at a contact).
  void Emit(int count);
  // Advances the simulation by `seconds` (Update does it with the frame's game time).
  void Simulate(float seconds);

  // Playing from Play until stopped, or, when not looping, until the cycle ended and the last
  // particle died.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && !stopped_ && emission.enabled; }
  bool isStopped() const { return !playing_; }
  int particleCount() const { return count_; }
  float time() const { return time_; }  // s into the current cycle
  // Live particles (the first particleCount() of the pool).
  const Particle* particles() const { return pool_.data(); }
  Particle& particle(int i) { return pool_[static_cast<size_t>(i)]; }
  // Where particle i is in the world and how big and what colour it is now.
  Vector3 WorldPosition(const Particle& p) const;
  float CurrentSize(const Particle& p) const;
  Color CurrentColor(const Particle& p) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void EmitOne();
  void Reserve();

  std::vector<Particle> pool_;
  int count_ = 0;
  float time_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by the rate
  bool playing_ = false, stopped_ = false, paused_ = false;
  RandomSource random_;
};

}  // namespace engine
