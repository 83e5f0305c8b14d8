/*
 * Designs second-order filters and runs them over interleaved samples. LowPass and HighPass share
 * Prepare for the bounded angle and alpha, then Normalise scales the result so that
 * BiquadState::Process needs no a0. FilterInPlace keeps a separate state for each channel.
 */
#include "engine/audio/biquad.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace engine {

namespace {
struct Design {
  double cosw, alpha;
};
Design Prepare(double cutoffHz, double q, double sampleRate) {
  // At 44100 Hz the upper bound is 19845 Hz. Staying between zero and half the rate keeps the
  // sine, and so alpha, positive.
  const double fc = std::clamp(cutoffHz, 10.0, 0.45 * sampleRate);
  const double w = 2.0 * std::numbers::pi * fc / sampleRate;
  return {std::cos(w), std::sin(w) / (2.0 * std::max(q, 0.1))};
}
Biquad Normalise(double b0, double b1, double b2, double a0, double a1, double a2) {
  return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}
}  // namespace

Biquad Biquad::LowPass(double cutoffHz, double q, double sampleRate) {
  const Design d = Prepare(cutoffHz, q, sampleRate);
  const double b1 = 1.0 - d.cosw;
  return Normalise(b1 / 2, b1, b1 / 2, 1 + d.alpha, -2 * d.cosw, 1 - d.alpha);
}

Biquad Biquad::HighPass(double cutoffHz, double q, double sampleRate) {
  const Design d = Prepare(cutoffHz, q, sampleRate);
  // At 0 Hz the numerator is b1/2 - b1 + b1/2 = 0, so a constant offset is removed.
  const double b1 = 1.0 + d.cosw;
  return Normalise(b1 / 2, -b1, b1 / 2, 1 + d.alpha, -2 * d.cosw, 1 - d.alpha);
}

double Biquad::Magnitude(double hz, double sampleRate) const {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * hz / sampleRate);
  const std::complex<double> z2 = z1 * z1;
  return std::abs((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2));
}

void FilterInPlace(std::vector<float>& pcm, int channels, const Biquad& f, bool periodic) {
  if (channels <= 0) return;
  const size_t frames = pcm.size() / static_cast<size_t>(channels);
  for (int ch = 0; ch < channels; ++ch) {
    BiquadState s;
    if (periodic && frames > 0) {
      // Settle into the loop's steady state: repeat until one pass ends where the last one did.
      for (int pass = 0; pass < 16; ++pass) {
        const BiquadState before = s;
        // Output is discarded here: the samples must stay unfiltered until the settled state is
        // ready for the writing pass below.
        for (size_t i = 0; i < frames; ++i) s.Process(f, pcm[i * channels + ch]);
        const double change = std::fabs(s.y1 - before.y1) + std::fabs(s.y2 - before.y2);
        if (change < 1e-9) break;
      }
    }
    for (size_t i = 0; i < frames; ++i) {
      float& x = pcm[i * channels + ch];
      x = s.Process(f, x);
    }
  }
}

}  // namespace engine
