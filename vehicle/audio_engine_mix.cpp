#include "vehicle/audio_engine_mix.h"

#include <cmath>

#include "engine/core/math/mathf.h"

namespace Mathf = engine::Mathf;

float EngineRevFraction(float rpm, float maxRpm) {
  // No rev range (a maximum of 0) would divide by zero: such an engine counts as at rest.
  if (!(maxRpm > 0) || !std::isfinite(rpm)) return 0;
  return Mathf::Clamp01(rpm / maxRpm);
}

EngineLayerWeights EngineLayerWeightsAt(float rpm, float maxRpm) {
  // x = rpm / max; below half revs the rising branches read rpm / (max / 2) = 2x.
  const float x = EngineRevFraction(rpm, maxRpm);
  const bool lower = x < 0.5f;
  EngineLayerWeights w;
  w.low = Mathf::Clamp01(lower ? 2 * x : 1 - 0.75f * x);
  w.medium = Mathf::Clamp01(lower ? -0.5f + 3 * x : 1 - 0.5f * x);
  w.high = Mathf::Clamp01(-1 + 2 * x);
  return w;
}

float EnginePitchAt(float rpm, float minPitch, float maxPitch) {
  const float x = std::isfinite(rpm) ? Mathf::Clamp01(rpm / 7000) : 0.0f;
  return minPitch + (maxPitch - minPitch) * x;
}
