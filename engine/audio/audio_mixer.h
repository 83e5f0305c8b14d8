#pragma once
// The engine's sound mixer, one per engine (a service). It owns every voice — a clip playing for a
// source, a one-shot on a source, or a clip played at a point — and keeps its state itself:
// which clip, how far in, playing or held. At the start of each frame it advances the voices by
// the frame's real (unscaled) time x their pitch and ends the ones that ran out; after LateUpdate
// it places the sources against the listener (spatial.h) and tells the output what to sound until
// the next frame. A change made in a frame is therefore heard from that frame on. So the state is
// the same whichever output runs: headless (no sound card; tests read this state), the sound
// device, or the loopback device rendering the real mix in step with the run clock.
//
// Sound runs on real time: pausing the game (time scale 0) does not pause it; the listener's
// pause does (AudioListener::SetPause).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/spatial.h"
#include "engine/core/scene.h"

namespace engine {

class AudioSource;
class AudioListener;
class OpenALOutput;

// What sounds, as the mixer sees it each frame: a source's settings, or a clip played at a point.
struct Emitter {
  Vector3 position;
  Vector3 velocity;  // m/s, from the last frame's movement
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  float dopplerLevel = 1;
  FilterSettings filter;
  int priority = 128;
  bool mute = false;
  bool ignoreListenerPause = false;
  bool ignoreListenerVolume = false;
  bool paused = false;  // the source's own Pause()
};

class AudioMixer {
 public:
  // One-shots sounding at once; the oldest gives way to a new one beyond this.
  static constexpr int kMaxOneShots = 48;

  // The running engine's mixer, made on first use with the headless output.
  static AudioMixer& Get();
  // Null while none was made.
  static AudioMixer* Find();

  AudioMixer();
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // -- where the sound goes --
  void UseHeadless();
  // The system's sound device (null: the default). False when none opens: one log line, and
  // the game goes on silent (headless).
  bool UseDevice(const char* deviceName = nullptr);
  // OpenAL's loopback device at `frequency` Hz, rendering in step with the run clock from now on.
  // Null (logged) when OpenAL has none.
  OpenALOutput* UseLoopback(int frequency = 44100);
  AudioOutputKind outputKind() const { return output_->kind(); }
  AudioOutput& output() { return *output_; }
  // The device went away: one log line, then silent on the headless output; voices keep time.
  void DeviceLost();
  // Renders what the loopback owes up to the present run clock (the end of a run).
  void Flush();

  // -- once a frame --
  // At the start of the frame: the loopback renders the span just gone, voices move on by it
  // and clips that ran out end, so game code reads the present.
  void BeginFrame();
  // After LateUpdate (the frame hook): the listener and sources are read and the output told.
  void Update();

  // -- the listener's globals, reached through AudioListener --
  float listenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float v);
  bool listenerPaused() const { return listenerPaused_; }
  void SetListenerPaused(bool p) { listenerPaused_ = p; }
  // -- the player's volume setting --
  // Scales everything that reaches the output, 0 .. 1, sources that ignore the listener's volume
  // included: the game's volume and sound switch. Game code fades and zeroes the listener volume
  // as play demands; this one belongs to the settings alone, so they hold in every scene.
  float outputVolume() const { return outputVolume_; }
  void SetOutputVolume(float v);

  // Where the listener was at the last frame (the origin, facing +z, when there is none).
  const ListenerPose& listener() const { return listener_; }
  AudioListener* activeListener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

  // -- state, for tests and tools --
  struct VoiceInfo {
    const AudioClip* clip;
    const AudioSource* owner;  // null for a clip played at a point
    bool oneShot;              // PlayOneShot or PlayClipAtPoint
    bool running;              // sounding (not held by a pause or pitch 0)
    float gain;                // final amplitude while running
    float pitch;               // final rate, Doppler included
    double time;               // seconds into the clip
    Vector3 direction;         // listener frame, zero when centred
  };
  int activeVoices() const { return active_; }
  int activeOneShots() const { return oneShots_; }
  template <class F>
  void ForEachVoice(F&& f) const {
    for (const Voice& v : voices_)
      if (v.active)
        f(VoiceInfo{v.clip.get(), v.owner, !v.main, v.mix.running, v.mix.gain, v.mix.pitch, v.position, v.mix.direction});
  }

 private:
  friend class AudioSource;
  friend class AudioListener;

  struct Voice {
    ClipRef clip;
    AudioSource* owner = nullptr;  // null: played at a point, settings in `point`
    Emitter point;
    float volumeScale = 1;
    double position = 0;  // seconds into the clip
    uint32_t serial = 0;
    uint64_t started = 0;  // start order: the oldest one-shot gives way first
    bool active = false;
    bool main = false;    // the owner's own clip (not a one-shot)
    bool loop = false;
    bool fresh = false;   // started or moved since the last Update: nothing of it was heard yet
    bool real = true;     // has an output voice (false: beyond the output's capacity)
    VoiceMix mix;
  };

  // Used by AudioSource and AudioListener.
  void AddSource(AudioSource& s);
  void RemoveSource(AudioSource& s);
  void AddListener(AudioListener& l);
  void RemoveListener(AudioListener& l);
  int PlayMain(AudioSource& s, double offset);
  void PlayOneShot(AudioSource& s, ClipRef clip, float volumeScale);
  void PlayAtPoint(ClipRef clip, Vector3 position, float volume);
  void StopVoices(AudioSource& s);
  void Seek(int voice, double seconds);
  const Voice* voice(int index) const {
    return index >= 0 && index < static_cast<int>(voices_.size()) && voices_[index].active ? &voices_[index] : nullptr;
  }

  int NewVoice(ClipRef clip, AudioSource* owner, bool main);
  void EndVoice(int index);
  void SetOutput(std::unique_ptr<AudioOutput> out);
  VoiceMix MixFor(const Voice& v, const Emitter& e) const;
  void Virtualise();

  std::unique_ptr<AudioOutput> output_;
  double epoch_ = 0;  // run clock when the output was installed
  std::vector<Voice> voices_;
  std::vector<int> free_;
  std::vector<int> order_;  // scratch for choosing which voices sound
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  ListenerPose listener_;
  Vector3 lastListenerPosition_;
  bool listenerSeen_ = false;
  float listenerVolume_ = 1;
  float outputVolume_ = 1;
  bool listenerPaused_ = false;
  int active_ = 0;
  int oneShots_ = 0;
  uint64_t starts_ = 0;
  int lastFrame_ = -1;
  int lastBegin_ = -1;
  double lastTime_ = 0;  // run clock at the last BeginFrame
  int frameStart_ = 0;   // subscription to the engine's input phase
  bool lossLogged_ = false;
};

// Calls the mixer once a frame. It lives in the scene that survives scene loads, so sources kept
// across scenes (music) go on being mixed.
class AudioFrameHook final : public SceneSystem {
 public:
  explicit AudioFrameHook(Scene&) {}
  void Render() override;
};

}  // namespace engine
