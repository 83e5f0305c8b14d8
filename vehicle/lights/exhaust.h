#pragma once
// An exhaust pipe: smoke while the engine runs below 50 km/h (thicker on the throttle), and a
// flame with its flicker of light and bang on a lift-off between 5000 and 5500 rpm (with the
// exhaust-flame option), while boosting, or in the customizer's preview. The pipe's +z points
// where the smoke goes.
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "vehicle/car_controller.h"

class TROVA_GVM_Exhaust final : public engine::Component {
 public:
  engine::Handle<engine::ParticleSystem> flame;  // optional, with an optional light beneath it
  float flareBrightness = 1;
  float flameTime = 0;  // s the current flame has burnt
  engine::Color flameColor = engine::Color(1, 0, 0, 1);
  engine::Color boostFlameColor = engine::Color(0, 0, 1, 1);
  bool previewFlames = false;
  float minEmission = 5, maxEmission = 50;  // smoke particles per second
  float minSize = 2.5f, maxSize = 5;        // smoke start size, m
  float minSpeed = 0.5f, maxSpeed = 5;      // smoke start speed, m/s

  // Resolved on start.
  engine::Handle<TROVA_GVM_CarControllerV3> carController;
  engine::Handle<engine::ParticleSystem> smoke;
  engine::Handle<engine::Light> flameLight;
  engine::Handle<engine::AudioSource> flameSound;

  void Start() override;
  void Update() override;

 private:
  void Smoke(const TROVA_GVM_CarControllerV3& car);
  void Flames(const TROVA_GVM_CarControllerV3& car, float dt);
  void FlamesOut();
  engine::RandomSource random_;  // the flicker; its own stream so effects never change a run
};
