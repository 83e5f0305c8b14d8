// The beds of the four highway scenes: what the air sounds like around the road before any
// engine. Stereo loops at 32 kHz, each built periodic (wrapped writes, filters settled into the
// loop, modulations in whole cycles), each with its own spectrum so the weather is heard:
//   day    a breeze, leaves, birds calling at 2.5 - 5 kHz
//   night  still air, a low far-off hum, crickets chirping at 4.4 and 4.9 kHz
//   rain   a broad hiss of rain on everything (0.4 - 9 kHz), single drops, the wet road's spray
//   snow   muffled wind, all below 1 kHz, in slow gusts: the snow swallows the highs
#include <algorithm>
#include <cmath>

#include "content/audio/generators.h"

namespace content::gen {

using synth::Buffer;
using synth::kTau;
using synth::Noise;

namespace {

constexpr int kAmbienceRate = 32000;

// A stereo loop of noise, the channels independent (so the bed is wide, not a point).
Buffer StereoNoise(double seconds, Noise& n, bool pink) {
  Buffer b(kAmbienceRate, 2, seconds, true);
  for (float& v : b.data) v = pink ? n.Pink() : n.White();
  return b;
}

// A periodic modulation over a loop of n frames: sin(2 pi k i / n + phase), k whole.
double AmbienceCycle(long i, long n, double k, double phase = 0) { return synth::FastSin(kTau * k * static_cast<double>(i) / n + phase); }

// Adds `add` x gain(i) into `b`, both loops of the same length.
template <class Gain>
void Mix(Buffer& b, const Buffer& add, Gain gain) {
  for (long i = 0; i < b.frames(); ++i)
    for (int c = 0; c < 2; ++c) b.Ref(i, c) += static_cast<float>(gain(i) * add.At(i, c));
}

// A bird's call: a few quick notes, each a sweep from `hz` up or down by a fifth of it.
void Call(Buffer& b, Noise& n, double at, double hz, int notes, float pan, float gain) {
  for (int k = 0; k < notes; ++k) {
    const double start = at + k * n.Uniform(0.09f, 0.16f);
    const double length = n.Uniform(0.05f, 0.11f);
    const double sweep = (k % 2 ? -0.2 : 0.25) * hz;
    double phase = 0;
    b.Render(start, length, pan, [&](double t) {
      const double u = t / length;
      phase += kTau * (hz + sweep * u) / kAmbienceRate;
      return gain * synth::Gate(t, length, 0.012) * (synth::FastSin(phase) + 0.15 * synth::FastSin(2 * phase));
    });
  }
}

}  // namespace

Buffer AmbienceDay(uint64_t seed) {
  Noise n(seed);
  const double seconds = 12.0;
  Buffer b = StereoNoise(seconds, n, true);
  synth::Filter(b, engine::Biquad::LowPass(380, 0.707, kAmbienceRate));
  const long frames = b.frames();
  for (long i = 0; i < frames; ++i) {
    const double gust = 0.7 + 0.2 * AmbienceCycle(i, frames, 1) + 0.1 * AmbienceCycle(i, frames, 3, 1.3);
    for (int c = 0; c < 2; ++c) b.Ref(i, c) *= static_cast<float>(gust);
  }
  Buffer leaves = StereoNoise(seconds, n, false);
  synth::BandPass(leaves, 1800, 6500);
  Mix(b, leaves, [&](long i) { return 0.05 * std::max(0.0, AmbienceCycle(i, frames, 2, 0.5) + 0.4); });
  // Birds: a dozen calls over the loop from a few places round the road.
  for (int k = 0; k < 12; ++k) {
    const double at = (k + n.Uniform(0.1f, 0.8f)) * seconds / 12;
    Call(b, n, at, n.Uniform(2600, 4800), n.Int(2, 6), n.Uniform(-0.8f, 0.8f), n.Uniform(0.25f, 0.5f));
  }
  synth::NormaliseRms(b, 0.07f, 0.6f);
  return b;
}

Buffer AmbienceNight(uint64_t seed) {
  Noise n(seed);
  const double seconds = 8.0;
  Buffer b = StereoNoise(seconds, n, true);
  synth::Filter(b, engine::Biquad::LowPass(160, 0.707, kAmbienceRate));
  // Two crickets, one each side, each chirping in bursts of pulses at its own pitch and beat.
  struct Cricket {
    double hz, every, pulses;
    float pan;
  };
  for (const Cricket& c : {Cricket{4400, 0.62, 4, -0.6f}, Cricket{4900, 0.47, 3, 0.55f}}) {
    const int chirps = static_cast<int>(std::round(seconds / c.every));
    const double period = seconds / chirps;  // a whole number of chirps in the loop
    for (int k = 0; k < chirps; ++k) {
      const double at = k * period + n.Uniform(0, 0.02f);
      const double length = c.pulses / 32.0;
      double phase = n.Uniform(0, 6.28f);
      b.Render(at, length, c.pan, [&](double t) {
        phase += kTau * c.hz / kAmbienceRate;
        const double pulse = std::max(0.0, synth::FastSin(kTau * 32.0 * t));  // 32 wing strokes a second
        return 0.8 * pulse * pulse * synth::Gate(t, length, 0.004) * synth::FastSin(phase);
      });
    }
  }
  synth::NormaliseRms(b, 0.06f, 0.5f);
  return b;
}

Buffer AmbienceRain(uint64_t seed) {
  Noise n(seed);
  const double seconds = 6.0;
  // The rain itself: a broad, even hiss.
  Buffer b = StereoNoise(seconds, n, false);
  synth::BandPass(b, 400, 9000, 0.6);
  const long frames = b.frames();
  // Heavier patter under it, wavering.
  Buffer patter = StereoNoise(seconds, n, true);
  synth::BandPass(patter, 120, 900);
  Mix(b, patter, [&](long i) { return 0.9 + 0.25 * AmbienceCycle(i, frames, 2) + 0.1 * AmbienceCycle(i, frames, 7, 0.4); });
  // Drops close by: short rings on metal, glass and puddles, all over the stereo field.
  for (int k = 0; k < 900; ++k) {
    const double at = n.Uniform(0, static_cast<float>(seconds));
    synth::Ring r(n.Uniform(1500, 6500), n.Uniform(0.002f, 0.006f), kAmbienceRate, 0);
    const float gain = n.Uniform(0.1f, 0.45f);
    b.Render(at, 0.03, n.Uniform(-1, 1), [&](double) { return gain * r.Next(); });
  }
  // The spray of the wet road: a steady high hiss.
  Buffer spray = StereoNoise(seconds, n, false);
  synth::BandPass(spray, 2500, 8000);
  Mix(b, spray, [](long) { return 0.4; });
  synth::NormaliseRms(b, 0.12f, 0.7f);
  return b;
}

Buffer AmbienceSnow(uint64_t seed) {
  Noise n(seed);
  const double seconds = 10.0;
  Buffer b = StereoNoise(seconds, n, true);
  synth::Filter(b, engine::Biquad::LowPass(260, 0.707, kAmbienceRate));
  const long frames = b.frames();
  // A soft howl round the barriers, its pitch drifting with the gusts.
  Buffer howl = StereoNoise(seconds, n, false);
  synth::BandPass(howl, 330, 520, 2.5);
  synth::Filter(howl, engine::Biquad::LowPass(700, 0.707, kAmbienceRate));
  for (long i = 0; i < frames; ++i) {
    const double gust = 0.45 + 0.4 * (0.5 + 0.5 * AmbienceCycle(i, frames, 1, 0.3)) + 0.15 * AmbienceCycle(i, frames, 3, 2.1);
    for (int c = 0; c < 2; ++c) b.Ref(i, c) = static_cast<float>(gust * (b.At(i, c) + 0.8 * gust * howl.At(i, c)));
  }
  synth::NormaliseRms(b, 0.07f, 0.6f);
  return b;
}

}  // namespace content::gen
