#pragma once
// Low- and high-pass filters for the AudioSource on the same object (its clip and its one-shots).
// They are resonant second-order sections (biquad.h) baked into a filtered copy of the clip the
// first time a setting is heard, and that copy is reused; a looping clip is filtered as one
// period of its loop, so it still joins without a click. Cut-offs are rounded to 1/48 octave and
// Q to 0.05, so a cut-off swept from code makes a new copy only every few cents.
//
// Why not OpenAL's EFX filters: EFX offers a high-shelf at a fixed 5 kHz and a low-shelf at a
// fixed 250 Hz, each with one gain; neither has a cut-off frequency or a resonance, so neither
// can stand for these.
#include "engine/core/component.h"

namespace engine {

struct FilterSettings;

class AudioLowPassFilter : public Component {
 public:
  float cutoffFrequency = 5000;   // Hz: -3 dB point (for Q 0.707); 12 dB per octave above
  float lowpassResonanceQ = 1;    // peak at the cut-off; 0.707 is flat
};

class AudioHighPassFilter : public Component {
 public:
  float cutoffFrequency = 5000;   // Hz: 12 dB per octave below
  float highpassResonanceQ = 1;
};

// The filters on an object as the mixer bakes them (cut-off rounded, disabled ones left out).
void CollectFilters(const Component& onObject, FilterSettings& out);
// The same from filters already found (either may be null).
void BakeFilters(const AudioLowPassFilter* lowPass, const AudioHighPassFilter* highPass, FilterSettings& out);

}  // namespace engine
