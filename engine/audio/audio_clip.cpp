#include "engine/audio/audio_clip.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency, std::vector<float> pcm) {
  if (channels != 1 && channels != 2) {
    Debug::LogError(fmt::format("Audio clip '{}' has {} channels; only mono and stereo clips exist", name, channels));
    return nullptr;
  }
  if (frequency < 1000 || frequency > 192000) {
    Debug::LogError(fmt::format("Audio clip '{}' has a sample rate of {} Hz", name, frequency));
    return nullptr;
  }
  if (pcm.empty() || pcm.size() % static_cast<size_t>(channels) != 0) {
    Debug::LogError(fmt::format("Audio clip '{}' has no whole frames of samples", name));
    return nullptr;
  }
  // Whatever made the samples, the mixer only ever sees finite values in range.
  // (Comparisons rather than fmin/fmax, which are library calls here: millions of samples.)
  for (float& s : pcm) s = std::isfinite(s) ? (s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s)) : 0.0f;
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, frequency, std::move(pcm)));
}

}  // namespace engine
