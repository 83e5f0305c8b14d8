/*
 * Applies the player's music choice to the music object, the two buttons, SoundSettings and the
 * car's engine pitch. Start does so from the stored value, and MusicON and MusicOFF on later
 * presses. TROVA_ChangeMusic works apart from this, keeping one track of aud active by its
 * counter.
 */
#include "career/sound_controller.h"

#include "career/sound_settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/first_start.h"
#include "player_data/pref_keys.h"
#include "vehicle/car_controller.h"

using namespace engine;

namespace {
void SetShown(const Handle<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

const MethodTable* TROVA_SoundController::methods() const {
  static const MethodTable t = MethodTable()
                                   .Message("MusicON", &TROVA_SoundController::MusicON)
                                   .Message("MusicOFF", &TROVA_SoundController::MusicOFF)
                                   .Message("sfxFuncOn", &TROVA_SoundController::sfxFuncOn)
                                   .Message("sfxFuncOff", &TROVA_SoundController::sfxFuncOff);
  return &t;
}

void TROVA_SoundController::Show(bool on) {
  SetShown(Musicgameobject, on);
  // The buttons take opposite states: musicbutton1 shows while music is off, musicbutton2 while it
  // is on.
  SetShown(musicbutton1, !on);
  SetShown(musicbutton2, on);
}

void TROVA_SoundController::Start() {
  if (PrefKeys::InitialiseOnce(PrefKeys::MusicOnOff)) PlayerPrefs::Save();
  // Any stored value but 0 is on, and is written back as 1: a 2 would otherwise match neither
  // branch, and both buttons (which act only from 0 and from 1) would refuse for ever.
  const bool on = PlayerPrefs::GetInt(PrefKeys::MusicOnOff) != 0;
  Show(on);
  SoundSettings::SetMusicOn(on);
  if (on) {
    sfxFuncOn();
  } else {
    sfxFuncOff();
  }
}

void TROVA_SoundController::MusicON() {
  if (PlayerPrefs::GetInt(PrefKeys::MusicOnOff) != 0) return;
  Show(true);
  SoundSettings::SetMusicOn(true);
  sfxFuncOn();
}

void TROVA_SoundController::MusicOFF() {
  if (PlayerPrefs::GetInt(PrefKeys::MusicOnOff) != 1) return;
  Show(false);
  SoundSettings::SetMusicOn(false);
  sfxFuncOff();
}

void TROVA_SoundController::sfxFuncOn() {
  TROVA_GVM_CarControllerV3* car = TROVA_GVM_CarControllerV3::Instance();
  // With no car the choice is not remembered here; the pitches are set only on a car present at
  // the time of the call.
  if (!car) return;
  car->minEngineSoundPitch = 0.75f;
  car->maxEngineSoundPitch = 2.0f;
}

void TROVA_SoundController::sfxFuncOff() {
  TROVA_GVM_CarControllerV3* car = TROVA_GVM_CarControllerV3::Instance();
  if (!car) return;
  // Both limits go to 0, so sfxFuncOn has to set both again.
  car->minEngineSoundPitch = 0;
  car->maxEngineSoundPitch = 0;
  Debug::Log("OFF");
}

const MethodTable* TROVA_ChangeMusic::methods() const {
  static const MethodTable t = MethodTable().Message("ChangeMusichere", &TROVA_ChangeMusic::ChangeMusichere);
  return &t;
}

// Taking the remainder before adding keeps the counter 1-based: at kTracks it is 0, giving 1
// again, and from 1 the next is 2 when there are several tracks.
void TROVA_ChangeMusic::ChangeMusichere() { counter = counter % kTracks + 1; }

void TROVA_ChangeMusic::Update() {
  // A counter out of range leaves the tracks as they are; without this test no index would match
  // and all would be switched off. Counter 1 stands for aud[0].
  if (counter < 1 || counter > kTracks) return;
  for (int i = 0; i < kTracks; ++i) SetShown(aud[static_cast<size_t>(i)], i == counter - 1);
}
