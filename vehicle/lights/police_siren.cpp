/*
 * Each frame moves both banks of lamps a fraction of the way to a target intensity, so they ease
 * towards it.
 */
#include "vehicle/lights/police_siren.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "vehicle/lights/lamp_laws.h"

using namespace engine;

namespace {
void Towards(std::vector<Handle<Light>>& lights, float target, float fraction) {
  // At 0.03 s a frame, dt * 50 is 1.5; unclamped, the intensity would overshoot its target.
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  for (auto& h : lights)
    if (Light* l = h) l->intensity += (target - l->intensity) * fraction;
}
}  // namespace

void TROVA_GVM_PoliceSiren::Update() {
  const float dt = Time::deltaTime();
  if (sirenMode == SirenMode::Off) {
    Towards(redLights, 0, dt * 50);
    Towards(blueLights, 0, dt * 50);
    return;
  }
  const vehicle_lights::SirenStep s = vehicle_lights::SirenAt(Time::time());
  Towards(redLights, s.red, dt * s.redRate);
  if (!s.blueHolds) Towards(blueLights, s.blue, dt * s.blueRate);
}
