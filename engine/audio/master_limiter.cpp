#include "engine/audio/master_limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

MasterLimiter::MasterLimiter(int frequency, float ceiling)
    : ceiling_(ceiling),
      lookAhead_(std::max(1, static_cast<int>(std::lround(kLookAheadSeconds * frequency)))),
      release_(1.0 - std::exp(-1.0 / (kReleaseSeconds * frequency))) {
  const size_t window = static_cast<size_t>(lookAhead_) + 1;
  delay_.assign(2 * window, 0.0f);
  needed_.assign(window, 1.0f);
  held_.assign(window, 1.0f);
  heldSum_ = static_cast<double>(window);
}

void MasterLimiter::Process(float* x, int frames) {
  const int window = lookAhead_ + 1;
  for (int i = 0; i < frames; ++i) {
    float& l = x[2 * i];
    float& r = x[2 * i + 1];
    // The frame coming in, and what it needs.
    const float peak = std::max(std::fabs(l), std::fabs(r));
    needed_[static_cast<size_t>(at_)] = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    // The smallest need in the window: a peak is seen lookAhead_ frames before it goes out.
    float least = 1.0f;
    for (float n : needed_) least = std::min(least, n);
    released_ = least < released_ ? least : released_ + (least - released_) * release_;
    heldSum_ += released_ - held_[static_cast<size_t>(at_)];
    held_[static_cast<size_t>(at_)] = static_cast<float>(released_);
    if (++sinceResum_ >= 4096) {  // keep the running sum from drifting
      sinceResum_ = 0;
      heldSum_ = 0;
      for (float h : held_) heldSum_ += h;
    }
    const float gain = static_cast<float>(heldSum_ / window);
    lowest_ = std::min(lowest_, gain);
    // Out goes the frame that came in lookAhead_ frames ago; its slot takes the new one.
    const int out = (at_ + 1) % window;
    const float inL = l, inR = r;
    l = std::clamp(delay_[2 * static_cast<size_t>(out)] * gain, -ceiling_, ceiling_);
    r = std::clamp(delay_[2 * static_cast<size_t>(out) + 1] * gain, -ceiling_, ceiling_);
    delay_[2 * static_cast<size_t>(at_)] = inL;
    delay_[2 * static_cast<size_t>(at_) + 1] = inR;
    at_ = out;
  }
}

float MasterLimiter::TakeLowestGain() {
  const float g = lowest_;
  lowest_ = 1;
  return g;
}

}  // namespace engine
