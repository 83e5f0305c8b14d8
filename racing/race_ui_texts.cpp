// What the race HUD writes every frame: the race type's texts, the drift panel, the race state's
// texts (the grid, the standings and the wrong-way warning, the results, the replay's progress) and
// the vehicle's gauges.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "player_data/pref_keys.h"
#include "racing/drift_point_controller.h"
#include "racing/race_manager.h"
#include "racing/race_ui.h"
#include "racing/race_vehicle.h"
#include "racing/rank_manager.h"
#include "racing/replay_manager.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

namespace {

using UiRaceType = TROVA_RaceManager::RaceType;
using UiRaceState = TROVA_RaceManager::RaceState;

constexpr const char* kHudNoTime = "--:--:--";

// The racer in rank slot k, or null.
const TROVA_Statistics* HudRacerInSlot(const TROVA_RankManager* ranks, int k) {
  // The rank manager may be null, so callers pass its instance unchecked. Slots count from 0: with
  // 6 racers ranked, 5 is the last valid slot and 6 gives null.
  if (!ranks || k < 0 || static_cast<size_t>(k) >= ranks->racerRanks.size()) return nullptr;
  // A slot can hold an empty handle or an object without statistics; both come back as null, so
  // callers test the result for every slot.
  const GameObject* g = ranks->racerRanks[static_cast<size_t>(k)].racer.get();
  return g ? g->GetComponent<TROVA_Statistics>() : nullptr;
}

// Added to the racer's name in speed trap races, hence the leading space: a record of 212 gives
// "Name [212 mph]".
std::string HudSpeedTotal(const TROVA_Statistics& r) { return " [" + ToString(r.speedRecord, "F0") + " mph]"; }

void HudColour(const TROVA_RaceUI::TextRef& t, Color c) {
  if (ui::Text* x = t.get()) x->color = c;
}

}  // namespace

// The frame that finds the player only stores the handles; the texts start on the next one. Until
// then, and while there is no race manager, they keep what they showed.
void TROVA_RaceUI::Update() {
  if (!player) {
    if (GameObject* p = GameObject::FindWithTag("Player")) {
      player = p->GetComponent<TROVA_Statistics>();
      driftpointcontroller = p->GetComponent<TROVA_DriftPointController>();
    }
    return;
  }
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (!race) return;
  RaceTypeTexts(*race, *player);
  RaceStateTexts(*race);
  if (const RaceVehicle* v = player->GetComponent<RaceVehicle>()) VehicleGauges(*v);
}

// Builds each line in its common form first, then lets the race type replace or empty the ones
// that differ, and writes them all at the end. A new race type therefore needs a case only for its
// differences.
void TROVA_RaceUI::RaceTypeTexts(const TROVA_RaceManager& race, const TROVA_Statistics& p) {
  const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
  const int in = ranks ? ranks->currentRacers : 1;
  const std::string laps = std::to_string(race.totalLaps);
  // After the line the lap counter runs one past the last lap; the race still shows the last.
  const std::string lap = std::to_string(std::min(p.lap, race.totalLaps));
  std::string rank = "Pos " + std::to_string(p.rank) + "/" + std::to_string(in);
  std::string lapText = "Lap " + lap + "/" + laps;
  std::string current = "Current " + p.currentLapTime;
  std::string total = "Total " + p.totalRaceTime;
  std::string last = "Last " + (p.prevLapTime.empty() ? std::string(kHudNoTime) : p.prevLapTime);
  // The best time is stored under a key made from the scene's name, so each track has its own. It
  // is read again each frame, so a record saved during the race shows at once.
  const std::string bestKey = PrefKeys::BestTime(gameObject()->scene()->name());
  const std::string best = "Best " + (PlayerPrefs::HasKey(bestKey) ? PlayerPrefs::GetString(bestKey) : std::string(kHudNoTime));
  switch (race._raceType) {
    // A time trial shows the lap number alone, without the cap at totalLaps: on lap 7 with
    // totalLaps at 3 it reads "Lap 7".
    case UiRaceType::TimeTrial: lapText = "Lap " + std::to_string(p.lap); break;
    case UiRaceType::Checkpoints:
      // The total is the length of the checkpoint list times the laps: 8 checkpoints over 3 laps
      // give "CP 5/24" when p.checkpoint is 5.
      lapText = "CP " + std::to_string(p.checkpoint) + "/" + std::to_string(p.checkpoints.size() * static_cast<size_t>(race.totalLaps));
      current = "Time : " + p.currentLapTime;
      // Emptied lines are still written below, which blanks whatever the text held before.
      total.clear();
      last.clear();
      break;
    case UiRaceType::Elimination: current = "Time : " + TROVA_RaceManager::FormatTime(race.eliminationCounter); break;
    case UiRaceType::Drift:
      rank.clear();
      current = "Time " + p.currentLapTime;
      break;
    default: break;
  }
  SetText(racingUI.rank, rank);
  SetText(racingUI.lap, lapText);
  SetText(racingUI.currentLapTime, current);
  SetText(racingUI.totalTime, total);
  SetText(racingUI.previousLapTime, last);
  SetText(racingUI.bestLapTime, best);
  if (race._raceType == UiRaceType::Drift) DriftTexts();
}

void TROVA_RaceUI::DriftTexts() {
  const TROVA_DriftPointController* drift = driftpointcontroller.get();
  if (!drift) return;
  SetText(driftUI.totalDriftPoints, ToString(drift->totalDriftPoints, "N0") + " Pts");
  SetText(driftUI.currentDriftPoints, drift->currentDriftPoints > 0 ? "+ " + ToString(drift->currentDriftPoints, "N0") + " Pts" : "");
  // A multiplier of 1 changes nothing, so the text stays empty until it reaches 2 ("x 2").
  SetText(driftUI.driftMultiplier, drift->driftMultiplier >= 2 ? "x " + std::to_string(drift->driftMultiplier) : "");
}

void TROVA_RaceUI::RaceStateTexts(const TROVA_RaceManager& race) {
  const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
  const int total = ranks ? ranks->totalRacers : 0;
  switch (race._raceState) {
    case UiRaceState::StartingGrid:
      // Stops at whichever runs out first, racers or rows: 8 racers on 6 rows fill 6. Spare rows
      // are not touched here.
      for (int k = 0; k < total && static_cast<size_t>(k) < startingGrid.size(); ++k) {
        const TROVA_Statistics* r = HudRacerInSlot(ranks, k);
        // The first empty slot ends the grid, whereas Standings and Results step over one and go
        // on.
        if (!r) break;
        const RacerInfoUI& row = startingGrid[static_cast<size_t>(k)];
        SetText(row.position, std::to_string(r->rank));
        SetText(row.name, r->racerDetails.racerName);
        SetText(row.vehicleName, r->racerDetails.vehicleName);
      }
      break;
    case UiRaceState::Racing: {
      Standings(race);
      const TROVA_Statistics* p = player.get();
      const bool wrong = p && p->goingWrongway;
      SetText(racingUI.wrongwayText, wrong ? "Wrong Way!" : "");
      // The image is switched only when its state differs, as this runs every frame.
      if (ui::Image* w = racingUI.wrongwayImage.get(); w && w->gameObject()->activeSelf() != wrong) w->gameObject()->SetActive(wrong);
      break;
    }
    // Runs every frame while the results are up, so a racer still driving goes from "Running..."
    // to a time once it finishes.
    case UiRaceState::Complete: Results(race); break;
    case UiRaceState::Replay:
      if (ui::Image* bar = progressBar.get())
        if (const TROVA_ReplayManager* replay = TROVA_ReplayManager::instance.get()) bar->fillAmount = std::clamp(replay->ReplayPercent, 0.0f, 1.0f);
      break;
    default: break;
  }
}

void TROVA_RaceUI::Standings(const TROVA_RaceManager& race) {
  const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
  const int total = ranks ? ranks->totalRacers : 0;
  if (total < 2) return;
  for (int k = 0; k < total && static_cast<size_t>(k) < racingUI.inRaceStandings.size(); ++k) {
    const TROVA_Statistics* r = HudRacerInSlot(ranks, k);
    if (!r) continue;
    const RacerInfoUI& row = racingUI.inRaceStandings[static_cast<size_t>(k)];
    SetText(row.name, race._raceType == UiRaceType::SpeedTrap ? r->racerDetails.racerName + HudSpeedTotal(*r) : r->racerDetails.racerName);
    // Both colours are set on every pass because racers change slots: the row the player has just
    // left must go back to the normal colour.
    const Color c = r->IsPlayer() ? racingUI.playerColor : racingUI.normalColor;
    HudColour(row.position, c);
    HudColour(row.name, c);
  }
}

void TROVA_RaceUI::Results(const TROVA_RaceManager& race) {
  const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
  const int total = ranks ? ranks->totalRacers : 0;
  if (race._raceType == UiRaceType::Drift) {
    if (const TROVA_Statistics* p = player.get()) FillDriftResults(*p);
  } else {
    for (int k = 0; k < total && static_cast<size_t>(k) < raceResults.size(); ++k) {
      const TROVA_Statistics* r = HudRacerInSlot(ranks, k);
      if (!r) continue;
      const RacerInfoUI& row = raceResults[static_cast<size_t>(k)];
      SetText(row.position, std::to_string(r->rank));
      SetText(row.name, race._raceType == UiRaceType::SpeedTrap ? r->racerDetails.racerName + HudSpeedTotal(*r) : r->racerDetails.racerName);
      // Finished: over the line (a racer whose input a replay took over is not), timed at it.
      std::string time = r->finishTime >= 0 ? TROVA_RaceManager::FormatTime(r->finishTime) : "Running...";
      // Comes after the time is chosen, so a knocked-out racer shows "Knocked Out" even if it has
      // a finish time.
      if (r->knockedOut) time = "Knocked Out";
      SetText(row.totalTime, time);
      SetText(row.bestLapTime, r->bestLapTime.empty() ? std::string(kHudNoTime) : r->bestLapTime);
      SetText(row.vehicleName, r->racerDetails.vehicleName);
      const Color c = r->IsPlayer() ? racingUI.playerColor : racingUI.normalColor;
      for (const TextRef& t : {row.position, row.name, row.totalTime, row.bestLapTime}) HudColour(t, c);
    }
  }
  SetText(rewardTexts.rewardCurrency, race.rewardPaid() > 0 ? "+ " + ToString(race.rewardPaid(), "N0") : "");
  const TROVA_ReplayManager* replay = TROVA_ReplayManager::instance.get();
  Show(viewReplayButton, replay && replay->TotalFrames > 0);
}

void TROVA_RaceUI::FillDriftResults(const TROVA_Statistics& p) {
  const TROVA_DriftPointController* drift = driftpointcontroller.get();
  const float points = drift ? drift->totalDriftPoints : 0.0f;
  SetText(driftResults.totalPoints, "Total Points : " + ToString(points, "N0"));
  SetText(driftResults.driftRaceTime, "Time : " + p.totalRaceTime);
  SetText(driftResults.bestDrift, "Best Drift : " + ToString(drift ? drift->bestDrift : 0.0f, "N0") + " pts");
  SetText(driftResults.longestDrift, "Longest Drift : " + ToString(drift ? drift->longestDrift : 0.0f, "F2") + " s");
  const ImageRef* medals[] = {&driftResults.gold, &driftResults.silver, &driftResults.bronze};
  // Rank picks the medal: 1 gold, 2 silver, 3 bronze. The clamp gives rank 5 bronze and rank 0
  // gold, so exactly one is chosen.
  const int medal = std::clamp(p.rank, 1, 3);
  for (int k = 0; k < 3; ++k)
    if (ui::Image* m = medals[k]->get(); m && m->gameObject()->activeSelf() != (k + 1 == medal)) m->gameObject()->SetActive(k + 1 == medal);
}

void TROVA_RaceUI::VehicleGauges(const RaceVehicle& v) {
  vehicleUI.speedUnit = v._speedUnit == SpeedUnit::KPH ? "KPH" : "MPH";
  // Built once for both the flat and the 3D read-outs, so they agree. The unit follows with no
  // space, as in "120KPH".
  const std::string speed = ToString(v.currentSpeed, "F0") + vehicleUI.speedUnit;
  const std::string gear = std::to_string(v.currentGear);
  SetText(vehicleUI.currentSpeed, speed);
  SetText(vehicleUI.currentGear, gear);
  // The 3D read-outs are looked for by name while missing (a few times a second).
  if ((!vehicleUI.speedText3D || !vehicleUI.gearText3D) && Time::frameCount() % 15 == 0) {
    if (!vehicleUI.speedText3D)
      if (GameObject* g = GameObject::Find("3DSpeedText")) vehicleUI.speedText3D = g->GetComponent<TextMesh>();
    if (!vehicleUI.gearText3D)
      if (GameObject* g = GameObject::Find("3DGearText")) vehicleUI.gearText3D = g->GetComponent<TextMesh>();
  }
  if (TextMesh* t = vehicleUI.speedText3D.get()) t->text = speed;
  if (TextMesh* t = vehicleUI.gearText3D.get()) t->text = gear;
  struct Needle {
    // References into vehicleUI: one loop serves three needles, and the computed rotation lands in
    // each one's own field. The last member is the rotation at which the needle's z angle is 0.
    const Handle<Transform>& needle;
    float min, max, multiplier;
    float& rotation;
    float zero;
  } needles[] = {
      {vehicleUI.needle, vehicleUI.minNeedleAngle, vehicleUI.maxNeedleAngle, vehicleUI.rotationMultiplier, vehicleUI.needleRotation, 80},
      {vehicleUI.needle1, vehicleUI.minNeedleAngle1, vehicleUI.maxNeedleAngle1, vehicleUI.rotationMultiplier1, vehicleUI.needleRotation1, 130},
      {vehicleUI.needle2, vehicleUI.minNeedleAngle2, vehicleUI.maxNeedleAngle2, vehicleUI.rotationMultiplier2, vehicleUI.needleRotation2, 80}};
  for (Needle& n : needles) {
    Transform* t = n.needle.get();
    if (!t) continue;
    // max is both the speed scale and the end angle. With the defaults (-20, 220, 0.85) a speed of
    // 110 gives 110 / 220 * 0.85 = 0.425, a rotation of -20 + 240 * 0.425 = 82, and a z angle of
    // -2 for the first needle. A max of 0 cannot be divided by, so the needle rests at min.
    const float fraction = n.max != 0 ? std::clamp(v.currentSpeed / n.max * n.multiplier, 0.0f, 1.0f) : 0.0f;
    n.rotation = n.min + (n.max - n.min) * fraction;
    // Only z is turned; x and y are read back so the needle keeps the tilt it already has.
    const Vector3 e = t->localEulerAngles();
    t->SetLocalEulerAngles({e.x, e.y, -(n.rotation - n.zero)});
  }
  if (ui::Image* bar = vehicleUI.nitroBar.get()) bar->fillAmount = std::clamp(v.nitroCapacity, 0.0f, 1.0f);
}

}  // namespace CVLN
