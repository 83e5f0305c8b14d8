/*
 * Turns a source's settings and calls into requests to the shared mixer, which holds the playing
 * voices; the source looks its own clip's voice up by index to answer queries. Enabling registers
 * it and may start the clip, while disabling stops its voices before it leaves the mixer's list.
 * Refresh is where the public fields become a bounded emitter, and where movement becomes the
 * velocity used for Doppler.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_filters.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// std::clamp lets NaN through, so Refresh applies this before it clamps a float.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void AudioSource::OnEnable() {
  AudioMixer::Get().AddSource(*this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Find rather than Get, so that disabling a source does not create a mixer.
  if (AudioMixer* m = AudioMixer::Find()) {
    m->StopVoices(*this);
    m->RemoveSource(*this);
  }
  paused_ = false;
  // Movement while disabled must not count as velocity at the first Refresh after enabling.
  positionSeen_ = false;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  paused_ = false;
  // The offset serves one start: after SetTime(2) while stopped, this Play begins at 2 s and the
  // following one at 0.
  const double offset = startOffset_;
  startOffset_ = 0;
  if (!clip) return;
  AudioMixer::Get().PlayMain(*this, offset);
}

void AudioSource::Stop() {
  paused_ = false;
  startOffset_ = 0;
  if (AudioMixer* m = AudioMixer::Find()) m->StopVoices(*this);
}

// Sets only the flag: isPlaying turns false at once, but the emitter learns of it at the next
// Refresh.
void AudioSource::Pause() { paused_ = true; }
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(ClipRef oneShot, float volumeScale) {
  if (!oneShot) return;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  AudioMixer::Get().PlayOneShot(*this, std::move(oneShot), volumeScale);
}

void AudioSource::PlayClipAtPoint(ClipRef clip, Vector3 position, float volume) {
  if (!clip) return;
  AudioMixer::Get().PlayAtPoint(std::move(clip), position, volume);
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  if (oneShots_ > 0) return true;
  const AudioMixer* m = AudioMixer::Find();
  const auto* v = m ? m->voice(voice_) : nullptr;
  // Once `clip` is reassigned, a voice still holding the old clip does not count as playing.
  return v && v->clip.get() == clip.get();
}

float AudioSource::time() const {
  const AudioMixer* m = AudioMixer::Find();
  const auto* v = m ? m->voice(voice_) : nullptr;
  return static_cast<float>(v ? v->position : startOffset_);
}

void AudioSource::SetTime(float seconds) {
  // NaN, infinite and negative times all become 0; there is no upper bound here.
  const double s = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0;
  AudioMixer* m = AudioMixer::Find();
  if (m && m->voice(voice_)) {
    m->Seek(voice_, s);
  } else {
    startOffset_ = s;
  }
}

float AudioSource::mixedGain() const {
  const AudioMixer* m = AudioMixer::Find();
  const auto* v = m ? m->voice(voice_) : nullptr;
  return v && v->mix.running ? v->mix.gain : 0.0f;
}

float AudioSource::mixedPitch() const {
  const AudioMixer* m = AudioMixer::Find();
  const auto* v = m ? m->voice(voice_) : nullptr;
  return v && v->mix.running ? v->mix.pitch : 0.0f;
}

Vector3 AudioSource::mixedDirection() const {
  const AudioMixer* m = AudioMixer::Find();
  const auto* v = m ? m->voice(voice_) : nullptr;
  return v ? v->mix.direction : Vector3{};
}

void AudioSource::Refresh(float dt) {
  Emitter& e = emitter_;
  const Vector3 p = transform()->position();
  Vector3 velocity;
  // Moving 5 m in 1/60 s gives 300 m/s and is kept; 10 m gives 600, over the limit of 500, and
  // becomes zero.
  if (positionSeen_ && dt > 0) {
    velocity = (p - lastPosition_) / dt;
    // A jump (teleport, respawn) is not motion: no Doppler shriek for it.
    if (!velocity.IsFinite() || velocity.sqrMagnitude() > 500.0f * 500.0f) velocity = {};
  }
  lastPosition_ = p;
  positionSeen_ = true;
  e.position = p;
  e.velocity = velocity;
  e.volume = std::clamp(Finite(volume, 0), 0.0f, 1.0f);
  e.pitch = std::clamp(Finite(pitch, 0), 0.0f, 3.0f);
  e.spatialBlend = std::clamp(Finite(spatialBlend, 0), 0.0f, 1.0f);
  e.minDistance = Finite(minDistance, 1);
  e.maxDistance = Finite(maxDistance, 500);
  e.dopplerLevel = std::clamp(Finite(dopplerLevel, 0), 0.0f, 5.0f);
  e.priority = std::clamp(priority, 0, 256);
  e.mute = mute;
  e.ignoreListenerPause = ignoreListenerPause;
  e.ignoreListenerVolume = ignoreListenerVolume;
  e.paused = paused_;
  // The raw filter pointers are trusted only while the hierarchy version is unchanged, so this
  // lookup must precede BakeFilters.
  if (const uint64_t v = Engine::Get().hierarchyVersion(); v != filtersVersion_) {
    filtersVersion_ = v;
    lowPass_ = GetComponent<AudioLowPassFilter>();
    highPass_ = GetComponent<AudioHighPassFilter>();
  }
  BakeFilters(lowPass_, highPass_, e.filter);
}

}  // namespace engine
