#pragma once
// A sound source on an object: one clip of its own (looping or not), any number of one-shots on
// top, placed in 3D by the object's transform. Settings are read every frame, so changing a field
// is heard at the next frame. See spatial.h for the roll-off, blend and Doppler rules.
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/math/vector.h"

namespace engine {

class AudioLowPassFilter;
class AudioHighPassFilter;

class AudioSource : public Component {
 public:
  ClipRef clip;               // changing it while playing stops the old clip
  float volume = 1;           // 0 .. 1, linear amplitude
  float pitch = 1;            // playback rate, 0 .. 3; 0 is silent and holds the position
  bool loop = false;
  bool playOnAwake = true;    // play the clip whenever the source is enabled
  bool mute = false;          // silent but still advancing
  float spatialBlend = 0;     // 0 = 2D (no distance, no panning) .. 1 = fully 3D
  float minDistance = 1;      // m: full volume up to here
  float maxDistance = 500;    // m: no quieter beyond here
  float dopplerLevel = 1;     // 0 = no Doppler shift, 1 = physical
  bool ignoreListenerPause = false;   // keeps playing while AudioListener::pause() is set
  bool ignoreListenerVolume = false;  // unaffected by AudioListener::volume()
  int priority = 128;         // 0 most important .. 256 least; decides who sounds when voices run out

  void Play();
  void Stop();                // the clip and this source's one-shots; time returns to 0
  void Pause();               // holds the clip and the one-shots where they are
  void UnPause();
  // Plays `oneShot` once on top of whatever plays, at volume x volumeScale, with this source's
  // place, pitch and filters. Cleans up after itself.
  void PlayOneShot(ClipRef oneShot, float volumeScale = 1);
  // Plays a clip once at a world position (fully 3D, min distance 1 m, max 500 m) from the pool
  // of one-shot voices; nothing to clean up.
  static void PlayClipAtPoint(ClipRef clip, Vector3 position, float volume = 1);

  // The clip or a one-shot is playing (true while held by the listener's pause or pitch 0; false
  // after Pause()).
  bool isPlaying() const;
  // Seconds into the clip; setting it seeks (or, while stopped, where the next Play starts).
  float time() const;
  void SetTime(float seconds);

  // What the mixer made of the clip at the last frame: final amplitude and rate (0 when silent
  // or held), and the listener-frame direction (zero when centred). Headless runs read these.
  float mixedGain() const;
  float mixedPitch() const;
  Vector3 mixedDirection() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioMixer;
  // Fills `emitter_` for this frame (dt: the frame's real seconds).
  void Refresh(float dt);

  Emitter emitter_;
  // The filters beside it, found again when the engine's hierarchy changed.
  uint64_t filtersVersion_ = 0;
  const AudioLowPassFilter* lowPass_ = nullptr;
  const AudioHighPassFilter* highPass_ = nullptr;
  Vector3 lastPosition_;
  bool positionSeen_ = false;
  int voice_ = -1;           // the clip's voice in the mixer
  int oneShots_ = 0;         // one-shot voices of this source
  int slot_ = -1;            // place in the mixer's list of enabled sources
  bool paused_ = false;
  double startOffset_ = 0;   // SetTime while stopped
};

}  // namespace engine
