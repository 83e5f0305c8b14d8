#include <memory>

#include "app/hooks.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/openal_output.h"
#include "engine/audio/wav.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace app {

namespace {
// --audio-out: CD-quality stereo, the mix as a pair of speakers would play it.
constexpr int kAudioOutRate = 44100;

struct AudioOutFile {
  std::string path;
  engine::WavWriter wav;
};
}  // namespace

// A window plays through the sound device (none: silent, one log line); a headless run touches no
// sound card; --audio-out, windowed or not, renders the mix through OpenAL's loopback device into
// the file, one frame's worth of samples per frame of the run clock.
bool SetUpAudio(engine::Engine& engine, const Options& options, bool windowed, std::string& error) {
  engine::AudioMixer& mixer = engine::AudioMixer::Get();
  if (!options.audioOut.empty()) {
    auto file = std::make_shared<AudioOutFile>();
    file->path = options.audioOut;
    std::string why;
    if (!file->wav.Open(file->path, kAudioOutRate, 2, why)) {
      error = "--audio-out: " + why;
      return false;
    }
    engine::OpenALOutput* out = mixer.UseLoopback(kAudioOutRate);
    if (!out) {
      error = "--audio-out: OpenAL offers no loopback device to render the mix";
      return false;
    }
    engine::WavWriter* wav = &file->wav;
    out->SetSink([wav](const float* samples, int frames) { wav->Write(samples, frames); });
    engine.services.Set(std::move(file));
    return true;
  }
  if (windowed) {
    mixer.UseDevice();
  } else {
    mixer.UseHeadless();
  }
  return true;
}

bool FinishAudio(engine::Engine& engine, const Options&, std::string& error) {
  AudioOutFile* file = engine.services.Get<AudioOutFile>();
  if (!file) return true;
  engine::AudioMixer& mixer = engine::AudioMixer::Get();
  mixer.Flush();
  mixer.UseHeadless();  // the loopback and its sink go; the rest of the run is silent
  const long long frames = file->wav.frames();
  const bool ok = file->wav.Close();
  const std::string path = file->path;
  engine.services.Remove<AudioOutFile>();
  if (!ok) {
    error = "--audio-out: could not write " + path;
    return false;
  }
  engine::Debug::Logf("Audio: {:.2f} s of the mix written to {}", static_cast<double>(frames) / kAudioOutRate, path);
  return true;
}

}  // namespace app
