// Interface and race sounds: countdown, coins, clicks, the results panel's slide and counting,
// near misses, checkpoints, the speed trap, the bomb's beeper, and the explosion.
#include <array>
#include <cmath>

#include "content/audio/generators.h"

namespace content::gen {

using synth::Buffer;
using synth::kRate;
using synth::kTau;
using synth::Noise;

namespace {

// A struck tone with a few partials (ratio, level), decaying with `decay`.
void Tone(Buffer& b, double at, double hz, double length, double attack, double decay, float gain,
          std::initializer_list<std::pair<double, double>> partials) {
  const long first = static_cast<long>(std::ceil(at * kRate));
  const long count = static_cast<long>(length * kRate);
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(first + i) / kRate - at;
    double v = 0;
    for (const auto& [ratio, level] : partials) v += level * synth::FastSin(kTau * hz * ratio * t);
    b.Add(first + i, 0, static_cast<float>(gain * synth::AttackDecay(t, attack, decay) * synth::Gate(t, length, 0.004) * v));
  }
}

}  // namespace

// "Three, two, one" beeps at 880 Hz, and "go" an octave up, longer and brighter.
Buffer CountdownBeep(bool go) {
  Buffer b(kRate, 1, go ? 0.6 : 0.2, false);
  if (go) {
    Tone(b, 0, 1760, 0.6, 0.004, 0.25, 1.0f, {{1, 1.0}, {1.5, 0.25}, {2, 0.2}});
  } else {
    Tone(b, 0, 880, 0.2, 0.004, 0.08, 1.0f, {{1, 1.0}, {2, 0.15}});
  }
  synth::Normalise(b, 0.75f);
  return b;
}

// Two bright notes, B5 then E6.
Buffer Coin() {
  Buffer b(kRate, 1, 0.5, false);
  Tone(b, 0.0, 987.77, 0.09, 0.002, 0.05, 0.8f, {{1, 1.0}, {3, 0.3}, {5, 0.12}});
  Tone(b, 0.07, 1318.51, 0.43, 0.002, 0.16, 1.0f, {{1, 1.0}, {3, 0.3}, {5, 0.12}});
  synth::Normalise(b, 0.7f);
  return b;
}

// A short, dry button tick.
Buffer ButtonClick(uint64_t seed) {
  Noise n(seed);
  Buffer b(kRate, 1, 0.06, false);
  synth::NoiseBurst(b, n, 0, 0.01, 1500, 8000, 0.6f, [](double t) { return synth::AttackDecay(t, 0.0002, 0.0012); });
  Tone(b, 0, 2500, 0.03, 0.0005, 0.006, 0.5f, {{1, 1.0}});
  synth::FadeOut(b, 0.01);
  synth::Normalise(b, 0.6f);
  return b;
}

// A panel sliding in: air swept up from 400 Hz to 2.5 kHz.
Buffer LabelSlide(uint64_t seed) {
  Noise n(seed);
  Buffer b(kRate, 1, 0.4, false);
  synth::Svf f;
  for (long i = 0; i < b.frames(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    f.Process(n.White(), 400.0 * std::pow(2500.0 / 400.0, t / 0.4), 2.0, kRate);
    b.Ref(i) = static_cast<float>(synth::FastSin(std::numbers::pi * t / 0.4) * f.band);
  }
  synth::Normalise(b, 0.5f);
  return b;
}

// The results counting up: ticks at 25 a second, as a loop.
Buffer CountingPoints() {
  Buffer b(kRate, 1, 0.4, true);
  for (int k = 0; k < 10; ++k) Tone(b, k * 0.04, 1800, 0.025, 0.0005, 0.006, 1.0f, {{1, 1.0}, {2.01, 0.3}});
  synth::Normalise(b, 0.5f);
  return b;
}

// A car whooshing past, and a bright ding for the bonus.
Buffer NearMiss(uint64_t seed) {
  Noise n(seed);
  Buffer b(kRate, 1, 0.7, false);
  synth::Svf f;
  for (long i = 0; i < b.frames(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    f.Process(n.White(), 2200.0 * std::exp(-t / 0.25) + 300.0, 1.2, kRate);
    b.Ref(i) = static_cast<float>(0.7 * std::exp(-std::pow((t - 0.15) / 0.08, 2.0)) * f.band);
  }
  Tone(b, 0.12, 1568, 0.55, 0.003, 0.15, 0.6f, {{1, 1.0}, {2.76, 0.2}, {5.4, 0.08}});
  synth::FadeOut(b, 0.05);
  synth::Normalise(b, 0.7f);
  return b;
}

// C6 - E6 - G6, quick.
Buffer Checkpoint() {
  Buffer b(kRate, 1, 0.65, false);
  const std::array<double, 3> notes{1046.5, 1318.5, 1568.0};
  for (size_t k = 0; k < notes.size(); ++k)
    Tone(b, 0.08 * k, notes[k], 0.65 - 0.08 * k, 0.003, 0.12, 1.0f, {{1, 1.0}, {2, 0.2}, {3, 0.1}});
  synth::Normalise(b, 0.7f);
  return b;
}

// The speed camera: a shutter click and a short high beep.
Buffer SpeedTrap(uint64_t seed) {
  Noise n(seed);
  Buffer b(kRate, 1, 0.35, false);
  synth::NoiseBurst(b, n, 0, 0.02, 2000, 9000, 0.7f, [](double t) { return synth::AttackDecay(t, 0.0003, 0.002); });
  synth::NoiseBurst(b, n, 0.03, 0.02, 1500, 7000, 0.5f, [](double t) { return synth::AttackDecay(t, 0.0003, 0.002); });
  Tone(b, 0.08, 2000, 0.25, 0.003, 0.1, 0.8f, {{1, 1.0}, {3, 0.15}});
  synth::Normalise(b, 0.7f);
  return b;
}

// The bomb's beeper: one short, urgent 1.5 kHz beep.
Buffer BombTimer() {
  Buffer b(kRate, 1, 0.14, false);
  Tone(b, 0, 1500, 0.14, 0.002, 0.2, 1.0f, {{1, 1.0}, {3, 0.3}, {5, 0.1}});
  synth::Normalise(b, 0.8f);
  return b;
}

// A big blast: the crack, a deep boom falling in pitch, a long rumble and debris raining down.
Buffer Explosion(uint64_t seed) {
  Noise n(seed);
  Buffer b(kRate, 1, 2.6, false);
  const long frames = b.frames();
  synth::NoiseBurst(b, n, 0, 0.05, 40, 12000, 1.0f, [](double t) { return synth::AttackDecay(t, 0.0005, 0.01); });
  double ph = 0;
  synth::Svf rumble;
  for (long i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    ph += kTau * (30.0 + 25.0 * std::exp(-t / 0.2)) / kRate;
    rumble.Process(n.White(), 90.0 + 400.0 * std::exp(-t / 0.5), 0.7, kRate);
    b.Ref(i) += static_cast<float>(0.9 * synth::AttackDecay(t, 0.004, 0.6) * synth::FastSin(ph) +
                                   2.5 * synth::AttackDecay(t, 0.01, 0.9) * rumble.low);
  }
  for (int k = 0; k < 70; ++k) {
    const double at = 0.15 + 1.6 * std::pow(n.Uniform(0, 1), 1.5);
    const double len = n.Uniform(0.002f, 0.01f);
    synth::NoiseBurst(b, n, at, len, 600, 7000, static_cast<float>(0.3 * (1.9 - at) / 1.9),
                      [len](double t) { return synth::AttackDecay(t, len * 0.1, len * 0.3); });
  }
  synth::SoftClip(b, 1.6f);
  synth::FadeOut(b, 0.5);
  synth::Normalise(b, 0.95f);
  return b;
}

}  // namespace content::gen
