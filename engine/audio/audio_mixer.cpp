/*
 * Keeps the list of playing voices and brings the audio output up to date once a frame. BeginFrame
 * runs after input: it lets the output sound the past span, moves voices on and ends finished
 * ones. Update runs at render time: it reads the listener and sources, works out each voice's mix,
 * chooses which voices really sound and hands those to the output. Voices are addressed by index,
 * and freed slots are reused; a voice's serial changes whenever the output must start it afresh.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/openal_output.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

// Creates the mixer on first use, whereas Find returns null when there is no engine or no mixer
// yet.
AudioMixer& AudioMixer::Get() { return Engine::Get().services.GetOrAdd<AudioMixer>(); }

AudioMixer* AudioMixer::Find() { return Engine::Exists() ? Engine::Get().services.Get<AudioMixer>() : nullptr; }

AudioMixer::AudioMixer() : output_(std::make_unique<HeadlessOutput>()) {
  voices_.reserve(256);
  free_.reserve(256);
  order_.reserve(256);
  sources_.reserve(256);
  listeners_.reserve(8);
  if (Engine::Exists()) {
    Engine& e = Engine::Get();
    epoch_ = lastTime_ = e.time.unscaledTime;
    // The hook's Render is what calls Update, and the handler below calls BeginFrame, so both
    // halves of the frame are wired here.
    e.persistentScene().System<AudioFrameHook>();
    frameStart_ = e.inputHandled.Add([this] { BeginFrame(); });
  }
}

AudioMixer::~AudioMixer() {
  // The handler captured this mixer, so it must not outlive it.
  if (frameStart_ && Engine::Exists()) Engine::Get().inputHandled.Remove(frameStart_);
  // Sources outlive nothing of ours: forget them so none reaches back into a dead mixer.
  for (AudioSource* s : sources_) {
    s->slot_ = -1;
    s->voice_ = -1;
    s->oneShots_ = 0;
  }
}

void AudioFrameHook::Render() {
  if (AudioMixer* m = AudioMixer::Find()) m->Update();
}

// ---- outputs ----

void AudioMixer::SetOutput(std::unique_ptr<AudioOutput> out) {
  output_ = std::move(out);
  // Advance is given the time since this epoch, not a step, so a new output starts counting from
  // zero.
  epoch_ = Engine::Exists() ? Engine::Get().time.unscaledTime : 0.0;
  // Every voice starts afresh on the new output, where it is now.
  for (Voice& v : voices_)
    if (v.active) {
      ++v.serial;
      // This may mark more voices real than the new output can sound; Virtualise trims them at the
      // next Update.
      v.real = true;
    }
}

void AudioMixer::UseHeadless() { SetOutput(std::make_unique<HeadlessOutput>()); }

bool AudioMixer::UseDevice(const char* deviceName) {
  std::string error;
  auto out = OpenALOutput::OpenDevice(deviceName, error);
  if (!out) {
    Debug::LogWarning("Audio: " + error + "; the game runs without sound");
    // Even without a device the mixer has an output, so voices still keep time and end.
    UseHeadless();
    return false;
  }
  Debug::Log(fmt::format("Audio: {} at {} Hz{}", out->deviceName(), out->frequency(), out->hasEfx() ? ", EFX" : ""));
  SetOutput(std::move(out));
  return true;
}

OpenALOutput* AudioMixer::UseLoopback(int frequency) {
  std::string error;
  auto out = OpenALOutput::OpenLoopback(frequency, error);
  if (!out) {
    Debug::LogError("Audio: " + error);
    // Unlike UseDevice, a failure here leaves the current output in place.
    return nullptr;
  }
  // The mixer owns the output; the returned pointer is good only until the next SetOutput.
  OpenALOutput* raw = out.get();
  SetOutput(std::move(out));
  return raw;
}

void AudioMixer::DeviceLost() {
  if (!lossLogged_) {
    lossLogged_ = true;
    Debug::LogWarning("Audio: the sound device went away; the game goes on without sound");
  }
  UseHeadless();
}

void AudioMixer::Flush() {
  if (Engine::Exists()) output_->Advance(Engine::Get().time.unscaledTime - epoch_);
}

void AudioMixer::SetListenerVolume(float v) {
  // A NaN or infinite volume is ignored and the old one kept, while 2.5 becomes 1.
  if (!std::isfinite(v)) return;
  listenerVolume_ = std::clamp(v, 0.0f, 1.0f);
}

void AudioMixer::SetOutputVolume(float v) {
  if (!std::isfinite(v)) return;
  outputVolume_ = std::clamp(v, 0.0f, 1.0f);
}

// ---- registries ----

void AudioMixer::AddSource(AudioSource& s) {
  // A slot of 0 or more means the source is already in the list, so adding twice does nothing.
  if (s.slot_ >= 0) return;
  s.slot_ = static_cast<int>(sources_.size());
  sources_.push_back(&s);
}

void AudioMixer::RemoveSource(AudioSource& s) {
  if (s.slot_ < 0 || s.slot_ >= static_cast<int>(sources_.size()) || sources_[s.slot_] != &s) return;
  // The last source fills the gap, which makes removal constant time but does not keep the order.
  // Its slot must be updated with it, and s.slot_ cleared last, because s may itself be the last
  // one.
  AudioSource* last = sources_.back();
  sources_[s.slot_] = last;
  last->slot_ = s.slot_;
  sources_.pop_back();
  s.slot_ = -1;
}

void AudioMixer::AddListener(AudioListener& l) {
  // Removing first prevents a double entry and moves the listener to the end, as the one enabled
  // last.
  RemoveListener(l);
  listeners_.push_back(&l);
}

void AudioMixer::RemoveListener(AudioListener& l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &l), listeners_.end());
}

// ---- voices ----

int AudioMixer::NewVoice(ClipRef clip, AudioSource* owner, bool main) {
  int index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<int>(voices_.size());
    // Growing the vector can move the voices, so a Voice reference must not be held across a call
    // to NewVoice.
    voices_.emplace_back();
  }
  Voice& v = voices_[index];
  // The serial outlives the reset, so a new voice in a reused slot differs from the one before it.
  const uint32_t serial = v.serial + 1;
  v = Voice{};
  v.clip = std::move(clip);
  v.owner = owner;
  v.main = main;
  v.active = true;
  // A fresh voice has no mix yet, so BeginFrame does not move it on until an Update has passed.
  v.fresh = true;
  v.serial = serial;
  v.started = ++starts_;
  ++active_;
  if (!main) {
    ++oneShots_;
    if (owner) ++owner->oneShots_;
  }
  return index;
}

void AudioMixer::EndVoice(int index) {
  Voice& v = voices_[index];
  if (!v.active) return;
  // The slot stays in the vector and goes on the free list, so the indices of other voices remain
  // valid. A second call on an ended voice returns above, which keeps the counts right.
  output_->Release(index);
  if (v.owner) {
    if (v.main && v.owner->voice_ == index) v.owner->voice_ = -1;
    if (!v.main) --v.owner->oneShots_;
  }
  if (!v.main) --oneShots_;
  --active_;
  v.active = false;
  v.clip.reset();
  v.owner = nullptr;
  free_.push_back(index);
}

int AudioMixer::PlayMain(AudioSource& s, double offset) {
  // A source has one main voice, so playing again replaces it; its one-shots play on. The source's
  // clip must not be null here.
  if (s.voice_ >= 0) EndVoice(s.voice_);
  const int i = NewVoice(s.clip, &s, true);
  Voice& v = voices_[i];
  v.loop = s.loop;
  const double len = v.clip->lengthSeconds();
  // The offset wraps even for a clip that does not loop: 7 s into a 3 s clip starts at 1 s. A
  // negative offset starts at 0.
  v.position = len > 0 ? std::fmod(std::max(0.0, offset), len) : 0.0;
  s.voice_ = i;
  return i;
}

void AudioMixer::PlayOneShot(AudioSource& s, ClipRef clip, float volumeScale) {
  // The limit is shared by the one-shots of all sources. At the limit the one started first gives
  // up its place.
  if (oneShots_ >= kMaxOneShots) {
    int oldest = -1;
    for (int i = 0; i < static_cast<int>(voices_.size()); ++i)
      if (voices_[i].active && !voices_[i].main && (oldest < 0 || voices_[i].started < voices_[oldest].started)) oldest = i;
    if (oldest >= 0) EndVoice(oldest);
  }
  const int i = NewVoice(std::move(clip), &s, false);
  // The scale has no upper limit here; negative values become 0 and non-finite ones 1.
  voices_[i].volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
}

void AudioMixer::PlayAtPoint(ClipRef clip, Vector3 position, float volume) {
  if (oneShots_ >= kMaxOneShots) {
    int oldest = -1;
    for (int i = 0; i < static_cast<int>(voices_.size()); ++i)
      if (voices_[i].active && !voices_[i].main && (oldest < 0 || voices_[i].started < voices_[oldest].started)) oldest = i;
    if (oldest >= 0) EndVoice(oldest);
  }
  // With no owner, the voice uses its own emitter, set once here, and StopVoices does not reach
  // it.
  const int i = NewVoice(std::move(clip), nullptr, false);
  Emitter& e = voices_[i].point;
  e.position = position.IsFinite() ? position : Vector3{};
  e.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  e.spatialBlend = 1;
}

void AudioMixer::StopVoices(AudioSource& s) {
  for (int i = 0; i < static_cast<int>(voices_.size()); ++i)
    if (voices_[i].active && voices_[i].owner == &s) EndVoice(i);
  s.voice_ = -1;
}

void AudioMixer::Seek(int index, double seconds) {
  if (!voice(index)) return;
  Voice& v = voices_[index];
  const double len = v.clip->lengthSeconds();
  // The position stays just short of the clip's length. Seeking to the very end of a clip that
  // does not loop therefore ends it at the next BeginFrame.
  v.position = len > 0 ? std::min(seconds, std::nextafter(len, 0.0)) : 0.0;
  v.fresh = true;
  ++v.serial;
}

// ---- the frame ----

VoiceMix AudioMixer::MixFor(const Voice& v, const Emitter& e) const {
  VoiceMix m;
  m.serial = v.serial;
  m.position = v.position;
  m.loop = v.loop;
  m.filter = e.filter;
  m.filter.periodic = v.loop && e.filter.any();
  const float distance = (e.position - listener_.position).magnitude();
  // The factors multiply: volume 0.5, scale 0.8 and listener volume 0.5 give 0.2 at full output
  // volume, before distance.
  m.gain = outputVolume_ * e.volume * v.volumeScale * (e.mute ? 0.0f : 1.0f) * (e.ignoreListenerVolume ? 1.0f : listenerVolume_) *
           SpatialGain(distance, e.minDistance, e.maxDistance, e.spatialBlend);
  // A pitch of zero or less holds the voice like a pause. A held voice keeps its position, since
  // BeginFrame moves only running ones.
  const bool held = e.paused || (listenerPaused_ && !e.ignoreListenerPause) || e.pitch <= 0.0f;
  m.running = !held;
  // Scaling the Doppler level by the blend takes the effect away as a sound becomes 2D.
  m.pitch = e.pitch * DopplerFactor(e.position, e.velocity, listener_, e.dopplerLevel * e.spatialBlend);
  m.direction = ListenerSpaceDirection(e.position, listener_, e.spatialBlend);
  m.spatial = e.spatialBlend > 0.0f;
  return m;
}

void AudioMixer::BeginFrame() {
  Engine& eng = Engine::Get();
  // Only the first call in a frame counts; a second would find no time passed but might end voices
  // early.
  if (eng.time.frameCount == lastBegin_) return;
  lastBegin_ = eng.time.frameCount;
  const double now = eng.time.unscaledTime;
  const double dt = std::max(0.0, now - lastTime_);
  lastTime_ = now;

  // The span since the last frame sounded with the last frame's settings.
  output_->Advance(now - epoch_);
  if (output_->kind() == AudioOutputKind::Device && output_->lost()) DeviceLost();

  // Voices moved on by that span at the rate they sounded at; clips that ran out end (a voice
  // within half a sample of its end has nothing left to play).
  for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
    Voice& v = voices_[i];
    if (!v.active) continue;
    // Uses the mix of the last Update: 0.02 s at pitch 1.5 moves the voice 0.03 s through its
    // clip.
    if (!v.fresh && v.mix.running) v.position += dt * v.mix.pitch;
    const double len = v.clip->lengthSeconds();
    if (v.position >= len - 0.5 / v.clip->frequency()) {
      if (v.loop && len > 0) {
        // The overshoot is kept so the loop stays in time: 3.02 s in a 3 s clip becomes 0.02 s.
        v.position = std::fmod(v.position, len);
      } else {
        EndVoice(i);
      }
    }
  }
}

void AudioMixer::Update() {
  Engine& eng = Engine::Get();
  if (eng.time.frameCount == lastFrame_) return;
  lastFrame_ = eng.time.frameCount;
  const float dt = eng.time.unscaledDeltaTime;

  // Where the listener is.
  if (AudioListener* l = activeListener()) {
    const Transform* t = l->transform();
    const Vector3 p = t->position();
    Vector3 vel;
    // Velocity needs a position from an earlier frame, so a listener that has just appeared starts
    // at rest.
    if (listenerSeen_ && dt > 0) {
      vel = (p - lastListenerPosition_) / dt;
      // More than 500 m/s is taken as a jump, not motion: 10 m in 1/60 s is 600 m/s and gives no
      // Doppler shift.
      if (!vel.IsFinite() || vel.sqrMagnitude() > 500.0f * 500.0f) vel = {};
    }
    listener_ = {p, t->rotation(), vel};
    lastListenerPosition_ = p;
    listenerSeen_ = true;
  } else {
    listener_ = ListenerPose{};
    listenerSeen_ = false;
  }

  // Every enabled source reads its settings; a source whose clip was swapped stops the old one.
  for (AudioSource* s : sources_) {
    // Must come before the mixes below, which read each owner's emitter.
    s->Refresh(dt);
    if (s->voice_ >= 0) {
      Voice& v = voices_[s->voice_];
      if (v.clip.get() != s->clip.get()) {
        EndVoice(s->voice_);
      } else {
        v.loop = s->loop;
      }
    }
  }

  // Each voice's sound until the next frame.
  for (Voice& v : voices_)
    if (v.active) v.mix = MixFor(v, v.owner ? v.owner->emitter_ : v.point);
  // Ranks by the gains just computed, so it must follow the mixes and precede Sync.
  Virtualise();
  for (int i = 0; i < static_cast<int>(voices_.size()); ++i) {
    Voice& v = voices_[i];
    if (!v.active) continue;
    if (v.real) output_->Sync(i, v.clip, v.mix);
    // Cleared for silent voices too, so they keep time from the next frame on.
    v.fresh = false;
  }
}

// When more voices play than the output can sound, the most important and loudest sound; the
// others keep time silently and come back where they are.
void AudioMixer::Virtualise() {
  const int capacity = output_->capacity();
  if (active_ <= capacity) {
    for (Voice& v : voices_)
      if (v.active && !v.real) {
        v.real = true;
        ++v.serial;
        // The mix was made before the serial changed, so its copy must be updated for Sync to see
        // the new one.
        v.mix.serial = v.serial;
      }
    return;
  }
  order_.clear();
  for (int i = 0; i < static_cast<int>(voices_.size()); ++i)
    if (voices_[i].active) order_.push_back(i);
  auto key = [this](int i) {
    const Voice& v = voices_[i];
    const int priority = v.owner ? v.owner->emitter_.priority : v.point.priority;
    // Lower keys win: priority 0 at gain 0.1 beats priority 128 at gain 0.9, and within a priority
    // the louder wins. Held voices rank as silent.
    return std::make_pair(priority, -(v.mix.running ? v.mix.gain : 0.0f));
  };
  // Only splits the voices into those that sound and the rest, which is cheaper than a full sort;
  // neither group is in order.
  std::nth_element(order_.begin(), order_.begin() + capacity, order_.end(), [&](int a, int b) { return key(a) < key(b); });
  for (size_t k = 0; k < order_.size(); ++k) {
    Voice& v = voices_[order_[k]];
    const bool real = static_cast<int>(k) < capacity;
    if (real && !v.real) {
      ++v.serial;
      v.mix.serial = v.serial;
    } else if (!real && v.real) {
      // Frees the output's hold on this voice but leaves it active, so its position goes on
      // moving.
      output_->Release(order_[k]);
    }
    v.real = real;
  }
}

}  // namespace engine
