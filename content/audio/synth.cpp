/*
 * Sizes sample buffers and reshapes them in place once they are written: filtering, levelling,
 * saturating, fading and removing DC. The buffer's loop flag steers Filter and RemoveDc, which
 * treat a loop as endless and a one-shot as starting from rest. New buffers hold at least one
 * frame, so wrapping by the frame count never divides by zero.
 */
#include "content/audio/synth.h"

#include <algorithm>

namespace content::synth {

Buffer::Buffer(int rate_, int channels_, double seconds, bool loop_)
    : rate(rate_), channels(channels_), loop(loop_),
      data(static_cast<size_t>(std::max(1L, std::lround(seconds * rate_))) * channels_, 0.0f) {}

Buffer Buffer::Frames(int rate, int channels, long frames, bool loop) {
  Buffer b(rate, channels, 0, loop);
  b.data.assign(static_cast<size_t>(std::max(1L, frames)) * channels, 0.0f);
  return b;
}

void Filter(Buffer& b, const engine::Biquad& f, int channel) {
  const long n = b.frames();
  for (int ch = 0; ch < b.channels; ++ch) {
    if (channel >= 0 && ch != channel) continue;
    engine::BiquadState s;
    if (b.loop) {
      // Runs the loop through the filter without writing until a whole pass leaves the state
      // almost unchanged, 16 passes at most; the pass that writes then starts from the state the
      // loop's end leaves behind.
      for (int pass = 0; pass < 16; ++pass) {
        const engine::BiquadState before = s;
        for (long i = 0; i < n; ++i) s.Process(f, b.At(i, ch));
        if (std::fabs(s.y1 - before.y1) + std::fabs(s.y2 - before.y2) < 1e-9) break;
      }
    }
    for (long i = 0; i < n; ++i) b.Ref(i, ch) = s.Process(f, b.At(i, ch));
  }
}

void BandPass(Buffer& b, double loHz, double hiHz, double q, int channel) {
  Filter(b, engine::Biquad::HighPass(loHz, q, b.rate), channel);
  Filter(b, engine::Biquad::LowPass(hiHz, q, b.rate), channel);
}

void Normalise(Buffer& b, float peak) {
  float m = 0;
  for (float v : b.data) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  const float k = peak / m;
  for (float& v : b.data) v *= k;
}

void NormaliseRms(Buffer& b, float rms, float peakLimit) {
  double s = 0;
  float m = 0;
  for (float v : b.data) {
    s += static_cast<double>(v) * v;
    m = std::max(m, std::fabs(v));
  }
  if (m <= 0) return;
  const double now = std::sqrt(s / static_cast<double>(b.data.size()));
  // The smaller gain wins: for an RMS of 0.1 raised to 0.2 with peak 0.8 and limit 0.9, min(2,
  // 1.125) gives 1.125.
  const float k = std::min(static_cast<float>(rms / now), peakLimit / m);
  for (float& v : b.data) v *= k;
}

void SoftClip(Buffer& b, float drive) {
  float m = 0;
  for (float v : b.data) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  // Dividing by the peak makes drive act alike at any level; Normalise then restores the peak that
  // tanh lowered.
  for (float& v : b.data) v = std::tanh(drive * v / m);
  Normalise(b, m);
}

void FadeOut(Buffer& b, double seconds) {
  const long n = b.frames();
  const long f = std::min(n, static_cast<long>(seconds * b.rate));
  for (long i = 0; i < f; ++i) {
    // Index i counts back from the last frame, where the gain is exactly 0.
    const double g = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / f);
    for (int c = 0; c < b.channels; ++c) b.Ref(n - 1 - i, c) *= static_cast<float>(g);
  }
}

void RemoveDc(Buffer& b) {
  const long n = b.frames();
  if (n == 0) return;
  for (int c = 0; c < b.channels; ++c) {
    if (b.loop) {
      double sum = 0;
      for (long i = 0; i < n; ++i) sum += b.At(i, c);
      const float mean = static_cast<float>(sum / static_cast<double>(n));
      for (long i = 0; i < n; ++i) b.Ref(i, c) -= mean;
    } else {
      // y[i] = x[i] - x[i-1] + R y[i-1], R = e^(-2 pi 10 Hz / rate).
      const double r = std::exp(-kTau * 10.0 / b.rate);
      double x1 = 0, y1 = 0;
      for (long i = 0; i < n; ++i) {
        const double x = b.At(i, c);
        y1 = x - x1 + r * y1;
        x1 = x;
        b.Ref(i, c) = static_cast<float>(y1);
      }
    }
  }
}

}  // namespace content::synth
