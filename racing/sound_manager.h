#pragma once
// The race's sounds: the fixed ones (countdown, start, checkpoint, speed trap) and named extras on
// the manager's own source, one-shot clips at a position (crashes), and the background music,
// which starts when the scene begins (Immediate), when the countdown starts (BeforeCountdown) or
// at "GO!" (AfterCountdown) and goes on track after track: in order, wrapping, or drawn at random
// never repeating the track just played. It also brings the race back to the stored master volume
// ("MasterVolume", 1 when absent) on creation and after a pause: the game's sound settings keep
// that volume (and the sound switch) on the engine's output, the one volume mechanism of the game,
// so the race puts its listener back to full; a pause silences the listener only.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"

namespace CVLN {

class TROVA_SoundManager : public engine::Component {
 public:
  enum class MusicStart { Immediate = 0, BeforeCountdown = 1, AfterCountdown = 2 };
  enum class PlayMode { Order = 0, Random = 1 };
  struct DefaultSounds {
    engine::ClipRef countdownSound, startRaceSound, checkpointSound, speedTrapSound;
  };
  struct AdditionalGameSounds {
    std::string soundName;
    engine::ClipRef sound;
  };

  static inline engine::SceneInstance<TROVA_SoundManager> instance;

  engine::Handle<engine::AudioSource> audioSource;
  DefaultSounds defaultSounds;
  std::vector<AdditionalGameSounds> additionalGameSounds;
  MusicStart musicStart = MusicStart::Immediate;
  PlayMode playMode = PlayMode::Order;
  float musicVolume = 0.25f;
  std::vector<engine::ClipRef> backgroundMusic;
  engine::Handle<engine::AudioSource> bgmAudio;
  int trackIndex = 0;
  int lastIndex = 0;

  void PlayDefaultSound(const engine::ClipRef& c);
  void PlaySound(const std::string& name, bool sound2D);
  void PlaySoundAtLocation(const std::string& name, engine::Vector3 location);
  void PlayClip(const engine::ClipRef& clip, engine::Vector3 position, float volume, float minDistance);
  void StartMusic();
  void SetVolume();
  // The stored master volume: the key's value within 0..1, 1 when absent.
  static float MasterVolume();
  // What is heard of a source at full volume: the output volume times the listener's.
  static float HeardVolume();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void PlayTrack(int index);
};

}  // namespace CVLN
