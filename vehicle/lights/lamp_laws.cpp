/*
 * Holds the lamp arithmetic as functions without state, so the same inputs give the same result.
 * LampTarget picks an intensity and Fade moves a lamp towards it; FlareFacing feeds
 * FlareBrightness. SirenAt depends on time alone.
 */
#include "vehicle/lights/lamp_laws.h"

#include <algorithm>
#include <cmath>

namespace vehicle_lights {

float Fade(float current, float target, float dt, float inertia) {
  // With dt 0.01 and inertia 1 the fraction is 0.2: a lamp going from 0 to 1 reads 0.2, then 0.36.
  // The clamp prevents overshoot on long frames.
  const float t = std::clamp(dt * inertia * 20, 0.0f, 1.0f);
  return current + (target - current) * t;
}

float LampTarget(LampType type, const Switches& s, float current) {
  switch (type) {
    case LampType::HeadLight:
      if (s.highBeamLightFound) return s.lowBeam ? 0.6f : 0.0f;
      if (s.highBeam) return 1;
      return s.lowBeam ? 0.6f : 0.0f;
    case LampType::BrakeLight:
      if (s.brake >= 0.1f) return 1;
      // Without park lamps the brake lamps double as tail lamps.
      return !s.parkLightFound && s.lowBeam ? 0.25f : 0.0f;
    case LampType::ReverseLight: return s.direction == -1 ? 1.0f : 0.0f;
    case LampType::ParkLight: return s.lowBeam ? 0.25f : 0.0f;
    case LampType::HighBeamHeadLight: return s.highBeam ? 1.0f : 0.0f;
    case LampType::Indicator: return 0;
    case LampType::External: return current;
  }
  return current;
}

// At 45 degrees about half shows; zero is reached just past 90, at 100 / 1.11.
float FlareFacing(float angle) { return std::clamp((100 - 1.11f * angle) / 100, 0.0f, 1.0f); }

float FlareBrightness(bool seenFromEverySide, float distance, float angle, float flareBrightness, float previous) {
  const float d = std::isfinite(distance) ? std::max(distance, 1.0f) : 1.0f;
  float b;
  if (seenFromEverySide) {
    b = 4 / d * flareBrightness * 0.9889f / 3;
  } else {
    // Returning early also keeps a non-finite angle out of the result.
    if (angle == 0 || !std::isfinite(angle)) return previous;
    b = 4 / d * flareBrightness * FlareFacing(angle) / 3;
  }
  return std::isfinite(b) ? std::max(b, 0.0f) : 0.0f;
}

SirenStep SirenAt(double t) {
  const auto s = static_cast<long long>(std::floor(t));
  // Time is cut into slots of 0.05 s, and every third one flashes: red in even seconds, blue in
  // odd ones. At t = 2.12 the slot is 42, so red heads for 1; at 3.02 it is 60, so blue does.
  const auto k = static_cast<long long>(std::floor(t * 20));
  const bool everyThird = k % 3 == 0;
  if (s % 2 == 0 && everyThird) return {1, 50, 0, 0, true};
  return {0, 10, everyThird ? 1.0f : 0.0f, everyThird ? 50.0f : 10.0f, false};
}

}  // namespace vehicle_lights
