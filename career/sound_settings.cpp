/*
 * Keeps the music switch and master volume in PlayerPrefs and turns them into one mixer output
 * volume. Setters write their key and then call Apply, which Install also runs at once and after
 * each scene load. SceneMusic uses the same per-engine state to pass a clip's name and position
 * from the scene being unloaded to the next one.
 */
#include "career/sound_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/first_start.h"
#include "player_data/pref_keys.h"

using namespace engine;

namespace {
// Per engine: the scene-load subscription, and the music a scene being left was playing.
struct SoundSettingsState {
  bool installed = false;
  std::string handedClip;
  float handedTime = 0;
  int handedLoad = -1;  // the load the hand-over is for
};
SoundSettingsState& State() { return Engine::Get().services.GetOrAdd<SoundSettingsState>(); }
}  // namespace

namespace SoundSettings {

bool MusicOn() { return PlayerPrefs::GetInt(PrefKeys::MusicOnOff, 1) != 0; }

void SetMusicOn(bool on) {
  PlayerPrefs::SetInt(PrefKeys::MusicOnOff, on ? 1 : 0);
  PlayerPrefs::Save();
  Apply();
}

float Volume() {
  const float v = PlayerPrefs::GetFloat(PrefKeys::MasterVolume, 1.0f);
  // The finite test comes first because clamp would let NaN through; a stored NaN or infinity
  // reads as full volume, while 1.7 reads as 1.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void SetVolume(float volume) {
  if (!std::isfinite(volume)) return;
  PlayerPrefs::SetFloat(PrefKeys::MasterVolume, std::clamp(volume, 0.0f, 1.0f));
  Apply();
}

void Apply() {
  PrefKeys::InitialiseOnce(PrefKeys::MusicOnOff);
  const int32_t stored = PlayerPrefs::GetInt(PrefKeys::MusicOnOff, 1);
  if (stored != 0 && stored != 1) PlayerPrefs::SetInt(PrefKeys::MusicOnOff, 1);
  AudioMixer::Get().SetOutputVolume(MusicOn() ? Volume() : 0.0f);
}

void Install() {
  SoundSettingsState& s = State();
  Apply();
  // Apply has already run, so a repeated Install refreshes the output but adds no second
  // subscription.
  if (s.installed) return;
  s.installed = true;
  Engine& e = Engine::Get();
  e.scenes.loaded.Add([](Scene&) { Apply(); });
}

}  // namespace SoundSettings

void SceneMusic::OnEnable() {
  // Told while the scene it is in starts to unload, before any of its objects go.
  unloading_ = Engine::Get().scenes.unloading.Add(this, [this](Scene&) { HandOver(); });
  SoundSettingsState& s = State();
  auto* source = GetComponent<AudioSource>();
  if (!source || !source->clip || s.handedLoad != Engine::Get().scenes.loadCount) return;
  if (source->clip->name == s.handedClip) source->SetTime(s.handedTime);
  // Cleared even when the clip names differ, so one load uses the hand-over at most once.
  s.handedLoad = -1;
}

void SceneMusic::OnDisable() { Engine::Get().scenes.unloading.Remove(unloading_); }

void SceneMusic::HandOver() {
  auto* source = GetComponent<AudioSource>();
  if (!source || !source->clip || !source->isPlaying()) return;
  SoundSettingsState& s = State();
  s.handedClip = source->clip->name;
  s.handedTime = source->time();
  // Stamped for the next load only: left during load 4, it holds 5. If no SceneMusic takes it
  // then, load 6 fails the comparison and its music starts normally.
  s.handedLoad = Engine::Get().scenes.loadCount + 1;
}
