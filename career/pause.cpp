/*
 * Freezes and resumes play through the time scale, and leads back to the start-up scene.
 * TROVA_Pause keeps the panel, cursor, time scale and gamepaused in step and loads at once, while
 * TROVA_Try loads only after its wait.
 */
#include "career/pause.h"

#include "career/admob.h"
#include "engine/core/engine.h"
#include "engine/services/application.h"

using namespace engine;

namespace {
// A handle left unset is skipped, so a scene without a win or loading panel can use the same code.
void SetPanel(const Handle<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
constexpr int kStartUpScene = 0;
}  // namespace

const MethodTable* TROVA_Pause::methods() const {
  // StartCoroutine("waithere") below finds its routine by this text, so the two strings have to
  // change together.
  static const MethodTable t = MethodTable()
                                   .Message("pauseMenu", &TROVA_Pause::pauseMenu)
                                   .Message("unpause", &TROVA_Pause::unpause)
                                   .Message("Mainhere", &TROVA_Pause::Mainhere)
                                   .Coroutine("waithere", &TROVA_Pause::waithere);
  return &t;
}

void TROVA_Pause::pauseMenu() {
  // The flag, not the time scale, decides which way a press goes. Whatever resumes play must clear
  // it too, or the next press would resume a running game instead of pausing it.
  if (gamepaused) {
    SetPanel(pause, false);
    Cursor::SetVisible(false);
    gamepaused = false;
    Time::SetTimeScale(1);
    // The pause's banner goes with it, however play resumes.
    if (admob::instance) admob::instance->HideBanner();
    return;
  }
  Time::SetTimeScale(0);
  gamepaused = true;
  Cursor::SetVisible(true);
  SetPanel(pause, true);
  if (admob::instance) {
    admob::instance->ShowAdmobInterstitial();
    admob::instance->RequestBanner();
  }
}

// Resumes without looking at gamepaused, so calling it twice ends in the same state.
void TROVA_Pause::unpause() {
  SetPanel(pause, false);
  Cursor::SetVisible(false);
  gamepaused = false;
  Time::SetTimeScale(1);
  if (admob::instance) admob::instance->HideBanner();
}

void TROVA_Pause::Mainhere() {
  SetPanel(pause, false);
  SetPanel(loadingpanel, true);
  // Game time runs again before anything waits on it or the next scene starts.
  Time::SetTimeScale(1);
  gamepaused = false;
  Cursor::SetVisible(true);  // the start-up scene and the menu are driven by pointer
  StartCoroutine("waithere");
  SetPanel(winpanel, false);
  SetPanel(losepanel, false);
  if (admob::instance) admob::instance->HideBanner();
  // Asked for in the same call, without waiting for the 4 s in waithere, which only time the
  // hiding of the loading panel.
  SceneManager::LoadScene(kStartUpScene);
}

Routine TROVA_Pause::waithere() {
  co_await WaitForSeconds(4);
  SetPanel(loadingpanel, false);
}

const MethodTable* TROVA_Try::methods() const {
  static const MethodTable t =
      MethodTable().Message("Mainhere", &TROVA_Try::Mainhere).Coroutine("waithere", &TROVA_Try::waithere);
  return &t;
}

void TROVA_Try::Mainhere() {
  SetPanel(loadingpanel, true);
  Time::SetTimeScale(1);  // a 3 s game-time wait from a paused game would never end
  StartCoroutine("waithere");
}

Routine TROVA_Try::waithere() {
  co_await WaitForSeconds(3);
  SetPanel(loadingpanel, false);
  Cursor::SetVisible(true);
  SceneManager::LoadScene(kStartUpScene);
}
