/*
 * Plays the race's one-shot sounds and keeps its background music going. Awake secures one source
 * for the manager, which PlayDefaultSound and PlaySound share, while PlayClip builds a temporary
 * object for each sound. StartMusic creates a separate music source and picks the first track;
 * from then on Update watches that source and hands PlayTrack the next index whenever it falls
 * silent. Until StartMusic has run, bgmAudio is empty and Update does nothing.
 */
#include "racing/sound_manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"

using namespace engine;

namespace CVLN {

float TROVA_SoundManager::MasterVolume() {
  if (!PlayerPrefs::HasKey(PrefKeys::MasterVolume)) return 1;
  return Mathf::Clamp01(PlayerPrefs::GetFloat(PrefKeys::MasterVolume, 1));
}

float TROVA_SoundManager::HeardVolume() { return AudioMixer::Get().outputVolume() * AudioListener::volume(); }

void TROVA_SoundManager::Awake() {
  audioSource = GetComponent<AudioSource>();
  if (!audioSource) {
    AudioSource* own = gameObject()->AddComponent<AudioSource>();
    own->playOnAwake = false;
    audioSource = own;
  }
  SetVolume();
}

void TROVA_SoundManager::OnEnable() { instance.Claim(*this); }
void TROVA_SoundManager::OnDisable() { instance.Release(*this); }

void TROVA_SoundManager::Start() {
  if (musicStart == MusicStart::Immediate) StartMusic();
}

// The stored master volume is already on the engine's output (the game's sound settings put it
// there at every scene load, with the sound switch); the listener carries only the race's own
// silence, so full volume here is the master volume heard.
void TROVA_SoundManager::SetVolume() { AudioListener::SetVolume(1); }

void TROVA_SoundManager::PlayDefaultSound(const ClipRef& c) {
  AudioSource* source = audioSource.get();
  if (!source || !c) return;
  // The source is shared with PlaySound, which may have left the blend at 1, so it is set again
  // before the clip plays.
  source->spatialBlend = 0;
  source->PlayOneShot(c);
}

void TROVA_SoundManager::PlaySound(const std::string& name, bool sound2D) {
  AudioSource* source = audioSource.get();
  if (!source) return;
  source->spatialBlend = sound2D ? 0.0f : 1.0f;
  // The search goes on after a match, so entries sharing a name all sound; an unknown name plays
  // nothing.
  for (const AdditionalGameSounds& s : additionalGameSounds)
    if (s.soundName == name && s.sound) source->PlayOneShot(s.sound);
}

void TROVA_SoundManager::PlaySoundAtLocation(const std::string& name, Vector3 location) {
  if (AudioSource* source = audioSource.get()) source->spatialBlend = 1;
  for (const AdditionalGameSounds& s : additionalGameSounds)
    if (s.soundName == name && s.sound) AudioSource::PlayClipAtPoint(s.sound, location);
}

void TROVA_SoundManager::PlayClip(const ClipRef& clip, Vector3 position, float volume, float minDistance) {
  if (!clip) return;
  GameObject* one = GameObject::Create("One shot audio");
  one->transform()->SetPosition(position);
  auto* source = one->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = clip;
  source->spatialBlend = 1;
  source->volume = volume;
  source->minDistance = minDistance;
  source->Play();
  // The object lives only as long as its clip, so repeated sounds don't pile up objects in the
  // scene.
  Destroy(one, clip->length());
}

void TROVA_SoundManager::StartMusic() {
  if (backgroundMusic.empty() || bgmAudio) return;  // no music, or it already plays
  GameObject* music = GameObject::Create("Background Music");
  auto* source = music->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->spatialBlend = 0;
  // A lone track loops on the source itself; with several, looping would keep Update from seeing
  // the end of one.
  source->loop = backgroundMusic.size() == 1;
  source->volume = musicVolume;
  bgmAudio = source;
  const int n = static_cast<int>(backgroundMusic.size());
  PlayTrack(playMode == PlayMode::Random ? Random::Range(0, n) : 0);
}

void TROVA_SoundManager::PlayTrack(int index) {
  AudioSource* source = bgmAudio.get();
  if (!source || index < 0 || index >= static_cast<int>(backgroundMusic.size())) return;
  source->clip = backgroundMusic[static_cast<size_t>(index)];
  source->Play();
  lastIndex = index;
}

void TROVA_SoundManager::Update() {
  AudioSource* source = bgmAudio.get();
  if (!source) return;
  const int n = static_cast<int>(backgroundMusic.size());
  if (!source->isPlaying() && n > 0) {
    if (playMode == PlayMode::Random) {
      int next = lastIndex;
      if (n > 1) {
        // A uniform draw among the other tracks.
        next = Random::Range(0, n - 1);
        // Steps over the track just played: with n = 4 and lastIndex = 1 the draw is 0, 1 or 2,
        // which becomes 0, 2 or 3.
        if (next >= lastIndex) ++next;
      }
      PlayTrack(next);
    } else {
      trackIndex = trackIndex + 1 >= n ? 0 : trackIndex + 1;
      PlayTrack(trackIndex);
    }
  }
  // Copied every frame so that a change to musicVolume is heard while a track is playing.
  source->volume = musicVolume;
}

}  // namespace CVLN
