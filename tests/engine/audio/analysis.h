#pragma once
// Measuring rendered sound: levels, spectra, pitch and loop seams. Interleaved stereo floats
// unless a function says mono.
#include <complex>
#include <vector>

namespace lraudio {

// One channel (0 left, 1 right) of interleaved stereo, or their average with channel -1.
std::vector<float> Channel(const std::vector<float>& stereo, int channel);
double Rms(const std::vector<float>& mono, size_t from = 0, size_t to = static_cast<size_t>(-1));
double Peak(const std::vector<float>& mono);

// Power spectrum averaged over Hann-windowed blocks of `n` (a power of two), bins 0 .. n/2.
std::vector<double> PowerSpectrum(const std::vector<float>& mono, int n = 4096);
// Sum of the spectrum between two frequencies.
double BandPower(const std::vector<double>& spectrum, double rate, double loHz, double hiHz);
// Frequency of the strongest bin between lo and hi, refined by a parabola through its neighbours.
double PeakFrequency(const std::vector<double>& spectrum, double rate, double loHz, double hiHz);
// Amplitude of one frequency (Goertzel over the whole signal, Hann-windowed).
double ToneAmplitude(const std::vector<float>& mono, double rate, double hz);
// The fundamental of a harmonic sound: the candidate in [lo, hi] whose first `harmonics`
// multiples hold the most power (log-weighted so one strong partial does not win alone).
double HarmonicFundamental(const std::vector<double>& spectrum, double rate, double loHz, double hiHz, int harmonics = 8);

// A loop's seam measured against its inside: the step from the last sample to the first, and
// the change of slope there, each as a fraction of the 99.9th percentile of the same measure
// over every other sample. At most 1 means the seam is no larger than the loop's own steps.
struct Seam {
  double step;
  double slope;
};
Seam MeasureSeam(const std::vector<float>& mono);

}  // namespace lraudio
