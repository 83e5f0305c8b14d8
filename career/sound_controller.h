#pragma once
// The music and sound switch and the music-track selector of the menus.
#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"

// The switch's two buttons (one shown at a time) and the scene's music object. The switch acts
// through the game's sound settings (career/sound_settings.h), so it holds in every scene.
class TROVA_SoundController : public engine::Component {
 public:
  engine::Handle<engine::GameObject> musicbutton1;  // shown while music is off: turns it on
  engine::Handle<engine::GameObject> musicbutton2;  // shown while music is on: turns it off
  engine::Handle<engine::GameObject> sfxbutton1, sfxbutton2;
  engine::Handle<engine::GameObject> Musicgameobject;

  void MusicON();
  void MusicOFF();
  // The vehicle's engine sound across its pitch range, or silent; skipped with no vehicle.
  void sfxFuncOn();
  void sfxFuncOff();

  const engine::MethodTable* methods() const override;
  void Start() override;

 private:
  void Show(bool on);
};

// Each press plays the next of five music objects: 1, 2, 3, 4, 5, then 1 again.
class TROVA_ChangeMusic : public engine::Component {
 public:
  static constexpr int kTracks = 5;
  int counter = 0;  // 0 before the first press: the scene's own choice stands
  std::array<engine::Handle<engine::GameObject>, kTracks> aud;

  void ChangeMusichere();

  const engine::MethodTable* methods() const override;
  void Update() override;
};
