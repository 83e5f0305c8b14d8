#pragma once
// A sound as samples: mono or stereo PCM at its own sample rate, named so scenes and settings
// assets find it through Resources ("engine/high", "ui/click"...). Clips are immutable once made;
// sources share them through shared_ptr and the output uploads each one once.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  std::string name;

  // `pcm` holds `channels` interleaved floats per frame in [-1, 1]; `frequency` in Hz.
  // Returns null (and logs) for an empty clip, a bad channel count or sample rate.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency, std::vector<float> pcm);

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Frames (one sample per channel).
  int samples() const { return static_cast<int>(pcm_.size()) / channels_; }
  // Seconds.
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
  double lengthSeconds() const { return static_cast<double>(samples()) / frequency_; }
  const std::vector<float>& pcm() const { return pcm_; }
  // One channel's sample at a frame, for analysis and filtering.
  float Sample(int frame, int channel = 0) const { return pcm_[static_cast<size_t>(frame) * channels_ + channel]; }

 private:
  AudioClip(std::string n, int channels, int frequency, std::vector<float> pcm)
      : name(std::move(n)), channels_(channels), frequency_(frequency), pcm_(std::move(pcm)) {}
  int channels_;
  int frequency_;
  std::vector<float> pcm_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
