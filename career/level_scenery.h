#pragma once
// Small behaviours of the level scenes' scenery (the smoke trigger and the traffic particles also
// serve the highway scenes).
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/particles.h"

// Shows its horn sound's object when the player's bus ("Hi") drives in.
class TROVACarHorn : public engine::Component {
 public:
  engine::Handle<engine::GameObject> HORNSOUND;
  void OnTriggerEnter(engine::Collider& other) override;
};

// Smoke that starts when something tagged "parti" comes by.
class TROVA_Smoketrigger : public engine::Component {
 public:
  engine::Handle<engine::ParticleSystem> smoke;  // null: the one on this object
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::ParticleSystem* Smoke() const;
};

// Plays its audio source when anything drives in.
class Sound : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

// Turns about world X, degrees per frame.
class TROVA_Sound : public engine::Component {
 public:
  float rotatespeed = 1;
  void Update() override;
};

// The finish cube's slow turn about world Y, 0.3 degrees a frame.
class TROVA_FinishCubeRotate : public engine::Component {
 public:
  void Update() override;
};

// Moves backwards along its own z, m/s.
class TROVA_AIBackwards : public engine::Component {
 public:
  float speed = 5;
  void Update() override;
};

// Flies along its own x and y, m/s.
class TrafficCarfly : public engine::Component {
 public:
  float speed = 5;
  void Update() override;
};

// Follows the player ("Player") in height and depth, staying over x = 0.
class TROVA_mycamerafollow : public engine::Component {
 public:
  engine::Handle<engine::Transform> target;
  float smoothTime = 0.3f;  // s
  void Update() override;
  void LateUpdate() override;

 private:
  engine::Vector3 velocity_;
};

// Sparks on a crash into traffic, in the highway modes that have traffic (0, 1, 2).
class TROVA_particlesscrpt : public engine::Component {
 public:
  engine::Handle<engine::ParticleSystem> parti;
  void OnCollisionEnter(const engine::Collision& collision) override;
};
