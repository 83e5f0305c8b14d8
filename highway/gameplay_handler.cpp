/*
 * Runs one highway drive from scene load to the results. Awake reads the stored choices and
 * silences the listener, OnEnable claims the shared instance and subscribes to the player
 * handler's events, and Start spawns the bus before painting it. From then on Update polls the
 * player handler for crashes and distance, while coroutines carry the timed steps: handing over
 * control, the milestone banner and the end of the run. A death event starts OnGameOver once,
 * which pays and saves before it marks the run settled. Continues go through Revive, whose price
 * depends on the count kept in ReviveCountforCoindeduction.
 */
#include "highway/gameplay_handler.h"

#include <algorithm>

#include "career/admob.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/run_report.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/assets/player_cars.h"
#include "highway/player_handler.h"
#include "player_data/coins.h"
#include "player_data/pref_keys.h"
#include "vehicle/gvm.h"

using namespace engine;

namespace {
// One banner: the distance that triggers it and the two texts it shows. The bonus text is display
// only; the coins are paid by DistanceBonus when the run ends.
struct Milestone {
  float km;
  const char* bonus;
  const char* caption;
};
// Each amount must match the DistanceBonus tier that starts at the same distance, for example 5 km
// shows +50 and a run of 5 to 10 km pays 50. The two tables are separate, so change them together.
constexpr Milestone kMilestones[] = {
    {0.5f, "      +20", "500 Meters Crossed"},     {1, "      +30", "1000 Meters Crossed"},
    {2, "      +40", "2000 Meters Crossed"},       {5, "      +50", "5000 Meters Crossed"},
    {10, "      +60", "10000 Meters Crossed"},     {15, "      +70", "15000 Meters Crossed"},
    {20, "      +80", "20000 Meters Crossed"},
};

// An unset handle, or an object without a Text, is skipped quietly, so a scene may leave the
// banner objects out.
void SetText(const Handle<GameObject>& g, const std::string& s) {
  if (!g) return;
  if (auto* t = g->GetComponentInChildren<ui::Text>(true)) t->text = s;
}
}  // namespace

// The clamp bounds must follow the table's length. With none bought the price is 200, with two it
// is 600, and from the seventh continue on it stays at 1500.
int TROVA_ZR_GamePlayHandler::RevivePrice(int bought) {
  static constexpr int kPrices[] = {200, 400, 600, 800, 1000, 1200, 1500};
  return kPrices[Mathf::Clamp(bought, 0, 6)];
}

// Tiers replace one another rather than add up: a 6 km run pays 50, not 20 + 30 + 40 + 50. Each
// lower bound is inclusive, so exactly 1 km pays 30.
int TROVA_ZR_GamePlayHandler::DistanceBonus(float km) {
  if (km < 0.5f) return 0;
  if (km < 1) return 20;
  if (km < 2) return 30;
  if (km < 5) return 40;
  if (km < 10) return 50;
  if (km < 15) return 60;
  if (km < 20) return 70;
  if (km < 25) return 80;
  return 100;
}

// Looked up afresh on each call, so it follows whatever bus `player` currently holds; null before
// SpawnCarhere has set one.
TROVA_GVM_CarControllerV3* TROVA_ZR_GamePlayHandler::playerVehicle() const {
  return player ? player->GetComponent<TROVA_GVM_CarControllerV3>() : nullptr;
}

const MethodTable* TROVA_ZR_GamePlayHandler::methods() const {
  static const MethodTable t = MethodTable()
                                   .Message("PausedMenu", &TROVA_ZR_GamePlayHandler::PausedMenu)
                                   .Message("RestartGame", &TROVA_ZR_GamePlayHandler::RestartGame)
                                   .Message("MainMenuGame", &TROVA_ZR_GamePlayHandler::MainMenuGame)
                                   .Message("Revive", &TROVA_ZR_GamePlayHandler::Revive);
  return &t;
}

void TROVA_ZR_GamePlayHandler::Awake() {
  Time::SetTimeScale(1);
  if (PlayerPrefs::GetInt(PrefKeys::MusicOnOff) == 1 && backgroundsound) backgroundsound->SetActive(true);
  // Starts silent; Update raises the volume back to 1.
  AudioListener::SetVolume(0);
  AudioListener::SetPause(false);
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  if (props && !props->gameplayClips.empty()) {
    auto* src = gameObject()->AddComponent<AudioSource>();
    src->volume = 0.35f;
    src->clip = Resources::Find<AudioClip>(props->gameplayClips[static_cast<size_t>(
        Random::Range(0, static_cast<int>(props->gameplayClips.size())))]);
    src->loop = true;
    src->ignoreListenerPause = true;
    // The soundtrack is exempt from the listener's volume, so it plays at its own 0.35 while the
    // other sounds are still fading in.
    src->ignoreListenerVolume = true;
    src->Play();
    gameplaySoundtrack = src;
  }
  selectedCarIndex = PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  selectedModeIndex = PlayerPrefs::GetInt(PrefKeys::SelectedModeIndex);
  totalPlayedCount = PlayerPrefs::GetInt(PrefKeys::TotalPlayedCount);
  // Taken before this run can earn or spend anything, so the report can set it against the balance
  // at the end.
  coinsBefore_ = PlayerPrefs::GetInt(PrefKeys::Currency);
  // Index 4 is the player handler's own mode; anything outside 0-3 runs as one-way here.
  if (selectedModeIndex >= 0 && selectedModeIndex <= 3) mode = static_cast<Mode>(selectedModeIndex);
  // Applied after the stored selection has been read so that it wins. The stored value is left
  // alone, and a bomb run ignores the index altogether.
  if (overrideCarIndex >= 0) selectedCarIndex = overrideCarIndex;
}

void TROVA_ZR_GamePlayHandler::OnEnable() {
  instance_.Claim(*this);
  loadedSub_ = SceneManager::sceneLoaded().Add(this, [](Scene&) {
    Time::SetTimeScale(1);
    AudioListener::SetPause(false);
  });
  // The order matters: OnDisable removes these by position, 0 for spawned, 1 for near miss, 2 for
  // died.
  subscriptions_ = {
      TROVA_ZR_PlayerHandler::OnPlayerSpawned.Add(
          this, [this](HighwayPlayer* p) { ZR_PlayerHandler_OnPlayerSpawned(TROVA_ZR_PlayerHandler::Of(p)); }),
      TROVA_ZR_PlayerHandler::OnNearMiss.Add(this, [this](auto* p, int s, auto side) { ZR_PlayerHandler_OnNearMiss(p, s, side); }),
      TROVA_ZR_PlayerHandler::OnPlayerDied.Add(this, [this](auto* p) { ZR_PlayerHandler_OnPlayerDied(p); }),
  };
  RunReport::AddFigures("highway", [this] { return ReportFigures(); });
}

// Mirrors OnEnable. The callbacks and the report's figures capture this object, so they must be
// gone before it is.
void TROVA_ZR_GamePlayHandler::OnDisable() {
  instance_.Release(*this);
  RunReport::RemoveFigures("highway");
  SceneManager::sceneLoaded().Remove(loadedSub_);
  TROVA_ZR_PlayerHandler::OnPlayerSpawned.Remove(subscriptions_[0]);
  TROVA_ZR_PlayerHandler::OnNearMiss.Remove(subscriptions_[1]);
  TROVA_ZR_PlayerHandler::OnPlayerDied.Remove(subscriptions_[2]);
}

void TROVA_ZR_GamePlayHandler::Start() {
  if (gameplayCanvas) gameplayCanvas->SetActive(true);
  // The spawn comes before PaintLivery, which finds the bus by its tag and would otherwise have
  // nothing to paint.
  SpawnCarhere();
  StartCoroutine("WaitForGameStart", WaitForGameStart());
  PaintLivery();
}

// Picks a paint by the spawned object's exact name, "(Clone)" included, then puts it on the tagged
// parts. For "PlayerCar3(Clone)" with a stored livery of 2, z is 2 and the paint is mat2[2]. A bus
// whose name is not listed keeps its own materials.
void TROVA_ZR_GamePlayHandler::PaintLivery() {
  // Position is the livery number: Livery(0) fills x and Livery(6) fills d. Reordering this list
  // would give the buses each other's paint.
  int* const indices[] = {&x, &y, &z, &a, &b, &c, &d};
  for (size_t i = 0; i < std::size(indices); ++i) *indices[i] = PlayerPrefs::GetInt(PrefKeys::Livery(static_cast<int>(i)));
  bomb = PlayerPrefs::GetInt(PrefKeys::LiveryBomb);
  tag1 = GameObject::FindWithTag("Player");
  if (!tag1) return;
  const std::pair<const char*, std::pair<const Materials*, int>> choices[] = {
      {"BombedBus(Clone)", {&mat7bomb, bomb}}, {"PlayerCar1(Clone)", {&mat, x}},  {"PlayerCar2(Clone)", {&mat1, y}},
      {"PlayerCar3(Clone)", {&mat2, z}},       {"PlayerCar4(Clone)", {&mat3, a}}, {"PlayerCar5(Clone)", {&mat4, b}},
      {"PlayerCar6(Clone)", {&mat5, c}},       {"PlayerCar7(Clone)", {&mat6, d}}};
  std::shared_ptr<Material> paint;
  for (const auto& [name, pick] : choices) {
    if (tag1->name != name) continue;
    const Materials& list = *pick.first;
    // A stored livery index outside the list paints nothing.
    if (pick.second >= 0 && pick.second < static_cast<int>(list.size())) paint = list[static_cast<size_t>(pick.second)];
  }
  if (!paint) return;
  for (GameObject* g : GameObject::FindGameObjectsWithTag("Hi")) {
    if (auto* r = g->GetComponent<MeshRenderer>()) {
      rend = r;
      r->SetEnabled(true);
      // The slot is clamped before the cast, since a negative value would become a huge unsigned
      // index.
      r->SetSharedMaterial(static_cast<size_t>(std::max(0, liveryMaterialIndex)), paint);
    }
  }
}

// Gives up with a log entry when there is no catalogue or template, leaving `player` unset.
// Without a spawn location the bus starts at the origin.
void TROVA_ZR_GamePlayHandler::SpawnCarhere() {
  auto cars = TROVA_ZR_PlayerCars::Instance();
  if (!cars) {
    Debug::LogError("The bus catalogue \"ZR_Assets/ZR_PlayerCars\" is missing; no bus to drive");
    return;
  }
  std::shared_ptr<const Template> t;
  if (mode == Mode::Bomb) {
    t = cars->bombedVehicleForBombMode;
  } else {
    // A stored index outside the catalogue (an older save, a hand-edited one) drives the first bus.
    const TROVA_ZR_PlayerCars::Cars* entry = cars->At(selectedCarIndex);
    if (!entry) entry = cars->At(0);
    if (entry) t = entry->playerCar;
  }
  if (!t) {
    Debug::LogError("The bus catalogue names no template for this run");
    return;
  }
  busTemplate_ = t->name;
  const Vector3 at = spawnLocation ? spawnLocation->position() : Vector3{};
  const Quaternion rot = spawnLocation ? spawnLocation->rotation() : Quaternion::identity();
  TROVA_GVM_CarControllerV3* v = TROVA_GVM::SpawnGVM(*t, at, rot, true, false, true);
  if (!v) return;
  player = v->gameObject();
  // The spawn point's rotation is dropped here so that the bus faces straight down the road, in
  // line with the velocity set below. The rigid body gets the same pose as the transform, so the
  // two agree from the start.
  player->transform()->SetPositionAndRotation(at, Quaternion::identity());
  if (RigidBody* body = v->rigid()) {
    body->SetPosition(at);
    body->SetRotation(Quaternion::identity());
    // With the default 40 this is about 22.9 m/s along +z, roughly 82 km/h.
    body->SetVelocity({0, 0, minimumSpeed / 1.75f});
  }
  if (dayOrNight == DayOrNight::Night) v->lowBeamHeadLightsOn = true;
}

// Takes control away again and starts the four-second wait, so a bus announced by this event is
// not drivable at once.
void TROVA_ZR_GamePlayHandler::ZR_PlayerHandler_OnPlayerSpawned(TROVA_ZR_PlayerHandler*) {
  gameStarted = false;
  TROVA_GVM::SetControl(playerVehicle(), false);
  StartCoroutine("WaitForGameStart", WaitForGameStart());
}

void TROVA_ZR_GamePlayHandler::ZR_PlayerHandler_OnNearMiss(TROVA_ZR_PlayerHandler*, int, TROVA_ZR_DynamicScoreDisplayer::Side) {}

// The flag is set before the coroutine starts, so a second death event during its delay cannot pay
// the bonus twice.
void TROVA_ZR_GamePlayHandler::ZR_PlayerHandler_OnPlayerDied(TROVA_ZR_PlayerHandler*) {
  if (runEnded_) return;  // a run ends once
  runEnded_ = true;
  StartCoroutine("OnGameOver", OnGameOver(1));
}

Routine TROVA_ZR_GamePlayHandler::WaitForGameStart() {
  co_await WaitForSeconds(4);
  TROVA_GVM::SetControl(playerVehicle(), true);
  gameStarted = true;
}

void TROVA_ZR_GamePlayHandler::Update() {
  const float dt = Time::deltaTime();
  // The fade waits half a second after the level loads, then climbs by 1 per second, reaching full
  // volume about 1.5 s in. It holds while the game is paused.
  if (AudioListener::volume() < 1 && !paused && Time::timeSinceLevelLoad() > 0.5f)
    AudioListener::SetVolume(Mathf::MoveTowards(AudioListener::volume(), 1, dt));
  const TROVA_ZR_PlayerHandler* p = TROVA_ZR_PlayerHandler::Instance();
  if (!p) return;
  // Desktop play: Escape or P pauses and resumes, as the on-screen pause button does.
  if ((Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::P)) && !p->gameOver) PausedMenu();
  crash = p->crashes;
  if (tex) tex->text = std::to_string(crash);
  const float km = p->distance;
  for (const Milestone& m : kMilestones) {
    // The window is 10 m long: the first banner triggers from 0.5 to 0.51 km. At 30 m/s that lasts
    // about a third of a second, so many frames hit it, but a single step longer than 10 m could
    // jump over it.
    if (km < m.km || km > m.km + 0.01f) continue;
    SetText(Distancetext, m.bonus);
    SetText(Distancetext1, m.caption);
    // Re-triggered in every frame of the window: the banner stays up until 3 s after its last.
    const bool showing = Engine::Get().routines.CountNamed(this, "DistantText") > 0;
    StopCoroutine("DistantText");
    // `showing` was read before the stop, which would have cleared it, and is stored before the
    // restart because DistantText reads it to decide on the chime.
    bannerRunning_ = showing;
    StartCoroutine("DistantText", DistantText());
    break;
  }
}

Routine TROVA_ZR_GamePlayHandler::DistantText() {
  if (Distancetext) Distancetext->SetActive(true);
  // One chime per banner, not one per frame it is re-triggered.
  if (CoinCollectSound && !bannerRunning_) CoinCollectSound->Play();
  // A re-trigger stops this routine during the wait, so an earlier run cannot hide the banner too
  // soon.
  co_await WaitForSeconds(3);
  if (Distancetext) Distancetext->SetActive(false);
}

// One toggle serves both the button and the keys. The time scale is not touched here; whatever
// listens to OnPaused and OnResumed reacts to the change.
void TROVA_ZR_GamePlayHandler::PausedMenu() {
  paused = !paused;
  if (paused) {
    OnPaused.Raise();
    if (admob::instance) {
      admob::instance->ShowAdmobInterstitial();
      admob::instance->RequestBanner();
    }
  } else {
    OnResumed.Raise();
    if (admob::instance) admob::instance->HideBanner();
  }
}

Routine TROVA_ZR_GamePlayHandler::OnGameOver(float delayTime) {
  if (gameplayCanvas) gameplayCanvas->SetActive(false);
  co_await WaitForSecondsRealtime(delayTime);
  if (levelEnd) levelEnd->Play();
  // Read after the delay, so the distance and score are those standing at this moment. With no
  // player handler both count as 0, and no bonus is paid.
  const TROVA_ZR_PlayerHandler* p = TROVA_ZR_PlayerHandler::Instance();
  const float km = p ? p->distance : 0;
  const int bonus = DistanceBonus(km);
  if (bonus > 0) {
    coins::Earn(bonus);
    // The bonus of a run past 25 km is shown and counted like every other, so the results'
    // total is what the player is paid.
    if (distanceScore) {
      distanceScore->text = std::to_string(bonus);
      RunReport::SetText(distanceScore->gameObject()->name, distanceScore->text);
    }
    distanceScorePlus = coins::Sum(distanceScorePlus, bonus);
  }
  // The mode's best score keeps the highest run.
  const std::string_view key = PrefKeys::BestScore(static_cast<int>(mode));
  const int runScore = p ? static_cast<int>(p->score) : 0;
  if (runScore > PlayerPrefs::GetInt(key)) PlayerPrefs::SetInt(key, runScore);
  ++totalPlayedCount;
  if (admob::instance) admob::instance->ShowAdmobInterstitial();
  // Set last, so runEndSettled() turns true only once the bonus and best score are dealt with.
  runEndSettled_ = true;
}

nlohmann::json TROVA_ZR_GamePlayHandler::ReportFigures() const {
  nlohmann::json f = {{"mode", selectedModeIndex}, {"bus", busTemplate_}, {"coinsBefore", coinsBefore_},
                      {"coinsAfter", PlayerPrefs::GetInt(PrefKeys::Currency)}, {"continuesBought", ReviveCountforCoindeduction}};
  if (const TROVA_ZR_PlayerHandler* p = TROVA_ZR_PlayerHandler::Instance()) {
    // Refreshes the cached copy while the player handler exists. The cache is mutable because this
    // method is const, and it starts as an empty object, so the merge below works even if no
    // handler was ever seen.
    nlohmann::json& r = lastRun_;
    r = nlohmann::json::object();
    r["distance"] = p->distance;
    r["score"] = p->score;
    r["nearMisses"] = p->nearMisses;
    r["highSpeedTotal"] = p->highSpeedTotal;
    r["opposideDirectionTotal"] = p->opposideDirectionTotal;
    r["crashes"] = p->crashes;
    r["endReason"] = p->endReason();
    // Time and bomb health appear only in the modes that use them.
    if (mode == Mode::TimeAttack) r["timeLeft"] = p->timeLeft;
    if (mode == Mode::Bomb) r["bombHealth"] = p->bombHealth;
  }
  // The bus may be gone before the run controller (a scene closing): its last figures stand.
  f.update(lastRun_);
  return f;
}

void TROVA_ZR_GamePlayHandler::Revive() {
  TROVA_ZR_PlayerHandler* p = TROVA_ZR_PlayerHandler::Instance();
  // Only a bus waiting on the continue offer can be revived.
  if (!p || !p->offerOpen() || p->gameOver) return;
  const int price = RevivePrice(ReviveCountforCoindeduction);
  // The price is fixed from the count before CoinsDeduct raises it: the first continue costs 200,
  // the next 400. If the spend is refused, nothing changes and the offer stays open.
  if (!coins::Spend(price)) return;
  CoinsDeduct();
}

// Takes no coins itself; Revive has already spent them, so calling this directly grants a free
// continue.
void TROVA_ZR_GamePlayHandler::CoinsDeduct() {
  // Counted before the handler check, so a paid continue raises the next price in any case.
  ++ReviveCountforCoindeduction;
  TROVA_ZR_PlayerHandler* p = TROVA_ZR_PlayerHandler::Instance();
  if (!p) return;
  p->revive = true;
  p->count = 0;
  if (RevivePanel) RevivePanel->SetActive(false);
  p->TakeContinue();
  // Started on this component, so the player handler's routine runs under this object rather than
  // its own.
  StartCoroutine(p->wait2());
  p->GetRigidhere();
}

void TROVA_ZR_GamePlayHandler::RestartGame() {
  if (admob::instance) admob::instance->ShowAdmobInterstitial();
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
  // Pausing requests a banner, and leaving through this button skips the resume branch that would
  // hide it. MainMenuGame does the same for the same reason.
  if (admob::instance) admob::instance->HideBanner();
}

void TROVA_ZR_GamePlayHandler::MainMenuGame() {
  if (admob::instance) admob::instance->ShowAdmobInterstitial();
  // A build index, so the scene order in the build decides where this leads.
  SceneManager::LoadScene(1);
  if (admob::instance) admob::instance->HideBanner();
}
