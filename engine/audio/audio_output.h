#pragma once
// Where the mix goes. The mixer (audio_mixer.h) keeps every voice's state — clip, position,
// playing or held — and tells the output once a frame what each voice should sound like until
// the next frame. Three outputs exist:
//   headless  no sound card at all; the mixer's state is the whole truth (tests read it)
//   device    OpenAL Soft on the system's sound device, for a windowed game
//   loopback  OpenAL Soft's loopback device: the real mix rendered into memory on demand, in step
//             with the run clock, for tests and --audio-out
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/math/vector.h"

namespace engine {

enum class AudioOutputKind { Headless, Device, Loopback };

// Filters baked into the samples a voice plays (see audio_filters.h). Zero cut-off: none.
struct FilterSettings {
  float lowPassHz = 0;
  float lowPassQ = 1;
  float highPassHz = 0;
  float highPassQ = 1;
  bool periodic = false;  // the voice loops: filter the clip as one period of a loop

  bool any() const { return lowPassHz > 0 || highPassHz > 0; }
  friend bool operator==(const FilterSettings&, const FilterSettings&) = default;
};

// One voice's sound from this frame to the next.
struct VoiceMix {
  uint32_t serial = 0;   // changes at every (re)start or seek; `position` applies then
  double position = 0;   // seconds into the clip
  FilterSettings filter;
  float gain = 1;        // linear amplitude, everything included
  float pitch = 1;       // playback rate, Doppler included; only meaningful while running
  Vector3 direction;     // listener frame (x right, y up, z forward); zero: centred
  bool loop = false;
  bool running = false;  // false: held silent where it is (paused, pitch 0, listener pause)
  bool spatial = false;  // false: a stereo clip keeps its left and right
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual AudioOutputKind kind() const = 0;
  // First thing each frame, with the run clock in seconds: a loopback output renders the span
  // since its last call with the settings of the last Sync calls.
  virtual void Advance(double) {}
  virtual void Sync(int voice, const ClipRef& clip, const VoiceMix& mix) = 0;
  // The voice ended or was stopped: silence it and forget it.
  virtual void Release(int voice) = 0;
  // True once the device has gone away (unplugged, sound server gone).
  virtual bool lost() { return false; }
  // How many voices it can sound at once; the mixer keeps the rest in time but silent.
  virtual int capacity() const = 0;
};

// No sound card: nothing is played; the mixer's voices are the state.
class HeadlessOutput final : public AudioOutput {
 public:
  AudioOutputKind kind() const override { return AudioOutputKind::Headless; }
  void Sync(int, const ClipRef&, const VoiceMix&) override {}
  void Release(int) override {}
  int capacity() const override { return 1 << 20; }
};

}  // namespace engine
