/*
 * Turns the run controller's pause and resume events into a halted or running scene, and carries
 * out the pause menu's button actions. Paused and Resumed are the pair that switches the menu, the
 * sound and the time scale. The resume button leaves that switching to the controller and its
 * events. Leaving for the menu also banks the coins that the player handler stored under the Money
 * key.
 */
#include "highway/options_handler.h"

#include "career/admob.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/gameplay_handler.h"
#include "player_data/coins.h"
#include "player_data/pref_keys.h"

using namespace engine;

namespace {
void Show(const Handle<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

// The strings are the names by which a message finds these methods, so renaming a method here does
// not rename its message.
const MethodTable* TROVA_ZR_OptionsHandler::methods() const {
  static const MethodTable t = MethodTable()
                                   .Message("ResumeGame", &TROVA_ZR_OptionsHandler::ResumeGame)
                                   .Message("RestartGame", &TROVA_ZR_OptionsHandler::RestartGame)
                                   .Message("MainMenu", &TROVA_ZR_OptionsHandler::MainMenu)
                                   .Message("ChangeCamera", &TROVA_ZR_OptionsHandler::ChangeCamera);
  return &t;
}

void TROVA_ZR_OptionsHandler::OnEnable() {
  // The order matters: OnDisable removes slot 0 from OnPaused and slot 1 from OnResumed.
  subscriptions_ = {TROVA_ZR_GamePlayHandler::OnPaused.Add(this, [this] { Paused(); }),
                    TROVA_ZR_GamePlayHandler::OnResumed.Add(this, [this] { Resumed(); })};
}

void TROVA_ZR_OptionsHandler::OnDisable() {
  TROVA_ZR_GamePlayHandler::OnPaused.Remove(subscriptions_[0]);
  TROVA_ZR_GamePlayHandler::OnResumed.Remove(subscriptions_[1]);
}

void TROVA_ZR_OptionsHandler::Paused() {
  Show(pausedMenu, true);
  Show(pausedButtons, true);
  // Sound pause and time scale are global, not part of this menu, so whatever is set here has to
  // be undone in Resumed.
  AudioListener::SetPause(true);
  Time::SetTimeScale(0);
}

void TROVA_ZR_OptionsHandler::Resumed() {
  Show(pausedMenu, false);
  Show(pausedButtons, false);
  AudioListener::SetPause(false);
  Time::SetTimeScale(1);
}

void TROVA_ZR_OptionsHandler::ResumeGame() {
  if (auto* h = TROVA_ZR_GamePlayHandler::Instance()) h->PausedMenu();
}

void TROVA_ZR_OptionsHandler::RestartGame() {
  if (auto* h = TROVA_ZR_GamePlayHandler::Instance()) h->RestartGame();
  if (admob::instance) {
    admob::instance->ShowAdmobInterstitial();
    admob::instance->HideBanner();
  }
}

void TROVA_ZR_OptionsHandler::MainMenu() {
  SceneManager::LoadScene(1);
  // The traffic-hit coins are paid once: cleared as they are banked, so a second visit to this
  // button does not pay the same coins again.
  const int money = PlayerPrefs::GetInt(PrefKeys::Money);
  // Three counted hits at 5 coins each leave 15 here: 15 is earned and the key goes back to 0.
  if (money != 0) {
    coins::Earn(money);
    PlayerPrefs::SetInt(PrefKeys::Money, 0);
    PlayerPrefs::Save();  // the banked coins and the cleared count in one save
  }
  if (admob::instance) {
    admob::instance->ShowAdmobInterstitial();
    admob::instance->HideBanner();
  }
}

void TROVA_ZR_OptionsHandler::OptionsMenu(bool open) {
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  // Without a properties object the plain menu is used. Both branches hide the other menu, so the
  // two are not shown together.
  if (props && props->usePostProcessingImageEffects) {
    Show(optionsMenu, false);
    Show(optionsMenu_PP, open);
  } else {
    Show(optionsMenu, open);
    Show(optionsMenu_PP, false);
  }
  Show(pausedButtons, !open);
}

void TROVA_ZR_OptionsHandler::ChangeCamera() {
  // The chase camera sits on the main camera and takes the same message.
  if (Camera* cam = Camera::main()) cam->gameObject()->SendMessage("ChangeCamera");
}
