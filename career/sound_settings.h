#pragma once
// The game's sound settings and how every scene gets them.
//
// Two keys: "MusicON/OFF" (the music and sound switch, 1 on, 0 off) and "MasterVolume" (0..1,
// 1 when absent). Together they set the engine's output volume (AudioMixer::SetOutputVolume):
// the volume while the switch is on, 0 while it is off. The output volume scales everything that
// is heard, sources that ignore the listener's volume (music, clicks) included, and game code
// never touches it otherwise: the highway fades the listener volume in at every run and a pause
// zeroes it, and neither disturbs the settings. Install (the game's scene registry calls it) puts
// the stored settings on the output at every scene load, so a scene's builder needs nothing for it.
//
// The switch reads on for any stored value but 0; Apply writes such a value back as 1 (and an
// absent key as 1, the first-start default), so the on and off buttons, which act only from 0
// and from 1, can never both refuse.
#include "engine/core/component.h"

namespace SoundSettings {

bool MusicOn();
// Writes the switch, saves at once, and applies.
void SetMusicOn(bool on);
float Volume();
// Writes "MasterVolume" (clamped to 0..1) and applies; saved with the next save.
void SetVolume(float volume);
// Repairs the switch as above and sets the output volume from the keys.
void Apply();
// Applies now and at every later scene load of the running engine; once per engine.
void Install();

}  // namespace SoundSettings

// A music object's hand-over across a scene change: when the scene being left was playing the
// same clip on a SceneMusic, this one goes on from where it was instead of starting again (the
// loader's music carries on into the menu). Sits beside the object's AudioSource, after it.
class SceneMusic : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandOver();
  int unloading_ = 0;  // the subscription to the scene's unloading
};
