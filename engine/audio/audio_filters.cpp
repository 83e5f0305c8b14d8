/*
 * Turns an object's filter components into the rounded settings the mixer uses. Rounding makes
 * nearly equal settings identical, so they can share one filtered copy.
 */
#include "engine/audio/audio_filters.h"

#include <cmath>

#include "engine/audio/audio_output.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {
// 1/48 octave steps between 10 Hz and 24 kHz; 0 means no filter.
float RoundCutoff(float hz) {
  if (!std::isfinite(hz) || hz <= 0) return 0;
  const float clamped = std::fmin(std::fmax(hz, 10.0f), 24000.0f);
  // Rounds in octaves, so steps are even to the ear: 5000 Hz becomes about 5014 Hz.
  return std::exp2(std::round(std::log2(clamped) * 48.0f) / 48.0f);
}
float RoundQ(float q) {
  if (!std::isfinite(q)) return 1;
  // Steps of 0.05, at least 0.1: 0.707 becomes 0.7.
  return std::fmax(0.1f, std::round(q * 20.0f) / 20.0f);
}
}  // namespace

void BakeFilters(const AudioLowPassFilter* lp, const AudioHighPassFilter* hp, FilterSettings& out) {
  // Clearing first keeps a disabled or absent filter from leaving old values behind.
  out = FilterSettings{};
  if (lp && lp->enabled()) {
    out.lowPassHz = RoundCutoff(lp->cutoffFrequency);
    out.lowPassQ = RoundQ(lp->lowpassResonanceQ);
  }
  if (hp && hp->enabled()) {
    out.highPassHz = RoundCutoff(hp->cutoffFrequency);
    out.highPassQ = RoundQ(hp->highpassResonanceQ);
  }
}

void CollectFilters(const Component& onObject, FilterSettings& out) {
  const GameObject* go = onObject.gameObject();
  if (!go) {
    out = FilterSettings{};
    return;
  }
  BakeFilters(go->GetComponent<AudioLowPassFilter>(), go->GetComponent<AudioHighPassFilter>(), out);
}

}  // namespace engine
