// Engines. A diesel bus engine is heard mostly as its exhaust: a train of pressure pulses, one per
// cylinder firing (six per two crank turns), each ringing the pipe and body resonances, with the
// diesel's combustion knock ("clatter") on top and turbulent roar under load. Cylinders differ a
// little in strength in firing order, which puts the engine's lumpy half-orders between the firing
// harmonics. A slow periodic wobble of the crank speed keeps the loop alive without any random
// timing, and everything is periodic over the loop so it joins without a click at any pitch.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/audio/generators.h"

namespace content::gen {

using synth::Buffer;
using synth::kRate;
using synth::kTau;
using synth::Noise;

namespace {

struct Resonance {
  double hz, decay, gain;
};

struct EngineModel {
  int cylinders = 6;
  double thumpTau = 0.0011;  // s: the pressure pulse's rise; shorter is brighter
  std::array<Resonance, 4> resonances{{{95, 0.025, 0.55}, {215, 0.014, 0.45}, {470, 0.008, 0.40}, {940, 0.005, 0.30}}};
  double clatter = 0.25;     // combustion knock, 1.2-4.5 kHz
  double roar = 0.08;        // turbulent intake and exhaust noise
  double whine = 0.012;      // timing gears, 48 x the cycle rate
  double turbo = 0.0;        // turbo whine
  double turboHz = 2600;
  // Firing order 1-5-3-6-2-4: each cylinder's strength, and how early or late it fires as a
  // fraction of the firing interval, in the order they fire. Worn injectors and uneven
  // compression make a real engine just this lumpy.
  std::array<double, 6> cylinderGain{{1.00, 0.91, 0.98, 0.90, 1.06, 0.94}};
  std::array<double, 6> cylinderTiming{{0.0, 0.008, -0.005, 0.010, -0.006, 0.003}};
};

// Cycle phase (1 per two crank turns) at every sample, from a crank speed that may change.
std::vector<double> CyclePhase(long frames, int rate, double (*rpmAt)(double, const void*), const void* ctx) {
  std::vector<double> phase(static_cast<size_t>(frames) + 1, 0.0);
  double p = 0;
  for (long i = 0; i < frames; ++i) {
    phase[static_cast<size_t>(i)] = p;
    p += rpmAt(static_cast<double>(i) / rate, ctx) / 120.0 / rate;
  }
  phase[static_cast<size_t>(frames)] = p;
  return phase;
}

struct Firing {
  double time;  // s
  int cylinder;
};

// Where the phase crosses each firing (cylinders per cycle, each early or late by its timing), to
// a fraction of a sample.
std::vector<Firing> Firings(const std::vector<double>& phase, int rate, int cylinders, const std::array<double, 6>& timing) {
  std::vector<Firing> out;
  const double last = phase.back();
  long k = 0;
  for (size_t i = 0; i + 1 < phase.size(); ++i) {
    for (;;) {
      const double target = (static_cast<double>(k) + 0.25 + timing[static_cast<size_t>(k % cylinders) % timing.size()]) / cylinders;
      if (target >= last || target >= phase[i + 1]) break;
      if (target >= phase[i]) {
        const double f = (target - phase[i]) / (phase[i + 1] - phase[i]);
        out.push_back({(static_cast<double>(i) + f) / rate, static_cast<int>(k % cylinders)});
      }
      ++k;
    }
  }
  return out;
}

// One cylinder firing at `t` seconds with strength `gain` (0 .. ~1).
void Fire(Buffer& b, const EngineModel& m, double t, double gain, double load, Noise& noise) {
  const long first = static_cast<long>(std::ceil(t * b.rate));
  const double tau = m.thumpTau;
  const long span = static_cast<long>(0.06 * b.rate);
  std::array<synth::Ring, 4> rings{
      synth::Ring(m.resonances[0].hz, m.resonances[0].decay, b.rate), synth::Ring(m.resonances[1].hz, m.resonances[1].decay, b.rate),
      synth::Ring(m.resonances[2].hz, m.resonances[2].decay, b.rate), synth::Ring(m.resonances[3].hz, m.resonances[3].decay, b.rate)};
  // Start each ring where it would be at the first sample, so the firing sits off the sample grid.
  const double lead = first / static_cast<double>(b.rate) - t;
  for (size_t r = 0; r < rings.size(); ++r) {
    const double w = kTau * m.resonances[r].hz * lead;
    const double a = std::exp(-lead / m.resonances[r].decay);
    rings[r].re = a * std::cos(w);
    rings[r].im = a * synth::FastSin(w);
  }
  for (long i = 0; i < span; ++i) {
    const double tt = lead + static_cast<double>(i) / b.rate;
    const double x = tt / tau;
    // A zero-mean pressure pulse: (1 - x) e^-x rises sharply and pays back its overshoot.
    double v = (1.0 - x) * std::exp(-x) * 0.9;
    for (size_t r = 0; r < rings.size(); ++r) v += m.resonances[r].gain * (0.35 + 0.65 * load) * rings[r].Next();
    b.Add(first + i, 0, static_cast<float>(gain * v));
  }
  const double knock = m.clatter * gain;
  if (knock > 0)
    synth::NoiseBurst(b, noise, t + 0.0006, 0.006, 1200, 4500, static_cast<float>(knock),
                      [](double u) { return synth::AttackDecay(u, 0.0003, 0.0012); });
}

// Continuous parts that follow the crank: turbulent roar gated by the firings, gear whine, turbo.
void Continuous(Buffer& b, const EngineModel& m, const std::vector<double>& phase, double load, Noise& noise) {
  const long n = b.frames();
  Buffer roar = Buffer::Frames(b.rate, 1, n, b.loop);
  for (long i = 0; i < n; ++i) roar.Ref(i) = noise.Pink();
  synth::BandPass(roar, 180, 1800);
  for (long i = 0; i < n; ++i) {
    const double p = phase[static_cast<size_t>(i)];
    const double firingPhase = p * m.cylinders;
    const double gate = 0.35 + 0.65 * std::pow(0.5 + 0.5 * std::cos(kTau * firingPhase), 3.0);
    double v = m.roar * load * gate * roar.At(i);
    v += m.whine * synth::FastSin(kTau * 48.0 * p);
    b.Ref(i) += static_cast<float>(v);
  }
  if (m.turbo > 0) {
    const double hz = b.loop ? synth::LoopFrequency(m.turboHz, b.seconds()) : m.turboHz;
    for (long i = 0; i < n; ++i) b.Ref(i) += static_cast<float>(m.turbo * load * synth::FastSin(kTau * hz * i / b.rate));
  }
}

struct Wobble {
  double rpm, seconds;
};
// Crank speed with a small slow wobble: +-0.4 % once per loop and +-0.2 % three times per loop.
double WobbleRpm(double t, const void* ctx) {
  const auto& w = *static_cast<const Wobble*>(ctx);
  return w.rpm * (1.0 + 0.004 * synth::FastSin(kTau * t / w.seconds) + 0.002 * synth::FastSin(kTau * 3.0 * t / w.seconds + 1.3));
}

Buffer EngineLoop(const EngineModel& model, double rpm, double load, double seconds, uint64_t seed) {
  // A whole number of engine cycles, so the firing pattern repeats exactly.
  const double cycleHz = rpm / 120.0;
  const double cycles = std::max(4.0, std::round(seconds * cycleHz));
  const long frames = std::lround(cycles / cycleHz * kRate);
  Buffer b = Buffer::Frames(kRate, 1, frames, true);
  const Wobble w{rpm, static_cast<double>(frames) / kRate};
  std::vector<double> phase = CyclePhase(frames, kRate, WobbleRpm, &w);
  const double scale = cycles / phase.back();  // land exactly on the whole number of cycles
  for (double& p : phase) p *= scale;
  Noise noise(seed);
  for (const Firing& f : Firings(phase, kRate, model.cylinders, model.cylinderTiming))
    Fire(b, model, f.time, model.cylinderGain[static_cast<size_t>(f.cylinder) % model.cylinderGain.size()], load, noise);
  Continuous(b, model, phase, load, noise);
  synth::Filter(b, engine::Biquad::HighPass(25, 0.707, kRate));
  synth::Filter(b, engine::Biquad::LowPass(9000, 0.707, kRate));
  return b;
}

EngineModel Diesel(double rpm, double load) {
  EngineModel m;
  // Coasting fires softly and darkly; the knock stands out more, the roar falls away.
  m.thumpTau = 0.0009 + 0.0008 * (1.0 - load);
  m.clatter = 0.45 + 0.35 * (1.0 - load);
  m.roar = 0.10;
  m.turbo = rpm > 1000 ? 0.012 * (rpm - 1000) / 600.0 : 0.0;
  m.turboHz = 2100 + rpm * 0.4;
  return m;
}

}  // namespace

Buffer DieselLoop(double rpm, double load, double seconds, uint64_t seed) {
  Buffer b = EngineLoop(Diesel(rpm, load), rpm, load, seconds, seed);
  if (load < 0.5) synth::Filter(b, engine::Biquad::LowPass(2400, 0.707, kRate));
  synth::NormaliseRms(b, static_cast<float>(0.13 + 0.08 * load), 0.92f);
  return b;
}

Buffer TrafficEngine(uint64_t seed) {
  EngineModel m;
  m.cylinders = 4;
  m.thumpTau = 0.0006;
  m.resonances = {{{130, 0.018, 0.45}, {320, 0.010, 0.30}, {760, 0.006, 0.18}, {1500, 0.004, 0.08}}};
  m.clatter = 0.03;
  m.roar = 0.06;
  m.whine = 0.006;
  m.cylinderGain = {{1.0, 0.95, 1.02, 0.97, 1.0, 1.0}};
  m.cylinderTiming = {{0.0, 0.01, -0.01, 0.005, 0.0, 0.0}};
  Buffer b = EngineLoop(m, 1600, 0.7, 2.0, seed);
  synth::Filter(b, engine::Biquad::LowPass(3500, 0.707, kRate));
  // Quieter than a bus layer: a dozen of these sound at once, each at two fifths or more however
  // far away (the traffic's 2 / 5 m roll-off), and together they must sit under the bus's engine.
  synth::NormaliseRms(b, 0.08f, 0.9f);
  return b;
}

Buffer MotorbikeEngine(uint64_t seed) {
  // A sport bike's parallel twin at 3000 rpm: two firings a cycle, a short bright exhaust, much
  // intake roar and hardly any knock. It is pitched up to twice that as the bike pulls through a
  // gear.
  EngineModel m;
  m.cylinders = 2;
  m.thumpTau = 0.0005;
  m.resonances = {{{170, 0.014, 0.55}, {430, 0.008, 0.38}, {980, 0.005, 0.24}, {2100, 0.003, 0.1}}};
  m.clatter = 0.04;
  m.roar = 0.14;
  m.whine = 0.008;
  m.cylinderGain = {{1.0, 0.93, 1.0, 1.0, 1.0, 1.0}};
  m.cylinderTiming = {{0.0, 0.012, 0.0, 0.0, 0.0, 0.0}};
  Buffer b = EngineLoop(m, 3000, 0.9, 2.0, seed);
  synth::Filter(b, engine::Biquad::LowPass(6000, 0.707, kRate));
  synth::NormaliseRms(b, 0.17f, 0.9f);
  return b;
}

namespace {
// 0 - 0.85 s: starter cranking at ~190 rpm; then the engine catches, flares to ~850 rpm and
// settles at its 600 rpm idle.
double StartRpm(double t, const void*) {
  if (t < 0.85) return 190.0 + 15.0 * synth::FastSin(kTau * 1.7 * t);
  const double u = t - 0.85;
  const double flare = 850.0 - 660.0 * std::exp(-u / 0.09);  // fast run-up
  const double settle = 600.0 + 250.0 * std::exp(-u / 0.35);
  return std::min(flare, settle);
}
}  // namespace

Buffer EngineStart(uint64_t seed) {
  const double length = 2.4;
  Buffer b(kRate, 1, length, false);
  const std::vector<double> phase = CyclePhase(b.frames(), kRate, StartRpm, nullptr);
  Noise noise(seed);
  EngineModel m = Diesel(600, 0.6);
  // Cranking: every compression slows the starter; no combustion until it catches.
  for (const Firing& f : Firings(phase, kRate, 6, m.cylinderTiming)) {
    if (f.time < 0.85) {
      // a compression thump, dull
      const long first = static_cast<long>(std::ceil(f.time * kRate));
      synth::Ring ring(70, 0.03, kRate);
      for (long i = 0; i < static_cast<long>(0.08 * kRate); ++i) b.Add(first + i, 0, static_cast<float>(0.25 * ring.Next()));
    } else {
      const double u = f.time - 0.85;
      const double strength = std::min(1.0, 0.45 + u * 2.5) * m.cylinderGain[static_cast<size_t>(f.cylinder)];
      Fire(b, m, f.time, strength, u < 0.4 ? 1.0 : 0.6, noise);
    }
  }
  // The starter motor: a geared whine whose pitch sags at each compression.
  synth::Saw saw;
  const long crankEnd = static_cast<long>(0.95 * kRate);
  for (long i = 0; i < crankEnd; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double sag = 0.5 + 0.5 * std::cos(kTau * phase[static_cast<size_t>(i)] * 6.0);
    const double hz = 310.0 * (1.0 - 0.06 * sag);
    const double env = synth::Gate(t, 0.95, 0.04) * (0.6 + 0.4 * sag);
    b.Ref(i) += static_cast<float>(0.10 * env * (saw.Next(hz, kRate) + 0.5 * synth::FastSin(kTau * 2.0 * hz * t)));
  }
  synth::Filter(b, engine::Biquad::HighPass(25, 0.707, kRate));
  synth::Filter(b, engine::Biquad::LowPass(7000, 0.707, kRate));
  synth::FadeOut(b, 0.35);
  synth::Normalise(b, 0.85f);
  return b;
}

Buffer Backfire(int variant, uint64_t seed) {
  Buffer b(kRate, 1, 0.35, false);
  Noise noise(seed);
  const double bang = variant == 0 ? 1.0 : 0.8;
  synth::NoiseBurst(b, noise, 0.0, 0.05, 60, 6000, static_cast<float>(bang),
                    [](double t) { return synth::AttackDecay(t, 0.0005, 0.006); });
  synth::Ring thump(variant == 0 ? 85 : 110, 0.045, kRate);
  for (long i = 0; i < b.frames(); ++i) b.Ref(i) += static_cast<float>(0.7 * bang * thump.Next());
  // a couple of smaller pops after the first, the second variant rattles more
  const int pops = variant == 0 ? 2 : 4;
  for (int k = 0; k < pops; ++k) {
    const double at = 0.03 + 0.035 * k + noise.Uniform(0, 0.01);
    synth::NoiseBurst(b, noise, at, 0.02, 300, 5000, static_cast<float>(0.35 / (k + 1)),
                      [](double t) { return synth::AttackDecay(t, 0.0003, 0.003); });
  }
  synth::FadeOut(b, 0.1);
  synth::Normalise(b, 0.9f);
  return b;
}

}  // namespace content::gen
