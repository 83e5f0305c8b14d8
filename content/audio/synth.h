#pragma once
// The little synthesiser every procedural sound is made with: a sample buffer that can wrap
// round (so a loop is periodic by construction: whatever rings past its end sounds at its start),
// seeded noise, band-limited oscillators, envelopes and filters. Frequencies in Hz, times in
// seconds, amplitudes linear.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/audio/biquad.h"
#include "engine/core/random.h"

namespace content::synth {

inline constexpr double kTau = 2.0 * std::numbers::pi;
// The sample rate of the engines and effects, Hz (the music is made at its own, lower one).
inline constexpr int kRate = 44100;

// Interleaved samples at a rate. With `loop` set every write wraps round the end.
struct Buffer {
  int rate = kRate;
  int channels = 1;
  bool loop = false;
  std::vector<float> data;

  Buffer(int rate_, int channels_, double seconds, bool loop_);
  // Exactly `frames` long.
  static Buffer Frames(int rate, int channels, long frames, bool loop);

  long frames() const { return static_cast<long>(data.size()) / channels; }
  double seconds() const { return static_cast<double>(frames()) / rate; }
  // Adds to one channel (or to every channel with ch = -1) at a frame; out-of-range frames of a
  // one-shot are dropped, those of a loop wrap.
  void Add(long frame, int ch, float v) {
    const long n = frames();
    if (loop) {
      frame %= n;
      if (frame < 0) frame += n;
    } else if (frame < 0 || frame >= n) {
      return;
    }
    if (ch < 0) {
      for (int c = 0; c < channels; ++c) data[static_cast<size_t>(frame) * channels + c] += v;
    } else {
      data[static_cast<size_t>(frame) * channels + ch] += v;
    }
  }
  // Constant-power pan gains (-1 left .. 1 right), unity in the middle.
  static void PanGains(float pan, float& left, float& right) {
    const double a = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
    left = static_cast<float>(std::cos(a) * std::numbers::sqrt2);
    right = static_cast<float>(std::sin(a) * std::numbers::sqrt2);
  }
  // Adds with a pan on a stereo buffer (all to the one channel of a mono one).
  void AddPanned(long frame, float v, float pan) {
    if (channels == 1) return Add(frame, 0, v);
    float l, r;
    PanGains(pan, l, r);
    Add(frame, 0, v * l);
    Add(frame, 1, v * r);
  }
  // Adds `count` samples of voice(t) from `at` seconds, t counted from `at` (so a voice starts off
  // the sample grid exactly where it should), panned.
  template <class Voice>
  void Render(double at, double length, float pan, Voice voice) {
    const long n = frames();
    long first = static_cast<long>(std::ceil(at * rate));
    const long count = static_cast<long>(length * rate);
    float l = 1, r = 1;
    if (channels == 2) PanGains(pan, l, r);
    long f = first;
    if (loop) {
      f %= n;
      if (f < 0) f += n;
    }
    for (long i = 0; i < count; ++i, ++f) {
      if (f >= n) {
        if (!loop) return;
        f -= n;
      }
      const float v = static_cast<float>(voice(static_cast<double>(first + i) / rate - at));
      if (f < 0) continue;
      if (channels == 2) {
        data[static_cast<size_t>(f) * 2] += v * l;
        data[static_cast<size_t>(f) * 2 + 1] += v * r;
      } else {
        data[static_cast<size_t>(f)] += v;
      }
    }
  }
  float At(long frame, int ch = 0) const { return data[static_cast<size_t>(frame) * channels + ch]; }
  float& Ref(long frame, int ch = 0) { return data[static_cast<size_t>(frame) * channels + ch]; }
};

// sin(x) to about 4e-6 (-108 dB), several times quicker than the library's: synthesis calls it
// millions of times at start-up.
inline double FastSin(double x) {
  x -= kTau * std::floor(x / kTau + 0.5);
  constexpr double half = std::numbers::pi / 2;
  if (x > half) {
    x = std::numbers::pi - x;
  } else if (x < -half) {
    x = -std::numbers::pi - x;
  }
  const double x2 = x * x;
  return x * (1 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880)))));
}

// Seeded uniform and Gaussian-ish noise.
class Noise {
 public:
  explicit Noise(uint64_t seed) : r_(seed) {}
  float White() { return 2.0f * r_.value() - 1.0f; }
  float Uniform(float lo, float hi) { return r_.Range(lo, hi); }
  int Int(int lo, int hiExclusive) { return r_.Range(lo, hiExclusive); }
  // Paul Kellet's economy pink filter over white noise.
  float Pink() {
    const float w = White();
    b0_ = 0.99765f * b0_ + w * 0.0990460f;
    b1_ = 0.96300f * b1_ + w * 0.2965164f;
    b2_ = 0.57000f * b2_ + w * 1.0526913f;
    return (b0_ + b1_ + b2_ + w * 0.1848f) * 0.2f;
  }

 private:
  engine::RandomSource r_;
  float b0_ = 0, b1_ = 0, b2_ = 0;
};

// A frequency nudged so a whole number of cycles fits in a loop of `seconds`.
inline double LoopFrequency(double hz, double seconds) { return std::max(1.0, std::round(hz * seconds)) / seconds; }

// 0 to 1 over u in [0, 1] with zero slope at both ends (smoothstep): edges of envelopes.
inline double Smooth(double u) {
  u = std::clamp(u, 0.0, 1.0);
  return u * u * (3.0 - 2.0 * u);
}

// Smooth attack-decay envelope: an S-shaped rise over `attack`, exponential fall with time
// constant `decay` after it. t in seconds from the start.
inline double AttackDecay(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return Smooth(t / attack);
  return std::exp(-(t - attack) / decay);
}

// The same envelope sample by sample, with no exponential per sample: call Next() once per sample
// from t = 0.
struct AttackDecayEnv {
  double attack;
  long attackSamples, i = 0;
  double v = 1, k;
  AttackDecayEnv(double attack_, double decay, int rate)
      : attack(attack_), attackSamples(static_cast<long>(attack_ * rate)), k(std::exp(-1.0 / (decay * rate))) {}
  double Next() {
    if (i < attackSamples) return Smooth(static_cast<double>(i++) / static_cast<double>(attackSamples));
    const double out = v;
    v *= k;
    return out;
  }
};
// e^(-t / tau), sample by sample.
struct Decay {
  double v = 1, k;
  Decay(double tau, int rate) : k(std::exp(-1.0 / (tau * rate))) {}
  double Next() {
    const double out = v;
    v *= k;
    return out;
  }
};

// Gate: rises over `edge`, holds, falls over `edge` by `length` (S-shaped edges).
inline double Gate(double t, double length, double edge) {
  if (t < 0 || t > length) return 0;
  if (t < edge) return Smooth(t / edge);
  if (t > length - edge) return Smooth((length - t) / edge);
  return 1;
}

// PolyBLEP: removes the step of a naive saw or pulse so it does not alias.
inline double PolyBlep(double phase, double inc) {
  if (phase < inc) {
    const double t = phase / inc;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - inc) {
    const double t = (phase - 1.0) / inc;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Band-limited saw and pulse oscillators (phase in cycles, 0 .. 1).
struct Saw {
  double phase = 0;
  double Next(double hz, int rate) {
    const double inc = hz / rate;
    const double v = 2.0 * phase - 1.0 - PolyBlep(phase, inc);
    phase += inc;
    phase -= std::floor(phase);
    return v;
  }
};
// The pulse is zero-mean: a plain +1/-1 wave of duty d averages 2d - 1 (-0.3 at 0.35), a DC
// term that a low-pass passes whole and that would sit under the whole mix.
struct Pulse {
  double phase = 0;
  double Next(double hz, int rate, double duty) {
    const double inc = hz / rate;
    double v = (phase < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0);
    v += PolyBlep(phase, inc);
    double shifted = phase - duty;
    shifted -= std::floor(shifted);
    v -= PolyBlep(shifted, inc);
    phase += inc;
    phase -= std::floor(phase);
    return v;
  }
};

// A damped sinusoid run by rotation: one complex multiply a sample.
struct Ring {
  double re = 0, im = 0, cr = 1, ci = 0;
  Ring(double hz, double decaySeconds, int rate, double startPhase = 0) {
    const double r = std::exp(-1.0 / (decaySeconds * rate));
    const double w = kTau * hz / rate;
    cr = r * std::cos(w);
    ci = r * std::sin(w);
    re = std::cos(startPhase);
    im = std::sin(startPhase);
  }
  double Next() {
    const double v = im;
    const double nr = re * cr - im * ci;
    im = re * ci + im * cr;
    re = nr;
    return v;
  }
};

// A state-variable filter whose cut-off may move every sample (Zavalishin's trapezoidal form,
// stable up to near the Nyquist frequency). Band() and Low() of the last input. The coefficients
// are recomputed only when the cut-off moved by more than 0.3 %, so sweeps stay cheap.
struct Svf {
  double ic1 = 0, ic2 = 0, band = 0, low = 0;
  void Process(double x, double hz, double q, int rate) {
    if (std::fabs(hz - hz_) > 0.003 * hz || q != q_) {
      hz_ = hz;
      q_ = q;
      const double g = std::tan(std::numbers::pi * std::min(hz, 0.45 * rate) / rate);
      k_ = 1.0 / q;
      a1_ = 1.0 / (1.0 + g * (g + k_));
      a2_ = g * a1_;
      a3_ = g * a2_;
    }
    const double v3 = x - ic2;
    const double v1 = a1_ * ic1 + a2_ * v3;
    const double v2 = ic2 + a2_ * ic1 + a3_ * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    band = v1;
    low = v2;
  }

 private:
  double hz_ = -1, q_ = -1, k_ = 1, a1_ = 1, a2_ = 0, a3_ = 0;
};

// Phase in cycles at every sample of a loop (frames + 1 values) for a frequency that changes
// with the sample index, scaled so the loop holds a whole number of cycles: an FM tone built on
// it joins. Modulations inside hzAt must themselves repeat over the loop.
template <class Hz>
std::vector<double> LoopPhase(long frames, int rate, Hz hzAt) {
  std::vector<double> phase(static_cast<size_t>(frames) + 1, 0.0);
  double p = 0;
  for (long i = 0; i < frames; ++i) {
    phase[static_cast<size_t>(i)] = p;
    p += hzAt(i) / rate;
  }
  const double whole = std::max(1.0, std::round(p));
  for (double& v : phase) v *= whole / p;
  phase[static_cast<size_t>(frames)] = whole;
  return phase;
}

// Runs a biquad over a buffer channel; on a loop buffer it first settles into the loop's steady
// state, so the filtered loop still joins.
void Filter(Buffer& b, const engine::Biquad& f, int channel = -1);
// A band-pass made of a high-pass and a low-pass.
void BandPass(Buffer& b, double loHz, double hiHz, double q = 0.707, int channel = -1);

// Peak-normalises to `peak` (and, on request, limits RMS to `rms` first).
void Normalise(Buffer& b, float peak);
void NormaliseRms(Buffer& b, float rms, float peakLimit);
// Memoryless soft saturation, then the same peak as before.
void SoftClip(Buffer& b, float drive);
// Fades a one-shot's last `seconds` to silence so it never ends on a step.
void FadeOut(Buffer& b, double seconds);
// Takes any DC offset out, the last step of every sound: a loop loses its mean (a constant, so
// it still joins); a one-shot goes through a 10 Hz DC blocker from rest (it still starts from
// silence, and its bass, 30 Hz and up, keeps all but a few per cent).
void RemoveDc(Buffer& b);

// Adds a noise burst shaped by `envelope(t)` starting at `start` seconds, band-passed by a
// biquad pair from rest.
template <class Env>
void NoiseBurst(Buffer& b, Noise& n, double start, double length, double loHz, double hiHz, float gain, Env envelope,
                float pan = 0) {
  const auto hp = engine::Biquad::HighPass(loHz, 0.707, b.rate);
  const auto lp = engine::Biquad::LowPass(hiHz, 0.707, b.rate);
  engine::BiquadState s1, s2;
  b.Render(start, length, pan, [&](double t) { return gain * envelope(t) * s2.Process(lp, s1.Process(hp, n.White())); });
}

}  // namespace content::synth
