#pragma once
// Second-order low- and high-pass sections (the audio cookbook's resonant forms), used to bake a
// source's filters into the samples it plays. Cut-offs in Hz; Q is the resonance (0.707 is flat,
// 1 a gentle bump, 10 a sharp peak at the cut-off).
#include <vector>

namespace engine {

struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

  // Cut-offs are kept between 10 Hz and 0.45 x the sample rate; Q at least 0.1.
  static Biquad LowPass(double cutoffHz, double q, double sampleRate);
  static Biquad HighPass(double cutoffHz, double q, double sampleRate);
  // |H| at a frequency, for checks and documentation.
  double Magnitude(double hz, double sampleRate) const;
};

// Direct form I state of one channel.
struct BiquadState {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  float Process(const Biquad& f, float x) {
    const double y = f.b0 * x + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return static_cast<float>(y);
  }
};

// Filters interleaved samples in place, each channel on its own. With `periodic` the samples are
// one period of a loop: the filter first runs over the loop until its state repeats, so the
// filtered loop still joins without a click; otherwise it starts from rest.
void FilterInPlace(std::vector<float>& pcm, int channels, const Biquad& f, bool periodic);

}  // namespace engine
