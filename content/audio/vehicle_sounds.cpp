// The vehicle's other sounds: warning beeper, wind, brakes, tyres on three surfaces, horn and
// siren, nitrous, turbo and its blow-off, gear changes, crashes, the indicator relay and the
// highway's background. Loops are built periodic (whole cycles, wrapped writes, filters settled
// into the loop), one-shots are faded to silence.
#include <algorithm>
#include <array>
#include <cmath>

#include "content/audio/generators.h"

namespace content::gen {

using synth::Buffer;
using synth::kRate;
using synth::kTau;
using synth::Noise;

namespace {

// White (or pink) noise filling a loop.
Buffer NoiseLoop(double seconds, Noise& n, bool pink) {
  Buffer b(kRate, 1, seconds, true);
  for (float& v : b.data) v = pink ? n.Pink() : n.White();
  return b;
}

// A band-pass whose centre follows `hzAt(i)`, run over a loop twice so the second pass starts in
// the first one's steady state (the loop joins), or once over a one-shot.
template <class Hz>
void MovingBandPass(Buffer& b, double q, Hz hzAt) {
  synth::Svf f;
  const long n = b.frames();
  if (b.loop)
    for (long i = 0; i < n; ++i) f.Process(b.At(i), hzAt(i), q, b.rate);
  for (long i = 0; i < n; ++i) {
    f.Process(b.At(i), hzAt(i), q, b.rate);
    b.Ref(i) = static_cast<float>(f.band);
  }
}

// A periodic modulation for a loop of n frames: sin(2 pi k i / n + phase), k whole.
double Cycle(long i, long n, double k, double phase = 0) { return synth::FastSin(kTau * k * static_cast<double>(i) / n + phase); }

}  // namespace

// 1.1 kHz, half a second on, half off: the piezo sounder's slightly square tone.
Buffer ReversingBeeper() {
  Buffer b(kRate, 1, 1.0, true);
  const double hz = 1100;
  for (long i = 0; i < b.frames(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double g = synth::Gate(t, 0.5, 0.006);
    const double p = kTau * hz * t;
    b.Ref(i) = static_cast<float>(g * (0.8 * synth::FastSin(p) + 0.15 * synth::FastSin(3 * p) + 0.05 * synth::FastSin(5 * p)));
  }
  synth::Normalise(b, 0.8f);
  return b;
}

// Rushing air: a low rumble and a mid band breathing with slow gusts, and a thin whistle that
// wanders around 1 kHz.
Buffer Wind(uint64_t seed) {
  Noise n(seed);
  const double seconds = 4.0;
  Buffer low = NoiseLoop(seconds, n, true);
  synth::Filter(low, engine::Biquad::LowPass(350, 0.707, kRate));
  Buffer mid = NoiseLoop(seconds, n, true);
  synth::BandPass(mid, 600, 2400);
  Buffer whistle = NoiseLoop(seconds, n, false);
  const long frames = low.frames();
  MovingBandPass(whistle, 7.0, [&](long i) { return 950.0 + 280.0 * Cycle(i, frames, 2, 0.4) + 90.0 * Cycle(i, frames, 5); });
  Buffer b = Buffer::Frames(kRate, 1, frames, true);
  for (long i = 0; i < frames; ++i) {
    const double gust = 0.65 + 0.2 * Cycle(i, frames, 1) + 0.1 * Cycle(i, frames, 3, 0.7) + 0.05 * Cycle(i, frames, 7, 2.0);
    b.Ref(i) = static_cast<float>(gust * (1.0 * low.At(i) + 1.6 * mid.At(i)) + 0.3 * gust * gust * whistle.At(i));
  }
  synth::NormaliseRms(b, 0.18f, 0.9f);
  return b;
}

// A pad on a disc singing near 2.9 kHz, wavering, with an unrelated partial and some hiss.
Buffer BrakeSqueal(uint64_t seed) {
  Noise n(seed);
  Buffer b(kRate, 1, 2.0, true);
  const long frames = b.frames();
  const auto main = synth::LoopPhase(frames, kRate, [&](long i) {
    return 2900.0 * (1.0 + 0.006 * Cycle(i, frames, 12) + 0.003 * Cycle(i, frames, 26, 1.1));
  });
  const auto other = synth::LoopPhase(frames, kRate, [&](long i) { return 4270.0 * (1.0 + 0.004 * Cycle(i, frames, 9)); });
  Buffer hiss = NoiseLoop(2.0, n, false);
  synth::BandPass(hiss, 3000, 7000);
  for (long i = 0; i < frames; ++i) {
    const double p = kTau * main[static_cast<size_t>(i)], q = kTau * other[static_cast<size_t>(i)];
    const double am = 0.75 + 0.2 * Cycle(i, frames, 3) + 0.05 * Cycle(i, frames, 11, 0.5);
    b.Ref(i) = static_cast<float>(am * (synth::FastSin(p) + 0.35 * synth::FastSin(2 * p) + 0.12 * synth::FastSin(3 * p + 0.5)) +
                                  0.18 * (0.6 + 0.4 * Cycle(i, frames, 5)) * synth::FastSin(q) + 0.08 * hiss.At(i));
  }
  synth::NormaliseRms(b, 0.16f, 0.85f);
  return b;
}

// Rubber screeching on asphalt: a strong, wavering tone near 950 Hz with harmonics over a band of
// scrubbing noise.
Buffer SkidAsphalt(uint64_t seed) {
  Noise n(seed);
  Buffer b(kRate, 1, 2.0, true);
  const long frames = b.frames();
  const auto phase = synth::LoopPhase(frames, kRate, [&](long i) {
    return 950.0 * (1.0 + 0.035 * Cycle(i, frames, 5) + 0.02 * Cycle(i, frames, 11, 1.0) + 0.01 * Cycle(i, frames, 23, 2.0));
  });
  Buffer scrub = NoiseLoop(2.0, n, false);
  synth::BandPass(scrub, 1200, 5000);
  for (long i = 0; i < frames; ++i) {
    const double p = kTau * phase[static_cast<size_t>(i)];
    const double am = 0.7 + 0.18 * Cycle(i, frames, 7) + 0.12 * Cycle(i, frames, 17, 1.0);
    const double tone = synth::FastSin(p) + 0.5 * synth::FastSin(2 * p + 0.3) + 0.3 * synth::FastSin(3 * p + 0.9) + 0.15 * synth::FastSin(4 * p);
    b.Ref(i) = static_cast<float>(am * (tone + 0.9 * scrub.At(i)));
  }
  synth::NormaliseRms(b, 0.2f, 0.9f);
  return b;
}

// Tyres ploughing grass: a soft rustle of many small tearing grains.
Buffer SkidGrass(uint64_t seed) {
  Noise n(seed);
  Buffer b = NoiseLoop(2.0, n, true);
  synth::BandPass(b, 200, 1500);
  for (float& v : b.data) v *= 0.6f;
  for (int k = 0; k < 600; ++k) {
    const double at = n.Uniform(0, 2.0f);
    const double len = n.Uniform(0.003f, 0.012f);
    const float g = 0.15f + 0.5f * n.Uniform(0, 1) * n.Uniform(0, 1);
    synth::NoiseBurst(b, n, at, len, 500, 3000, g, [len](double t) { return synth::Gate(t, len, len * 0.3); });
  }
  synth::Filter(b, engine::Biquad::LowPass(3000, 0.707, kRate));
  synth::NormaliseRms(b, 0.15f, 0.85f);
  return b;
}

// Tyres in sand and gravel: a dense crunch of short sharp grains over a low rumble.
Buffer SkidSand(uint64_t seed) {
  Noise n(seed);
  Buffer b = NoiseLoop(2.0, n, true);
  synth::Filter(b, engine::Biquad::LowPass(400, 0.707, kRate));
  for (float& v : b.data) v *= 1.5f;
  for (int k = 0; k < 1500; ++k) {
    const double at = n.Uniform(0, 2.0f);
    const double len = n.Uniform(0.0005f, 0.002f);
    const float g = 0.1f + 0.6f * n.Uniform(0, 1) * n.Uniform(0, 1) * n.Uniform(0, 1);
    synth::NoiseBurst(b, n, at, len, 1500, 9000, g, [len](double t) { return synth::AttackDecay(t, len * 0.1, len * 0.4); });
  }
  synth::NormaliseRms(b, 0.16f, 0.85f);
  return b;
}

// A bus's dual-tone electric horn: 350 and 440 Hz buzzing through a bell that lifts the partials
// near 2 kHz.
Buffer Horn() {
  Buffer b(kRate, 1, 1.0, true);
  const std::array<double, 2> tones{350, 440};
  // Everything here repeats every 0.1 s (both tones and the flutter are multiples of 10 Hz):
  // make one period and repeat it.
  const long period = kRate / 10;
  for (long i = 0; i < period; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (const double f : tones)
      for (int h = 1; h * f < 9000; ++h) {
        const double hf = h * f;
        const double bell = 1.0 + 2.5 * std::exp(-std::pow((hf - 2000.0) / 700.0, 2.0));
        v += std::pow(h, -0.9) * bell * synth::FastSin(kTau * hf * t + 0.7 * h);
      }
    b.Ref(i) = static_cast<float>(v * (1.0 + 0.03 * synth::FastSin(kTau * 20.0 * t)));
  }
  for (long i = period; i < b.frames(); ++i) b.Ref(i) = b.At(i % period);
  synth::NormaliseRms(b, 0.2f, 0.9f);
  return b;
}

// An emergency wail sweeping 650 - 1500 Hz every 4 s, rising slower than it falls.
Buffer Siren() {
  Buffer b(kRate, 1, 4.0, true);
  const long frames = b.frames();
  const auto phase = synth::LoopPhase(frames, kRate, [&](long i) {
    const double u = static_cast<double>(i) / frames;
    const double warped = u - 0.12 * synth::FastSin(kTau * u);
    return 650.0 + 850.0 * (0.5 - 0.5 * std::cos(kTau * warped));
  });
  for (long i = 0; i < frames; ++i) {
    const double p = kTau * phase[static_cast<size_t>(i)];
    b.Ref(i) = static_cast<float>(synth::FastSin(p) + 0.35 * synth::FastSin(2 * p) + 0.25 * synth::FastSin(3 * p) + 0.1 * synth::FastSin(5 * p));
  }
  synth::Filter(b, engine::Biquad::LowPass(6000, 0.707, kRate));
  synth::NormaliseRms(b, 0.2f, 0.9f);
  return b;
}

// Gas rushing through the nitrous jets: bright hiss with a resonance near 6 kHz and a flutter.
Buffer NitrousHiss(uint64_t seed) {
  Noise n(seed);
  Buffer b = NoiseLoop(2.0, n, false);
  synth::Filter(b, engine::Biquad::HighPass(1500, 0.707, kRate));
  Buffer ring = b;
  synth::BandPass(ring, 5000, 7200, 2.0);
  const long frames = b.frames();
  for (long i = 0; i < frames; ++i)
    b.Ref(i) = static_cast<float>((0.9 + 0.1 * Cycle(i, frames, 34)) * (b.At(i) + 1.5 * ring.At(i)));
  synth::NormaliseRms(b, 0.18f, 0.9f);
  return b;
}

// The turbo's whistle: a thin tone near 10.5 kHz and its half, over a narrow band of air noise.
Buffer TurboWhistle(uint64_t seed) {
  Noise n(seed);
  Buffer b(kRate, 1, 2.0, true);
  const long frames = b.frames();
  const auto phase = synth::LoopPhase(frames, kRate, [&](long i) { return 10500.0 * (1.0 + 0.003 * Cycle(i, frames, 4)); });
  Buffer air = NoiseLoop(2.0, n, false);
  synth::BandPass(air, 9500, 12000, 1.2);
  for (long i = 0; i < frames; ++i) {
    const double p = kTau * phase[static_cast<size_t>(i)];
    b.Ref(i) = static_cast<float>(synth::FastSin(p) + 0.5 * synth::FastSin(0.5 * p) + 0.35 * air.At(i));
  }
  synth::NormaliseRms(b, 0.15f, 0.85f);
  return b;
}

// The blow-off valve venting: a burst of air falling from 3.5 to 1.1 kHz, fluttering ("tsh-tu-tu")
// in the second variant.
Buffer BlowOff(int variant, uint64_t seed) {
  Noise n(seed);
  Buffer b(kRate, 1, 0.8, false);
  for (float& v : b.data) v = n.White();
  const long frames = b.frames();
  MovingBandPass(b, 1.5, [&](long i) {
    const double t = static_cast<double>(i) / kRate;
    return 1100.0 + 2400.0 * std::exp(-t / 0.18);
  });
  for (long i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double env = synth::AttackDecay(t, 0.005, 0.16);
    if (variant == 1) {
      const double flutter = 0.5 + 0.5 * std::cos(kTau * 26.0 * t);
      env *= 1.0 - 0.7 * flutter * std::exp(-t / 0.3);
    }
    b.Ref(i) *= static_cast<float>(env);
  }
  synth::FadeOut(b, 0.15);
  synth::Normalise(b, 0.85f);
  return b;
}

// A bus gearbox: the lever's clunk and clack, and the air shift's short hiss.
Buffer GearShift(int variant, uint64_t seed) {
  Noise n(seed);
  Buffer b(kRate, 1, 0.5, false);
  synth::Ring thump(variant == 0 ? 90 : 112, 0.05, kRate);
  for (long i = 0; i < b.frames(); ++i) b.Ref(i) += static_cast<float>(0.8 * thump.Next());
  synth::NoiseBurst(b, n, 0.0, 0.02, 1800, 4000, 0.9f, [](double t) { return synth::AttackDecay(t, 0.0005, 0.003); });
  const double clack = variant == 0 ? 0.055 : 0.07;
  synth::NoiseBurst(b, n, clack, 0.03, 1200, 3000, 0.7f, [](double t) { return synth::AttackDecay(t, 0.0005, 0.005); });
  synth::Ring body(variant == 0 ? 640 : 520, 0.02, kRate);
  for (long i = static_cast<long>(clack * kRate); i < b.frames(); ++i) b.Ref(i) += static_cast<float>(0.25 * body.Next());
  synth::NoiseBurst(b, n, 0.12, 0.25, 2000, 8000, 0.12f, [](double t) { return synth::Gate(t, 0.25, 0.04); });
  synth::FadeOut(b, 0.1);
  synth::Normalise(b, 0.8f);
  return b;
}

// A crash: the boom of the body, a crunch, ringing metal panels, and debris; the fourth variant
// also breaks glass.
Buffer Crash(int variant, uint64_t seed) {
  Noise n(seed);
  Buffer b(kRate, 1, 1.5, false);
  const long frames = b.frames();
  // boom: a falling low sine
  double ph = 0;
  for (long i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 40.0 + 35.0 * std::exp(-t / 0.07) + 6.0 * variant;
    ph += kTau * hz / kRate;
    b.Ref(i) += static_cast<float>(0.9 * synth::AttackDecay(t, 0.002, 0.12) * synth::FastSin(ph));
  }
  synth::NoiseBurst(b, n, 0.0, 0.4, 100, 6000, 0.8f, [](double t) { return synth::AttackDecay(t, 0.001, 0.06); });
  // metal panels: inharmonic modes ringing down, higher ones faster
  const std::array<double, 8> ratios{1.0, 1.61, 2.27, 2.94, 3.81, 4.72, 5.93, 7.38};
  const double base = 230.0 * (1.0 + 0.15 * variant);
  for (size_t k = 0; k < ratios.size(); ++k) {
    synth::Ring mode(base * ratios[k] * n.Uniform(0.95f, 1.05f), 0.5 / (1.0 + 0.4 * k), kRate, n.Uniform(0, 6.28f));
    const double g = 0.25 / (1.0 + 0.3 * k);
    const double strike = 0.002 * kRate;  // the panels start ringing as they are hit, not before
    for (long i = 0; i < frames; ++i) b.Ref(i) += static_cast<float>(g * synth::Smooth(i / strike) * mode.Next());
  }
  // debris
  const int grains = 20 + 6 * variant;
  for (int k = 0; k < grains; ++k) {
    const double at = 0.05 + 0.85 * std::pow(n.Uniform(0, 1), 1.6);
    const double len = n.Uniform(0.002f, 0.008f);
    synth::NoiseBurst(b, n, at, len, 800, 6000, static_cast<float>(0.5 * (1.0 - at)),
                      [len](double t) { return synth::AttackDecay(t, len * 0.1, len * 0.3); });
  }
  if (variant == 3) {
    for (int k = 0; k < 60; ++k) {
      const double at = 0.02 + 0.6 * std::pow(n.Uniform(0, 1), 1.3);
      synth::Ring ping(n.Uniform(3000, 9000), n.Uniform(0.02f, 0.06f), kRate);
      const float g = 0.2f * n.Uniform(0.3f, 1.0f);
      const long first = static_cast<long>(at * kRate);
      for (long i = 0; i < static_cast<long>(0.2 * kRate); ++i) b.Add(first + i, 0, static_cast<float>(g * ping.Next()));
    }
  }
  synth::FadeOut(b, 0.3);
  synth::Normalise(b, 0.9f);
  return b;
}

// The indicator relay: "tick" as the lamps come on, a duller "tock" half a second later as they
// go off.
Buffer IndicatorTick(uint64_t seed) {
  Noise n(seed);
  Buffer b(kRate, 1, 0.56, false);
  auto click = [&](double at, double hi, double lo, float gain) {
    synth::NoiseBurst(b, n, at, 0.006, 2000, 6000, 0.6f * gain, [](double t) { return synth::AttackDecay(t, 0.0002, 0.0008); });
    synth::Ring a(hi, 0.004, kRate), c(lo, 0.007, kRate);
    const long first = static_cast<long>(at * kRate);
    for (long i = 0; i < static_cast<long>(0.04 * kRate); ++i)
      b.Add(first + i, 0, static_cast<float>(gain * (0.5 * a.Next() + 0.4 * c.Next())));
  };
  click(0.0, 3200, 900, 1.0f);
  click(0.5, 2300, 700, 0.8f);
  synth::FadeOut(b, 0.01);
  synth::Normalise(b, 0.7f);
  return b;
}

// The highway around the bus: a low traffic rumble, tyre hiss, and three cars swelling past.
Buffer HighwayAmbience(uint64_t seed) {
  Noise n(seed);
  const double seconds = 6.0;
  Buffer rumble = NoiseLoop(seconds, n, true);
  synth::Filter(rumble, engine::Biquad::LowPass(500, 0.707, kRate));
  Buffer pass = NoiseLoop(seconds, n, true);
  synth::BandPass(pass, 300, 2500);
  Buffer hiss = NoiseLoop(seconds, n, false);
  synth::BandPass(hiss, 2000, 6000);
  const long frames = rumble.frames();
  Buffer b = Buffer::Frames(kRate, 1, frames, true);
  const std::array<double, 3> centres{0.15, 0.48, 0.8};
  for (long i = 0; i < frames; ++i) {
    const double u = static_cast<double>(i) / frames;
    double swell = 0;
    for (const double c : centres) {
      double d = std::fabs(u - c);
      d = std::min(d, 1.0 - d);  // on the loop's circle
      swell += std::exp(-std::pow(d / 0.05, 2.0));
    }
    b.Ref(i) = static_cast<float>(1.5 * rumble.At(i) + (0.2 + 0.9 * swell) * pass.At(i) + 0.15 * hiss.At(i));
  }
  synth::NormaliseRms(b, 0.12f, 0.8f);
  return b;
}

}  // namespace content::gen
