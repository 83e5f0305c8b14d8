/*
 * Carries a level race from the choice of bus to the stored result. The pieces meet in
 * PlayerPrefs: the selected bus, the lap number, the opponents' crossings, "mullevel" and the
 * final time. The start line and the half-lap line switch trigger objects on and off in turn, and
 * the player's third counted crossing runs Finish. Player and opponents each check the other
 * side's outcome before deciding their own, so the first to decide stands. Finish pays, stores the
 * time and saves, and TROVA_DisplayLapTime reads that time back.
 */
#include "career/level_flow.h"

#include <charconv>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/coins.h"
#include "player_data/pref_keys.h"
#include "racing/race_manager.h"
#include "racing/race_vehicle.h"

using namespace engine;

namespace {

// A null object is skipped, so a scene may leave a reference empty. An object already in the
// wanted state is left alone, which spares it a needless SetActive.
void ShowObject(GameObject* g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}

void SetText(ui::Text* t, const std::string& s) {
  if (t) t->text = s;
}

bool HasTag(const Collider& c, std::string_view tag) { return c.gameObject() && c.gameObject()->CompareTag(tag); }

// The selected bus, when `size` entries cover it (-1 otherwise).
int SelectedIn(size_t size) {
  const int i = PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  return i >= 0 && static_cast<size_t>(i) < size ? i : -1;
}

// Any player finish or opponent win among the scene's level flows.
bool LevelLost() {
  for (const AITROVAScript* s : FindObjectsOfType<AITROVAScript>(true))
    if (s->lost()) return true;
  return false;
}
bool LevelWon() {
  for (const TROVA_StartRace* s : FindObjectsOfType<TROVA_StartRace>(true))
    if (s->finished()) return true;
  return false;
}

}  // namespace

std::string DefaultFloatText(float value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  // 32 characters are ample: the longest results, such as "-1.234568e-38", take 13. to_chars
  // writes no terminator, so the string is cut at r.ptr.
  char buf[32];
  // Seven significant digits at most, as a float prints by default: 1.9999998 reads "2".
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
  return std::string(buf, r.ptr);
}

// ---- the per-bus switch ----

const MethodTable* TROVA_MyGameManager::methods() const {
  static const MethodTable t = MethodTable()
                                   .Message("RaceManagerSwitch", &TROVA_MyGameManager::RaceManagerSwitch)
                                   .Message("MainMenu", &TROVA_MyGameManager::MainMenu);
  return &t;
}

void TROVA_MyGameManager::Awake() { RaceManagerSwitch(); }

// Bus 0 activates RaceManager1 and bus 7 RaceManager8, and the other set-ups are switched off. A
// stored index outside 0..7 returns early and leaves the set-ups as the scene has them.
void TROVA_MyGameManager::RaceManagerSwitch() {
  value = PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  const Handle<GameObject>* setups[] = {&RaceManager1, &RaceManager2, &RaceManager3, &RaceManager4,
                                        &RaceManager5, &RaceManager6, &RaceManager7, &RaceManager8};
  if (value < 0 || value >= static_cast<int>(std::size(setups))) return;
  for (int i = 0; i < static_cast<int>(std::size(setups)); ++i) ShowObject(setups[i]->get(), i == value);
}

void TROVA_MyGameManager::MainMenu() {
  // Normal time is restored before the load, so the menu does not start with a time scale the
  // level had changed.
  Time::SetTimeScale(1);
  PlayerPrefs::Save();
  SceneManager::LoadScene(kMainMenuScene);
}

// ---- the lap timer ----

namespace {
struct LapClock {
  TROVA_LapTimeManager::Counters counters;
};
}  // namespace

// The counters are created at zero on first use and held among the engine's services, not in a
// component, which is why they outlive a scene.
TROVA_LapTimeManager::Counters& TROVA_LapTimeManager::counters() { return Engine::Get().services.GetOrAdd<LapClock>().counters; }

void TROVA_LapTimeManager::ResetCounters() {
  Counters& c = counters();
  c.MinuteCount = 0;
  c.SecondCount = 0;
  c.MilliCount = 0;
  c.MilliDisplay.clear();
}

std::string TROVA_LapTimeManager::TwoDigits(int value) {
  // Built in steps: GCC 12 at -O3 sees a false overflow in a prefix added to a temporary.
  std::string out;
  if (value <= 9) out += '0';
  out += std::to_string(value);
  out += ':';
  return out;
}

void TROVA_LapTimeManager::Start() {
  if (resetOnStart) ResetCounters();
}

// MilliCount gains ten per second. From 9.9, a frame of 0.02 s makes 10.1, which becomes one
// second and 0.1 left over. At most one second is carried per call: a 2.5 s frame from zero leaves
// 15, and the next call carries another.
void TROVA_LapTimeManager::Update() {
  Counters& c = counters();
  c.MilliCount += Time::deltaTime() * 10;
  c.MilliDisplay = ToString(c.MilliCount, "F0");
  SetText(MilliBox.get(), c.MilliDisplay);
  // A full second carries its overshoot into the next: zeroing it would lose up to a frame a
  // second, a slow clock.
  if (c.MilliCount >= 10) {
    c.MilliCount -= 10;
    c.SecondCount += 1;
  }
  SetText(SecondBox.get(), TwoDigits(c.SecondCount));
  if (c.SecondCount >= 60) {
    c.SecondCount = 0;
    c.MinuteCount += 1;
  }
  SetText(MinuteBox.get(), TwoDigits(c.MinuteCount));
}

// ---- the start/finish line ----

int TROVA_StartRace::Reward(int mullevel) { return mullevel >= 1 && mullevel <= 3 ? 1000 * mullevel : 0; }

const MethodTable* TROVA_StartRace::methods() const {
  static const MethodTable t = MethodTable()
                                   .Coroutine("lap1", &TROVA_StartRace::lap1)
                                   .Coroutine("lap2", &TROVA_StartRace::lap2)
                                   .Coroutine("FinishAnim", &TROVA_StartRace::FinishAnim)
                                   .Message("Camswitch", &TROVA_StartRace::Camswitch)
                                   .Message("Carspeed", &TROVA_StartRace::Carspeed);
  return &t;
}

// Lap holds the number of the crossing awaited next. It lives in the store, so without this a
// level would begin with the lap left by an earlier race.
void TROVA_StartRace::Start() { PlayerPrefs::SetInt(PrefKeys::Lap, 1); }

// Crossings at Lap 1 and 2 each start a routine that raises Lap after the delay; one at Lap 3
// finishes at once. Until Lap is raised, lapPending_ keeps further entries from starting a second
// routine.
void TROVA_StartRace::OnTriggerEnter(Collider& other) {
  if (!HasTag(other, "Hi") || finished_) return;
  const int lap = PlayerPrefs::GetInt(PrefKeys::Lap);
  // One crossing counts once: a bus with several "Hi" colliders, or one entering twice before
  // its lap is counted, starts one routine.
  if (!lapPending_) {
    if (lap == 1) StartCoroutine("lap1", lap1());
    else if (lap == 2) StartCoroutine("lap2", lap2());
  }
  if (lap == 3) Finish();
}

// The first half second only holds lapPending_ up. After it, the start object goes off and the
// half-lap trigger on, so the bus has to pass the half-lap line next. No wait lies between
// clearing the flag and raising Lap, so both change in one step of the routine.
Routine TROVA_StartRace::CountLap() {
  lapPending_ = true;
  co_await WaitForSeconds(kLapDelay);
  lapPending_ = false;
  ShowObject(startCube.get(), false);
  lapsdone += 1;
  SetText(lapCount.get(), std::to_string(lapsdone));
  ShowObject(halflaptrig.get(), true);
  PlayerPrefs::SetInt(PrefKeys::Lap, PlayerPrefs::GetInt(PrefKeys::Lap) + 1);
}

Routine TROVA_StartRace::lap1() { return CountLap(); }
Routine TROVA_StartRace::lap2() { return CountLap(); }

// The two camera lists are checked separately because their lengths may differ: a bus missing from
// one still switches in the other. An index outside 0..6 changes nothing.
void TROVA_StartRace::Camswitch() {
  value = PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  if (value < 0 || value >= kBuses) return;
  const auto i = static_cast<size_t>(value);
  if (i < CamerasMain.size()) ShowObject(CamerasMain[i].get(), false);
  if (i < Camerasfin.size()) ShowObject(Camerasfin[i].get(), true);
}

// Stops the selected bus by setting its linear velocity to zero once. The method of the same name
// in TROVA_FinishRace measures speed instead.
void TROVA_StartRace::Carspeed() {
  value = PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  if (value < 0 || value >= kBuses || static_cast<size_t>(value) >= Player.size()) return;
  if (GameObject* bus = Player[static_cast<size_t>(value)])
    if (auto* body = bus->GetComponent<RigidBody>()) body->SetVelocity(Vector3::zero());
}

// "mullevel" is read after the 5 s wait, apart from the reading that sets the payment in Finish. A
// value outside 1..3 shows no panel, but the start object is still hidden.
Routine TROVA_StartRace::FinishAnim() {
  co_await WaitForSeconds(kPanelDelay);
  switch (PlayerPrefs::GetInt(PrefKeys::mullevel)) {
    case 1: ShowObject(FinishPanel1.get(), true); break;
    case 2: ShowObject(FinishPanel2.get(), true); break;
    case 3: ShowObject(FinishPanel.get(), true); break;
    default: break;
  }
  ShowObject(startCube.get(), false);
}

void TROVA_StartRace::Finish() {
  // The race was lost already: an opponent's third crossing came first.
  if (LevelLost()) return;
  // Set before anything else happens: from here OnTriggerEnter ignores further "Hi" colliders, and
  // LevelWon keeps an opponent's third crossing from losing the race.
  finished_ = true;
  Camswitch();
  Carspeed();
  ShowObject(canvas1.get(), false);
  StartCoroutine("FinishAnim", FinishAnim());

  // The level pays once. A race manager in the same scene has its own podium reward: when it has
  // paid already this finish adds nothing, otherwise it pays and the manager's reward is off.
  CVLN::TROVA_RaceManager* race = CVLN::TROVA_RaceManager::instance.get();
  if (race && race->rewardPaid() > 0) {
    rewardPaid_ = 0;
  } else {
    if (race) race->raceRewards.clear();
    // "mullevel" 2 pays 2000 coins. A value outside 1..3 gives 0, and then coins::Earn is not
    // called.
    rewardPaid_ = Reward(PlayerPrefs::GetInt(PrefKeys::mullevel));
    if (rewardPaid_ > 0) coins::Earn(rewardPaid_);
  }

  // This is a reference to the live counters and not a copy, so the texts and the stored time must
  // be written before ResetCounters below. The tenths keep their fraction here, as in "7.5", while
  // the running clock rounds them to a whole number.
  TROVA_LapTimeManager::Counters& c = TROVA_LapTimeManager::counters();
  SetText(SecondDisplay.get(), TROVA_LapTimeManager::TwoDigits(c.SecondCount));
  SetText(MinuteDisplay.get(), TROVA_LapTimeManager::TwoDigits(c.MinuteCount));
  SetText(MilliDisplay.get(), DefaultFloatText(c.MilliCount));
  PlayerPrefs::SetInt(PrefKeys::MinSave, c.MinuteCount);
  PlayerPrefs::SetInt(PrefKeys::SecSave, c.SecondCount);
  PlayerPrefs::SetFloat(PrefKeys::MilliSave, c.MilliCount);
  TROVA_LapTimeManager::ResetCounters();
  // The reward and the time reach the disk together.
  PlayerPrefs::Save();
  Debug::Log("Level finished: reward " + std::to_string(rewardPaid_));
}

// ---- the half-lap line ----

void TROVA_HalfLapRace::OnTriggerEnter(Collider& other) {
  // The counterpart of CountLap: it brings the start trigger back and switches its own line off
  // until the next lap is counted.
  if (!HasTag(other, "Hi")) return;
  ShowObject(starttrig.get(), true);
  ShowObject(halflaptrig.get(), false);
}

// ---- the opponents' crossings ----

void AITROVAScript::Start() {
  // The counts persist in the store, so crossings from an earlier race would otherwise bring the
  // loss too soon.
  for (int n = 1; n <= 3; ++n) PlayerPrefs::SetInt(PrefKeys::NpcLaps(n), 0);
}

// Each opponent has its own count, so NPC01 and NPC02 crossing twice each lose nothing; either
// one's third does. The test is for exactly three: if the player has already won at that moment,
// the same opponent's fourth crossing does not raise the question again.
void AITROVAScript::OnTriggerEnter(Collider& other) {
  static constexpr std::string_view kTags[] = {"NPC01", "NPC02", "NPC03"};
  for (int n = 1; n <= 3; ++n) {
    if (!HasTag(other, kTags[n - 1])) continue;
    const std::string_view key = PrefKeys::NpcLaps(n);
    const int crossings = PlayerPrefs::GetInt(key) + 1;
    PlayerPrefs::SetInt(key, crossings);
    // A player who has finished has won; a race lost stays lost.
    if (crossings == kLosingCrossing && !lost_ && !LevelWon()) {
      lost_ = true;
      ShowObject(losePanel.get(), true);
      ShowObject(canvas1.get(), false);
    }
    return;
  }
}

// ---- position markers ----

void PositionMarker::OnTriggerExit(Collider& other) {
  if (HasTag(other, "CARPOS")) SetText(postext.get(), place_);
}

// ---- results pieces ----

const MethodTable* TROVA_FinishRace::methods() const {
  static const MethodTable t =
      MethodTable().Coroutine("WAIT", &TROVA_FinishRace::WAIT).Message("Carspeed", &TROVA_FinishRace::Carspeed);
  return &t;
}

void TROVA_FinishRace::Start() {
  ShowObject(LOADINGPANEL.get(), true);
  StartCoroutine("WAIT", WAIT());
}

Routine TROVA_FinishRace::WAIT() {
  // The cover stays for a fixed 3 s and waits for no loading to end.
  co_await WaitForSeconds(3);
  ShowObject(LOADINGPANEL.get(), false);
}

// Converts metres per second to km/h and drops the fraction: 27.7 m/s is 99.72 and shows as
// "99KM/H". With no valid bus or body, the label keeps its last text.
void TROVA_FinishRace::Carspeed() {
  value = PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  if (value < 0 || value >= TROVA_StartRace::kBuses || static_cast<size_t>(value) >= Mycar.size()) return;
  const RigidBody* body = Mycar[static_cast<size_t>(value)].get();
  if (!body) return;
  speed = static_cast<int>(body->velocity().magnitude() * 3.6f);
  if (ui::Text* t = speedlabel) t->text = std::to_string(speed) + "KM/H";
}

void TROVA_FinishRace::Update() { Carspeed(); }

// Reads what Finish stored. Minutes and seconds are not padded here, so 7 seconds show as "7:" and
// not as the "07:" of the running clock.
void TROVA_DisplayLapTime::Start() {
  MinCount = PlayerPrefs::GetInt(PrefKeys::MinSave);
  SecCount = PlayerPrefs::GetInt(PrefKeys::SecSave);
  MilliCount = PlayerPrefs::GetFloat(PrefKeys::MilliSave);
  SetText(MinDisplay.get(), std::to_string(MinCount) + ":");
  SetText(SecDisplay.get(), std::to_string(SecCount) + ":");
  SetText(MilliDisplay.get(), DefaultFloatText(MilliCount));
}

void TROVA_Mydisplaymanager::Start() {
  // At most ten cameras are considered: with twelve in the list, index 11 is refused just as an
  // empty list is. The chosen camera is switched on and the others are not touched.
  const int i = SelectedIn(std::min<size_t>(minicams.size(), 10));
  if (i < 0) {
    Debug::Log("No display");
    return;
  }
  ShowObject(minicams[static_cast<size_t>(i)].get(), true);
}

void TROVA_MyRae::FixedUpdate() {
  GameObject* p = player;
  const CVLN::RaceVehicle* car = p ? p->GetComponent<CVLN::RaceVehicle>() : nullptr;
  if (!car) return;
  SetText(speedText.get(), std::to_string(static_cast<int>(car->currentSpeed)));
  SetText(gearText.get(), std::to_string(car->currentGear));
  // Third gear fills half the bar, as kTopGear is 6. The speed bar below stays empty for a vehicle
  // whose top speed is zero, which avoids dividing by it.
  if (ui::Image* g = gearBar) g->fillAmount = static_cast<float>(car->currentGear) / kTopGear;
  if (ui::Image* s = speedBar) s->fillAmount = car->topSpeed > 0 ? car->currentSpeed / car->topSpeed : 0;
}
