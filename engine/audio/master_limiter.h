#pragma once
// The last stage of the mix, on every output that makes sound (the sound device and the loopback
// behind --audio-out alike): a look-ahead peak limiter that keeps the mix below its ceiling
// whatever piles up in it (a dozen traffic engines, a crash over the music), without clipping
// and without pumping the quiet passages.
//
// Stereo-linked (one gain for both channels, so the image does not shift). Each frame's needed
// gain is ceiling / |peak| (1 when under the ceiling); the gain applied to a frame is the average,
// over the look-ahead window, of the smallest gain needed anywhere in the window before it, so it
// is always at or below what that frame needs and it ramps down over the window instead of
// jumping. It comes back up with the release time. The output is late by the look-ahead.
#include <vector>

namespace engine {

class MasterLimiter {
 public:
  // The ceiling, linear: -1 dBFS, so a 16-bit file of the mix never holds a sample at full scale
  // and a resampling device has room above the peaks.
  static constexpr float kCeiling = 0.891251f;
  static constexpr double kLookAheadSeconds = 0.0015;
  static constexpr double kReleaseSeconds = 0.15;

  explicit MasterLimiter(int frequency, float ceiling = kCeiling);

  // Limits `frames` interleaved stereo frames in place (they come out late by latencyFrames()).
  void Process(float* interleaved, int frames);

  int latencyFrames() const { return lookAhead_; }
  float ceiling() const { return ceiling_; }
  // The smallest gain applied since the last call (1: the mix never reached the ceiling).
  float TakeLowestGain();

 private:
  float ceiling_;
  int lookAhead_;       // frames
  double release_;      // per-frame recovery factor towards full gain
  std::vector<float> delay_;     // the last lookAhead_ + 1 input frames, stereo
  std::vector<float> needed_;    // needed gain of those frames
  std::vector<float> held_;      // the window's minimum, released, for the last lookAhead_ + 1 frames
  double heldSum_ = 0;
  int at_ = 0;                   // ring position
  double released_ = 1;          // the minimum after release smoothing
  float lowest_ = 1;
  long long sinceResum_ = 0;
};

}  // namespace engine
