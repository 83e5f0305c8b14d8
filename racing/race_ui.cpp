// The race HUD's set-up, its panels per race state, the info queue, the fades, the livery and the
// pause, restart and exit controls. The texts it fills every frame are in race_ui_texts.cpp.
#include "racing/race_ui.h"

#include <algorithm>

#include "career/admob.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "player_data/coins.h"
#include "player_data/pref_keys.h"
#include "racing/drift_point_controller.h"
#include "racing/race_manager.h"
#include "racing/rank_manager.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

using RaceState = TROVA_RaceManager::RaceState;
using RaceType = TROVA_RaceManager::RaceType;

// The stored car index is kept in value, which UpdateUIPanels uses to choose one of the eight
// race-complete panels.
void TROVA_RaceUI::Awake() {
  value = PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  Debug::Log(std::to_string(value));
}

void TROVA_RaceUI::OnEnable() { instance.Claim(*this); }
void TROVA_RaceUI::OnDisable() { instance.Release(*this); }

void TROVA_RaceUI::Start() {
  if (fadeOnStart && screenFade) ScreenFadeOut(fadeSpeed);
  // ClearTexts hides the in-race standings rows, so it has to run before RefreshInRaceStandings
  // shows the ones in use.
  ClearTexts();
  ConfigureForRaceType();
  RefreshInRaceStandings();  // the race may have spawned its racers already
  UpdateUIPanels();
  StartCoroutine(PaintPlayer(0.5f));
}

void TROVA_RaceUI::ClearTexts() {
  for (std::vector<RacerInfoUI>* rows : {&startingGrid, &raceResults})
    for (const RacerInfoUI& r : *rows)
      for (const TextRef& t : {r.position, r.name, r.vehicleName, r.bestLapTime, r.totalTime}) SetText(t, "");
  for (const TextRef& t : {racingUI.raceInfo, racingUI.countdown, racingUI.finishedText, rewardTexts.rewardCurrency,
                           rewardTexts.rewardVehicle, rewardTexts.rewardTrack})
    SetText(t, "");
  // Position numbers are written once, 1 for the first row; afterwards RefreshInRaceStandings
  // changes just the rows' visibility.
  for (size_t k = 0; k < racingUI.inRaceStandings.size(); ++k) {
    const RacerInfoUI& row = racingUI.inRaceStandings[k];
    SetText(row.position, std::to_string(k + 1));
    Show(RowOf(row), false);
  }
}

void TROVA_RaceUI::ConfigureForRaceType() {
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  // drift can be true only when race is not null, which is why the block below uses race without
  // another check. With no race manager the ordinary results panel is chosen.
  const bool drift = race && race->_raceType == RaceType::Drift;
  Show(driftUI.driftPanel, drift);
  Show(driftResultsPanel, drift);
  Show(raceResultsPanel, !drift);
  if (drift) {
    SetText(driftUI.goldPoints, ToString(race->goldDriftPoints, "N0"));
    SetText(driftUI.silverPoints, ToString(race->silverDriftPoints, "N0"));
    SetText(driftUI.bronzePoints, ToString(race->bronzeDriftPoints, "N0"));
  }
}

void TROVA_RaceUI::RefreshInRaceStandings() {
  const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
  const int racers = ranks ? ranks->totalRacers : 0;
  // Row k stands for position k + 1: with 6 rows and 4 racers, rows 0 to 3 show and the last two
  // hide. One racer shows no rows.
  for (size_t k = 0; k < racingUI.inRaceStandings.size(); ++k)
    Show(RowOf(racingUI.inRaceStandings[k]), racers >= 2 && static_cast<int>(k) < racers);
}

// ---- panels ----

void TROVA_RaceUI::UpdateUIPanels() {
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  const RaceState state = race ? race->_raceState : RaceState::StartingGrid;
  const ObjectRef* complete[] = {&raceCompletePanel1, &raceCompletePanel2, &raceCompletePanel3, &raceCompletePanel4,
                                 &raceCompletePanel5, &raceCompletePanel6, &raceCompletePanel7, &raceCompletePanel8};
  // Cancels a grid panel still waiting from an earlier call, so a repeated call on the grid
  // restarts the delay instead of leaving two waits running.
  StopCoroutine(gridPanel_);
  Show(startingGridPanel, false);
  Show(racePanel, state == RaceState::Racing);
  Show(pausePanel, state == RaceState::Paused);
  Show(failRacePanel, state == RaceState::KnockedOut);
  Show(raceCompletePanelWhole, state == RaceState::Complete);
  // value counts from 0, so 2 shows raceCompletePanel3; a value outside 0 to 7 shows none of the
  // eight.
  for (size_t k = 0; k < std::size(complete); ++k) Show(*complete[k], state == RaceState::Complete && static_cast<int>(k) == value);
  Show(replayPanel, state == RaceState::Replay);
  Show(notenoughmoney, false);
  Show(raceControls, state == RaceState::Racing);
  if (state == RaceState::StartingGrid) {
    if (ui::Image* w = racingUI.wrongwayImage.get()) w->gameObject()->SetActive(true);
    gridPanel_ = StartCoroutine(ShowStartingGrid(startingGridPanelDelay));
  }
}

Routine TROVA_RaceUI::ShowStartingGrid(float after) {
  co_await WaitForSeconds(after);
  // A race that left the grid meanwhile (its countdown began) keeps its own panels.
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (race && race->_raceState == RaceState::StartingGrid) Show(startingGridPanel, true);
}

void TROVA_RaceUI::SetCountDownText(const std::string& text) { SetText(racingUI.countdown, text); }
std::string TROVA_RaceUI::CountdownText() const {
  const ui::Text* t = racingUI.countdown.get();
  // A missing label reads as empty text, so a comparison with "GO!" simply fails.
  return t ? t->text : std::string();
}

void TROVA_RaceUI::SetFinishedText(const std::string& word) { SetText(racingUI.finishedText, word); }

void TROVA_RaceUI::DisableRacePanelChildren() {
  GameObject* panel = racePanel.get();
  if (!panel) return;
  const ui::Text* finished = racingUI.finishedText.get();
  for (Transform* child : panel->transform()->children()) {
    // Hiding a parent hides everything beneath it, so the child whose subtree holds the finished
    // text must stay active. Without a finished text, all the children are switched off.
    const bool holdsFinished = finished && finished->transform()->IsChildOf(*child);
    if (!holdsFinished) child->gameObject()->SetActive(false);
  }
}

void TROVA_RaceUI::SetFailRace(const std::string& title, const std::string& reason) {
  SetText(failTitle, title);
  SetText(failReason, reason);
}

// ---- info messages ----

void TROVA_RaceUI::ShowRaceInfo(const std::string& info, float time, Color c) { StartCoroutine(RaceInfo(info, time, c)); }

// The message is taken by value because the coroutine outlives the call; a reference to the
// caller's string could dangle after the first wait.
Routine TROVA_RaceUI::RaceInfo(std::string info, float time, Color c) {
  ui::Text* text = racingUI.raceInfo.get();
  if (!text) co_return;
  // The label's own text serves as the busy flag. A message that finds it filled is queued by its
  // words alone, losing its time and colour, and ends here; the coroutine already running will
  // pick it up.
  if (!text->text.empty()) {
    raceInfos.push_back(std::move(info));
    co_return;
  }
  text->text = std::move(info);
  text->color = Color(c.r, c.g, c.b, 1);
  co_await WaitForSeconds(time);
  // The label is fetched again after each wait, since it may have been destroyed meanwhile. Alpha
  // drops by 2 per second of scaled time, so the fade lasts about half a second and stands still
  // at a time scale of 0.
  while ((text = racingUI.raceInfo.get()) && text->color.a > 0) {
    text->color.a = std::max(0.0f, text->color.a - 2 * Time::deltaTime());
    co_await NextFrame();
  }
  if (!text) co_return;
  // The text must be emptied before ShowRaceInfo is called, or the next message would find the
  // label busy and go back into the queue.
  text->text.clear();
  if (!raceInfos.empty()) {
    std::string next = std::move(raceInfos.back());
    raceInfos.pop_back();
    ShowRaceInfo(next, 2, Color::white());
  }
}

void TROVA_RaceUI::ShowDriftRaceInfo(const std::string& info, Color c) {
  // Stops the earlier message's timer, which would otherwise blank this one too soon.
  StopCoroutine(driftInfo_);
  driftInfo_ = StartCoroutine(DriftInfo(info, c));
}

Routine TROVA_RaceUI::DriftInfo(std::string info, Color c) {
  if (ui::Text* t = driftUI.driftStatus.get()) {
    t->text = std::move(info);
    t->color = c;
  }
  co_await WaitForSeconds(2);
  SetText(driftUI.driftStatus, "");
}

// ---- fades (on real time, so a fade at a time scale of 0 ends all the same) ----

float TROVA_RaceUI::fadeAlpha() const {
  const ui::Image* f = screenFade.get();
  // No image counts as fully clear.
  return f ? f->color.a : 0.0f;
}

void TROVA_RaceUI::ScreenFadeOut(float speed) {
  if (!screenFade || fadeAlpha() > 0) return;  // a fade already shows: leave it be
  StartCoroutine(FadeOut(speed));
}

Routine TROVA_RaceUI::FadeOut(float speed) {
  ui::Image* f = screenFade.get();
  if (!f) co_return;
  f->color.a = 1;
  // While the image is visible it takes the presses meant for the controls beneath it; the last
  // line of the fade gives them back.
  f->raycastTarget = true;
  // Opaque now; from the next frame on it clears by speed x frame time.
  while ((f = screenFade.get()) && f->color.a > 0) {
    co_await NextFrame();
    // Unscaled time at a speed of 0.5 clears the screen in about 2 seconds. The image is looked up
    // again because the wait may have outlived it.
    if ((f = screenFade.get())) f->color.a = std::max(0.0f, f->color.a - speed * Time::unscaledDeltaTime());
  }
  if (f) f->raycastTarget = false;
}

void TROVA_RaceUI::ScreenFadeIn(float speed, bool /*loadScene*/, const std::string& scene) {
  // Ends a fade-out still running, which would lower the alpha while this fade raises it. Message
  // timers and a pending PaintPlayer stop as well, so the new fade has to be started after this
  // call.
  StopAllCoroutines();
  StartCoroutine(FadeIn(speed, scene));
}

Routine TROVA_RaceUI::FadeIn(float speed, std::string scene) {
  // Without an image there is nothing to fade, and the scene loads at once.
  if (ui::Image* f = screenFade.get()) {
    f->color.a = 0;
    f->raycastTarget = true;  // nothing more is pressed on the way out
    while ((f = screenFade.get()) && f->color.a < 1) {
      // The 0.01 floor guarantees an end, after at most about 100 seconds, even for a speed of
      // zero or less; otherwise the load below would never be reached.
      f->color.a = std::min(1.0f, f->color.a + std::max(speed, 0.01f) * Time::unscaledDeltaTime());
      co_await NextFrame();
    }
  }
  // The scene is loaded whatever the callers said (they all say "no").
  if (scene.empty()) {
    SceneManager::LoadScene(gameObject()->scene()->buildIndex());
  } else {
    SceneManager::LoadScene(scene);
  }
}

// ---- the controls ----

void TROVA_RaceUI::PauseResume() {
  if (TROVA_RaceManager* race = TROVA_RaceManager::instance.get()) race->PauseRace();
}

int TROVA_RaceUI::RestartPrice(int mullevel) {
  switch (mullevel) {
    case 1: return 500;
    case 2: return 1000;
    case 3: return 2000;
    // 0 stands for "no such level", which Restart treats as a refusal.
    default: return 0;
  }
}

// The checks for money come before leaving_ is set, so after a refusal the player can still try
// again or exit. Once leaving_ is set, further calls to Restart, Exit and gone do nothing.
bool TROVA_RaceUI::Restart() {
  if (leaving_) return false;
  if (restartCostsEntryFee) {
    const int price = RestartPrice(PlayerPrefs::GetInt(PrefKeys::mullevel));
    // Having exactly the price is enough: at mullevel 2, 1000 coins pass and 999 do not.
    if (price <= 0 || PlayerPrefs::GetInt(PrefKeys::Currency) < price) {
      // The notice takes the place of the pause and results panels; the next UpdateUIPanels hides
      // it again.
      Show(notenoughmoney, true);
      Show(pausePanel, false);
      Show(raceCompletePanelWhole, false);
      return false;
    }
    if (admob* ads = admob::instance.get()) ads->ShowAdmobInterstitial();
    // The payment has the last word: if it fails, nothing is reloaded and leaving_ is still false.
    if (!coins::Spend(price)) return false;
  }
  leaving_ = true;
  Show(notenoughmoney, false);
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  // PauseResume uses this same call to pause, so the state is checked first; a race that is not
  // paused must not receive it here.
  if (race && race->_raceState == RaceState::Paused) race->PauseRace();
  if (fadeOnExit && screenFade) {
    // An empty scene name makes FadeIn reload the present scene. At a fadeSpeed of 0.5 the doubled
    // speed reaches black in about a second.
    ScreenFadeIn(fadeSpeed * 2, false, "");
  } else {
    SceneManager::LoadScene(gameObject()->scene()->buildIndex());
  }
  return true;
}

bool TROVA_RaceUI::Exit() {
  if (leaving_) return false;
  leaving_ = true;
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (race && race->_raceState == RaceState::Paused) race->PauseRace();
  if (fadeOnExit && screenFade) {
    // After a fade the menu is loaded by name through menuScene, while the branch below uses build
    // index 0; a change of menu scene has to cover both.
    ScreenFadeIn(fadeSpeed * 2, false, menuScene);
  } else {
    if (admob* ads = admob::instance.get()) ads->ShowAdmobInterstitial();
    SceneManager::LoadScene(0);
  }
  return true;
}

// Goes straight to build index 0 with no fade and no PauseRace call, under the same leaving_ guard
// as Exit.
void TROVA_RaceUI::gone() {
  if (leaving_) return;
  leaving_ = true;
  SceneManager::LoadScene(0);
}

void TROVA_RaceUI::StartCountDown(float time) {
  if (TROVA_RaceManager* race = TROVA_RaceManager::instance.get()) race->Countdown(time);
}

// ---- the player's livery ----

Routine TROVA_RaceUI::PaintPlayer(float after) {
  co_await WaitForSeconds(after);
  // Tag lookups find just what is in the scene at that moment, hence the wait above. A needle that
  // is not found leaves the present reference in place.
  if (GameObject* g = GameObject::FindWithTag("Needle")) vehicleUI.needle = g->transform();
  if (GameObject* g = GameObject::FindWithTag("Needle2")) vehicleUI.needle2 = g->transform();
  int* choices[] = {&x, &y, &z, &a, &b, &c, &d};
  // Reads the seven stored choices in key order, the first into x and the last into d. This must
  // come before the table below, which copies the numbers when it is built.
  for (size_t k = 0; k < std::size(choices); ++k) *choices[k] = PlayerPrefs::GetInt(PrefKeys::LiveryBus[k]);
  GameObject* p = GameObject::FindWithTag("Player");
  tag1 = p;
  if (!p) co_return;
  const std::pair<const char*, std::pair<const Materials*, int>> byName[] = {
      {"PlayerCar1", {&mat, x}}, {"PlayerCar2", {&mat1, y}}, {"PlayerCar3", {&mat2, z}}, {"PlayerCar4", {&mat3, a}},
      {"PlayerCar5", {&mat4, b}}, {"PlayerCar6", {&mat5, c}}};
  // The pick for any name not in the table. A player object called "PlayerCar4" with a stored
  // choice of 2 gets mat3[2] instead.
  std::pair<const Materials*, int> pick{&mat6, d};
  for (const auto& [name, choice] : byName)
    if (p->name == name) pick = choice;
  const Materials& list = *pick.first;
  // A stored index outside the list keeps the bus's own paint.
  if (pick.second < 0 || pick.second >= static_cast<int>(list.size()) || !list[static_cast<size_t>(pick.second)]) co_return;
  const std::shared_ptr<Material>& paint = list[static_cast<size_t>(pick.second)];
  // Only the player's own bus: the opponents may be the same model, and keep their own paint.
  for (GameObject* g : GameObject::FindGameObjectsWithTag("Hi")) {
    if (!g->transform()->IsChildOf(*p->transform())) continue;
    if (auto* r = g->GetComponent<MeshRenderer>()) {
      rend = r;
      r->SetEnabled(true);
      // A negative liveryMaterialIndex is raised to 0, since the cast to size_t would turn it into
      // a huge slot number.
      r->SetSharedMaterial(static_cast<size_t>(std::max(0, liveryMaterialIndex)), paint);
    }
  }
}

// ---- small helpers ----

void TROVA_RaceUI::SetText(const TextRef& t, std::string_view text) {
  // Writes on a difference only, so repeating the same text leaves the label untouched; an unset
  // label is skipped.
  if (ui::Text* x = t.get(); x && x->text != text) x->text = std::string(text);
}

void TROVA_RaceUI::Show(const ObjectRef& g, bool on) {
  if (GameObject* o = g.get(); o && o->activeSelf() != on) o->SetActive(on);
}

// A row has no object of its own in RacerInfoUI, so the parent of its position label stands in for
// it, or the label itself when it has no parent. Without a label the result is an empty handle,
// which Show ignores.
TROVA_RaceUI::ObjectRef TROVA_RaceUI::RowOf(const RacerInfoUI& row) {
  const ui::Text* position = row.position.get();
  if (!position) return {};
  Transform* parent = position->transform()->parent();
  return parent ? ObjectRef(parent->gameObject()) : ObjectRef(position->gameObject());
}

}  // namespace CVLN
