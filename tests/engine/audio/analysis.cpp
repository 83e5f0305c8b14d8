/*
 * Turns rendered samples into numbers that a test can compare with a limit. Stereo is first
 * reduced to one channel, which then goes either straight into the level, tone and seam measures
 * or through the windowed transform into a power spectrum. The band and pitch functions work on
 * that spectrum and recover the width of a bin from its size, so they need the sample rate of the
 * sound it was made from. Nothing is kept between calls.
 */
#include "tests/engine/audio/analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lraudio {

namespace {
// Transforms in place and without scaling. The length must be a power of two, since the blocks
// double from 2 up to n.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // Puts the input into bit-reversed order. j counts up with its carry running down from the top
  // bit, so for n = 8 index 1 pairs with 4 and 3 with 6. Swapping only when i < j keeps a pair
  // from being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double ang = -2 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> wl(std::cos(ang), std::sin(ang));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= wl;
      }
    }
  }
}

// Takes its own copy because nth_element reorders the values. The rank is cut to a whole index and
// held inside the list: q = 0.5 of five values picks index 2, the middle one.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}
}  // namespace

std::vector<float> Channel(const std::vector<float>& stereo, int channel) {
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = channel < 0 ? 0.5f * (stereo[2 * i] + stereo[2 * i + 1]) : stereo[2 * i + static_cast<size_t>(channel)];
  return out;
}

double Rms(const std::vector<float>& mono, size_t from, size_t to) {
  to = std::min(to, mono.size());
  if (to <= from) return 0;
  double s = 0;
  for (size_t i = from; i < to; ++i) s += static_cast<double>(mono[i]) * mono[i];
  return std::sqrt(s / static_cast<double>(to - from));
}

double Peak(const std::vector<float>& mono) {
  double p = 0;
  for (float v : mono) p = std::max(p, static_cast<double>(std::fabs(v)));
  return p;
}

// Blocks overlap by half, and a tail too short for a whole block is left out: 10240 samples with n
// = 4096 give four blocks. A signal shorter than n gives all zeros.
std::vector<double> PowerSpectrum(const std::vector<float>& mono, int n) {
  std::vector<double> power(static_cast<size_t>(n) / 2 + 1, 0.0);
  std::vector<std::complex<double>> buf(static_cast<size_t>(n));
  int blocks = 0;
  for (size_t at = 0; at + static_cast<size_t>(n) <= mono.size(); at += static_cast<size_t>(n) / 2) {
    for (int i = 0; i < n; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n);
      buf[static_cast<size_t>(i)] = mono[at + static_cast<size_t>(i)] * w;
    }
    Fft(buf);
    for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(buf[k]);
    ++blocks;
  }
  if (blocks > 0)
    for (double& p : power) p /= blocks;
  return power;
}

double BandPower(const std::vector<double>& spectrum, double rate, double loHz, double hiHz) {
  // The spectrum holds n/2 + 1 bins, so this equals rate / n: 2049 bins at 44100 Hz are about
  // 10.77 Hz each.
  const double binHz = rate / (2.0 * static_cast<double>(spectrum.size() - 1));
  double s = 0;
  for (size_t k = 0; k < spectrum.size(); ++k) {
    const double f = static_cast<double>(k) * binHz;
    // The upper limit is left out, so two bands that share a limit do not both count the bin on
    // it.
    if (f >= loHz && f < hiHz) s += spectrum[k];
  }
  return s;
}

double PeakFrequency(const std::vector<double>& spectrum, double rate, double loHz, double hiHz) {
  const double binHz = rate / (2.0 * static_cast<double>(spectrum.size() - 1));
  size_t best = 0;
  // The first and last bins are skipped because the parabola needs a neighbour on each side; that
  // also frees best = 0 to mean that nothing was found.
  for (size_t k = 1; k + 1 < spectrum.size(); ++k) {
    const double f = static_cast<double>(k) * binHz;
    if (f < loHz || f > hiHz) continue;
    if (best == 0 || spectrum[k] > spectrum[best]) best = k;
  }
  if (best == 0) return 0;
  const double a = std::log(spectrum[best - 1] + 1e-30), b = std::log(spectrum[best] + 1e-30),
               c = std::log(spectrum[best + 1] + 1e-30);
  const double d = a - 2 * b + c;
  // The top of the parabola through the three logs: 0, 2 and 1 give a shift of about 0.17 bins
  // towards the larger neighbour. The clamp matters at the edge of the band, where a neighbour
  // outside it may be the stronger.
  const double shift = d != 0 ? 0.5 * (a - c) / d : 0.0;
  return (static_cast<double>(best) + std::clamp(shift, -0.5, 0.5)) * binHz;
}

double ToneAmplitude(const std::vector<float>& mono, double rate, double hz) {
  const size_t n = mono.size();
  if (n == 0) return 0;
  const double w = 2 * std::numbers::pi * hz / rate;
  std::complex<double> acc = 0;
  double wsum = 0;
  for (size_t i = 0; i < n; ++i) {
    const double win = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    acc += mono[i] * win * std::polar(1.0, -w * static_cast<double>(i));
    wsum += win;
  }
  // Dividing by the window's sum undoes its weighting, and the 2 restores the half of a real tone
  // that sits at the negative frequency.
  return 2.0 * std::abs(acc) / wsum;
}

double HarmonicFundamental(const std::vector<double>& spectrum, double rate, double loHz, double hiHz, int harmonics) {
  const double binHz = rate / (2.0 * static_cast<double>(spectrum.size() - 1));
  auto at = [&](double f) {
    const double k = f / binHz;
    const size_t i = static_cast<size_t>(k);
    if (i + 1 >= spectrum.size()) return 0.0;
    // the strongest of the two neighbouring bins, so a partial between bins still counts
    return std::max(spectrum[i], spectrum[i + 1]);
  };
  double best = 0, bestScore = -1e300;
  for (double f = loHz; f <= hiHz; f += binHz / 8) {
    double score = 0;
    // A missing partial, or one past the end of the spectrum, adds log(1e-12), about -27.6, which
    // pulls down candidates an octave too high or too low.
    for (int h = 1; h <= harmonics; ++h) score += std::log(at(f * h) + 1e-12);
    if (score > bestScore) {
      bestScore = score;
      best = f;
    }
  }
  return best;
}

// Needs at least two samples, as it reads the first two and the last two.
Seam MeasureSeam(const std::vector<float>& x) {
  const size_t n = x.size();
  std::vector<double> steps, slopes;
  steps.reserve(n);
  slopes.reserve(n);
  for (size_t i = 0; i + 1 < n; ++i) steps.push_back(std::fabs(x[i + 1] - x[i]));
  for (size_t i = 0; i + 2 < n; ++i) slopes.push_back(std::fabs(x[i + 2] - 2 * x[i + 1] + x[i]));
  const double seamStep = std::fabs(x[0] - x[n - 1]);
  // the two second differences that straddle the seam
  const double seamSlope = std::max(std::fabs(x[0] - 2 * x[n - 1] + x[n - 2]), std::fabs(x[1] - 2 * x[0] + x[n - 1]));
  // The floor keeps a constant loop from dividing by zero: its seam comes out as 0 / 1e-9 = 0.
  const double typicalStep = std::max(Percentile(steps, 0.999), 1e-9);
  const double typicalSlope = std::max(Percentile(slopes, 0.999), 1e-9);
  return {seamStep / typicalStep, seamSlope / typicalSlope};
}

}  // namespace lraudio
