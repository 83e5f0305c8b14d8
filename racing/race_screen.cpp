/*
 * Turns calls from the race into plain field values, with coroutines that clear or fade them over
 * the following frames. An info message holds its place until its coroutine empties the text, and
 * that same coroutine then starts a waiting one. Restart and Exit set leaving_, call PauseRace on
 * a paused race, then load a scene either directly or at the end of a fade to black.
 */
#include "racing/race_screen.h"

#include "career/admob.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/coins.h"
#include "player_data/pref_keys.h"
#include "racing/race_manager.h"
#include "racing/rank_manager.h"

using namespace engine;

namespace CVLN {

void RaceScreen::OnEnable() { instance.Claim(*this); }
void RaceScreen::OnDisable() { instance.Release(*this); }

void RaceScreen::Start() {
  if (fadeOnStart) ScreenFadeOut(fadeSpeed);
}

void RaceScreen::RefreshInRaceStandings() {
  const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
  const int racers = ranks ? ranks->totalRacers : 0;
  // A lone racer has no one to be ranked against: 1 racer gives 0 rows, 2 give 2.
  standingsRows = racers >= 2 ? racers : 0;
}

void RaceScreen::SetFailRace(const std::string& title, const std::string& reason) {
  failTitle = title;
  failReason = reason;
}

void RaceScreen::ShowRaceInfo(const std::string& info, float seconds, Color c) { StartCoroutine(RaceInfo(info, seconds, c)); }

Routine RaceScreen::RaceInfo(std::string info, float seconds, Color c) {
  // Text still on show marks the place as taken. A waiting message keeps its words alone; its
  // seconds and colour are dropped, and it is later shown for 2 s in white.
  if (!raceInfo.empty()) {
    raceInfos.push_back(std::move(info));
    co_return;
  }
  raceInfo = std::move(info);
  raceInfoColor = Color(c.r, c.g, c.b, 1);
  co_await WaitForSeconds(seconds);
  while (raceInfoColor.a > 0) {
    // Alpha loses 2 per second of scaled time, so the fade takes about half a second.
    raceInfoColor.a = std::max(0.0f, raceInfoColor.a - 2 * Time::deltaTime());
    co_await NextFrame();
  }
  raceInfo.clear();
  if (!raceInfos.empty()) {
    std::string next = std::move(raceInfos.back());
    raceInfos.pop_back();
    ShowRaceInfo(next, 2, Color::white());
  }
}

void RaceScreen::ShowDriftRaceInfo(const std::string& info, Color c) {
  // The earlier message's timer must stop first, or it would clear the new text before its own 2
  // seconds were up.
  StopCoroutine(driftInfo_);
  driftInfo_ = StartCoroutine(DriftInfo(info, c));
}

Routine RaceScreen::DriftInfo(std::string info, Color c) {
  driftStatus = std::move(info);
  driftStatusColor = c;
  co_await WaitForSeconds(2);
  driftStatus.clear();
}

void RaceScreen::ScreenFadeOut(float speed) {
  if (fadeAlpha > 0) return;  // a fade already shows: leave it be
  StartCoroutine(FadeOut(speed));
}

Routine RaceScreen::FadeOut(float speed) {
  fadeAlpha = 1;
  while (fadeAlpha > 0) {
    fadeAlpha = std::max(0.0f, fadeAlpha - speed * Time::unscaledDeltaTime());
    co_await NextFrame();
  }
}

void RaceScreen::ScreenFadeIn(float speed, const std::string& scene) {
  StopAllCoroutines();
  StartCoroutine(FadeIn(speed, scene));
}

Routine RaceScreen::FadeIn(float speed, std::string scene) {
  fadeAlpha = 0;
  while (fadeAlpha < 1) {
    // The 0.01 floor makes a zero or negative speed still reach 1; without it the loop would never
    // end and the scene would never load.
    fadeAlpha = std::min(1.0f, fadeAlpha + std::max(speed, 0.01f) * Time::unscaledDeltaTime());
    co_await NextFrame();
  }
  if (scene.empty()) {
    SceneManager::LoadScene(gameObject()->scene()->buildIndex());
  } else {
    SceneManager::LoadScene(scene);
  }
}

void RaceScreen::PauseResume() {
  if (TROVA_RaceManager* race = TROVA_RaceManager::instance.get()) race->PauseRace();
}

int RaceScreen::RestartPrice(int mullevel) {
  switch (mullevel) {
    case 1: return 500;
    case 2: return 1000;
    case 3: return 2000;
    default: return 0;
  }
}

bool RaceScreen::Restart() {
  if (leaving_) return false;
  if (restartCostsEntryFee) {
    const int price = RestartPrice(PlayerPrefs::GetInt(PrefKeys::mullevel));
    // A level without a price yields 0 and is refused here, not restarted for free.
    if (price <= 0 || PlayerPrefs::GetInt(PrefKeys::Currency) < price) {
      notEnoughMoney = true;
      return false;
    }
    if (admob* ads = admob::instance.get()) ads->ShowAdmobInterstitial();
    coins::Spend(price);
  }
  leaving_ = true;
  notEnoughMoney = false;
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (race && race->_raceState == TROVA_RaceManager::RaceState::Paused) race->PauseRace();
  if (fadeOnExit) {
    ScreenFadeIn(fadeSpeed * 2, "");
  } else {
    SceneManager::LoadScene(gameObject()->scene()->buildIndex());
  }
  return true;
}

bool RaceScreen::Exit() {
  if (leaving_) return false;
  leaving_ = true;
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (race && race->_raceState == TROVA_RaceManager::RaceState::Paused) race->PauseRace();
  if (fadeOnExit) {
    ScreenFadeIn(fadeSpeed * 2, menuScene);
  } else {
    if (admob* ads = admob::instance.get()) ads->ShowAdmobInterstitial();
    SceneManager::LoadScene(0);
  }
  return true;
}

}  // namespace CVLN
