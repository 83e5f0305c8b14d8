// The race manager's race: the countdown, the start, elimination, knock-outs, the finish and its
// reward, pause, respawns, the ghost, the time format and the run report.
#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "career/admob.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/mesh_renderer.h"
#include "player_data/coins.h"
#include "player_data/pref_keys.h"
#include "racing/camera_manager.h"
#include "racing/ghost_vehicle.h"
#include "racing/lap_driver.h"
#include "racing/race_manager.h"
#include "racing/race_ui.h"
#include "racing/race_vehicle.h"
#include "racing/racer_body.h"
#include "racing/rank_manager.h"
#include "racing/replay_manager.h"
#include "racing/sound_manager.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

// Minutes, seconds and hundredths, cut off and not rounded: 83.456 s gives 1, 83 % 60 = 23 and
// 8345 % 100 = 45, so "01:23:45". Minutes are not wrapped into hours.
std::string TROVA_RaceManager::FormatTime(float time) {
  const int minutes = static_cast<int>(std::floor(time / 60.0f));
  const int seconds = static_cast<int>(std::trunc(time)) % 60;
  const int hundredths = static_cast<int>(std::trunc(time * 100.0f)) % 100;
  return fmt::format("{:02}:{:02}:{:02}", minutes, seconds, hundredths);
}

// The state is stored before the panels are updated, so that they can go by the new one.
void TROVA_RaceManager::SwitchRaceState(RaceState state) {
  _raceState = state;
  if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get()) ui->UpdateUIPanels();
}

void TROVA_RaceManager::Info(const std::string& text, float seconds) {
  if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get()) ui->ShowRaceInfo(text, seconds, Color::white());
}

// ---- the countdown and the start ----

void TROVA_RaceManager::Countdown(float delay) {
  if (countdownRequested_) return;  // a second press of the start control
  countdownRequested_ = true;
  StartCoroutine(CountdownRoutine(delay));
}

Routine TROVA_RaceManager::CountdownRoutine(float delay) {
  // A time trial has no countdown; TimeTrialStart begins it.
  if (_raceType == RaceType::TimeTrial) co_return;
  SwitchRaceState(RaceState::Racing);
  if (TROVA_CameraManager* cameras = TROVA_CameraManager::instance.get()) cameras->ActivatePlayerCamera();
  TROVA_SoundManager* sound = TROVA_SoundManager::instance.get();
  if (sound && sound->musicStart == TROVA_SoundManager::MusicStart::BeforeCountdown) sound->StartMusic();
  co_await WaitForSeconds(delay);
  startCountdown = true;
  // One more than the first number shown, because CountdownStep lowers it before showing it: from
  // 3, it is set to 4 and the first tick shows "3".
  currentCountdownTime = countdownFrom + 1;
}

// Runs once a frame while startCountdown is set. Each time the timer runs out the number drops by
// one and the timer gets another second. At 0 nothing is shown in that step; the next frame takes
// the first branch, so "GO!" follows "1" by about a second.
void TROVA_RaceManager::CountdownStep() {
  countdownTimer -= Time::deltaTime();
  TROVA_SoundManager* sound = TROVA_SoundManager::instance.get();
  TROVA_RaceUI* ui = TROVA_RaceUI::instance.get();
  if (currentCountdownTime <= 0) {
    // Cleared first, so that Update does not come back here and start the race again.
    startCountdown = false;
    if (ui) ui->SetCountDownText("GO!");
    if (sound) sound->PlayDefaultSound(sound->defaultSounds.startRaceSound);
    StartRace();
    StartCoroutine(ClearCountdownText(1));
  } else if (countdownTimer < 0.01f) {
    --currentCountdownTime;
    countdownTimer = 1;
    if (currentCountdownTime > 0) {
      if (ui) ui->SetCountDownText(std::to_string(currentCountdownTime));
      if (sound) sound->PlayDefaultSound(sound->defaultSounds.countdownSound);
    }
  }
}

Routine TROVA_RaceManager::ClearCountdownText(float after) {
  co_await WaitForSeconds(after);
  // Clears only its own "GO!"; a text put up during the wait stays.
  if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get())
    if (ui->CountdownText() == "GO!") ui->SetCountDownText("");
}

void TROVA_RaceManager::StartRace() {
  // Both the countdown and the time trial come through here, and a second call would enter each
  // racer in eliminationList twice.
  if (raceStarted) return;
  for (const auto& h : racers_) {
    TROVA_Statistics* s = h.get();
    if (!s) continue;
    // Until now the vehicles could have drivers in their seats without being controllable.
    if (RaceVehicle* v = s->GetComponent<RaceVehicle>()) v->controllable = true;
    if (_raceType == RaceType::Elimination) eliminationList.emplace_back(s);
  }
  if (enableReplay)
    if (auto* replay = GetComponent<TROVA_ReplayManager>()) replay->GetRacersAndStartRecording(racers_);
  TROVA_SoundManager* sound = TROVA_SoundManager::instance.get();
  if (sound && sound->musicStart == TROVA_SoundManager::MusicStart::AfterCountdown) sound->StartMusic();
  raceStarted = true;
}

void TROVA_RaceManager::TimeTrialStart() {
  TROVA_RaceUI* ui = TROVA_RaceUI::instance.get();
  TROVA_SoundManager* sound = TROVA_SoundManager::instance.get();
  if (ui) ui->SetCountDownText("GO!");
  if (sound) sound->PlayDefaultSound(sound->defaultSounds.startRaceSound);
  // Comes before the ghost is made, so the player's vehicle is already controllable and
  // raceStarted is set.
  StartRace();
  if (TROVA_Statistics* p = player()) {
    if (auto* ghost = p->GetComponent<TROVA_GhostVehicle>()) {
      ghost->record = true;
      // The best lap of an earlier game starts from the line with the player.
      if (!ghost->vehicleStateCache.empty()) {
        // The order matters: the cached lap is made current, CreateGhostVehicle copies it from
        // this recorder into the new ghost, and only then is the recorder emptied for the player's
        // own lap.
        ghost->UseCachedValues();
        CreateGhostVehicle(*p->gameObject());
        ghost->ClearValues();
      }
    }
    p->PlayerMode();
  }
  StartCoroutine(ClearCountdownText(1));
}

void TROVA_RaceManager::Update() {
  if (startCountdown) CountdownStep();
  // A knocked-out player does not stop the eliminations; they go on among the others until the
  // state is Complete.
  if (_raceType == RaceType::Elimination && raceStarted && _raceState != RaceState::Complete) {
    eliminationCounter -= Time::deltaTime();
    if (eliminationCounter <= 0) {
      eliminationCounter = eliminationTime;
      const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
      // The last racer left is never knocked out by the clock.
      if (ranks && ranks->currentRacers > 1)
        if (TROVA_Statistics* last = GetLastPlace()) KnockoutRacer(*last);
      // After the knock-out, so that the racer just put out is dropped before the list is checked
      // for a single survivor.
      UpdateEliminationList();
    }
  }
  RestoreLayers();
  FreeStuckLapDrivers();
}

// Puts a computer-driven racer back on the track once it has stood at or below aiStuckSpeed for
// aiStuckTime without a break. Only a LapDriver that is enabled and holds the seat is watched, so
// a finished racer, whose seat DisableRacerInput took, is left alone.
void TROVA_RaceManager::FreeStuckLapDrivers() {
  // A vehicle held on the grid or in a pause is not stuck.
  if (!raceStarted || Time::deltaTime() <= 0) return;
  for (const auto& h : racers_) {
    TROVA_Statistics* s = h.get();
    if (!s || s->knockedOut) continue;
    const auto* lap = s->GetComponent<LapDriver>();
    const RaceVehicle* v = s->GetComponent<RaceVehicle>();
    if (!lap || !lap->isActiveAndEnabled() || !v || !v->seat.IsDriver(*lap)) continue;
    auto it = std::find_if(stuck_.begin(), stuck_.end(), [s](const auto& e) { return e.first.get() == s; });
    if (it == stuck_.end()) it = stuck_.insert(stuck_.end(), {Handle<TROVA_Statistics>(s), 0.0f});
    // One frame above the limit sets the time back to 0, so short stops do not add up.
    it->second = std::fabs(v->currentSpeed) <= aiStuckSpeed ? it->second + Time::deltaTime() : 0.0f;
    if (it->second >= aiStuckTime) {
      // Restarts the wait, so that the racer gets the full time again before another respawn.
      it->second = 0;
      RespawnRacer(*s->gameObject(), s->lastPassedNode.get(), 3);
    }
  }
}

// ---- knock-outs ----

TROVA_Statistics* TROVA_RaceManager::GetLastPlace() const {
  const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
  // The ranks are indexed from 0 and the count from 1: with currentRacers at 4, the last place is
  // entry 3. A count that is below 1 or exceeds the list gives null.
  if (!ranks || ranks->currentRacers < 1 || static_cast<size_t>(ranks->currentRacers) > ranks->racerRanks.size()) return nullptr;
  const GameObject* g = ranks->racerRanks[static_cast<size_t>(ranks->currentRacers - 1)].racer.get();
  return g ? g->GetComponent<TROVA_Statistics>() : nullptr;
}

void TROVA_RaceManager::UpdateEliminationList() {
  std::erase_if(eliminationList, [](const Handle<TROVA_Statistics>& h) { return !h || h->knockedOut; });
  // Entries that are gone were erased just above, so the one left can be used directly. A
  // surviving AI racer does not trigger a finish here.
  if (eliminationList.size() == 1 && eliminationList[0]->IsPlayer()) eliminationList[0]->FinishRace();
}

void TROVA_RaceManager::KnockoutRacer(TROVA_Statistics& racer) {
  // A racer is knocked out once only; a repeated call would show the message and switch the state
  // again.
  if (std::any_of(knockedOut_.begin(), knockedOut_.end(), [&](const auto& h) { return h.get() == &racer; })) return;
  knockedOut_.emplace_back(&racer);
  racer.knockedOut = true;
  // The time-out wording serves every race type other than the two below.
  const char* title = "TIMED OUT";
  const char* reason = "You ran out of time.";
  const char* phrase = " timed out.";
  if (_raceType == RaceType::Elimination) {
    title = "ELIMINATED";
    reason = "You were eliminated from the race.";
    phrase = " eliminated.";
  } else if (_raceType == RaceType::LapKnockout) {
    title = "KNOCKED OUT";
    reason = "You were knocked out of the race.";
    phrase = " knocked out.";
  }
  if (racer.IsPlayer()) {
    SwitchRaceState(RaceState::KnockedOut);
    // The player's racer is handed over before the aiDriver check further down, which then sees
    // the driver it has after the change.
    racer.AIMode();
    if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get()) ui->SetFailRace(title, reason);
    if (auto* replay = GetComponent<TROVA_ReplayManager>()) replay->StopRecording();
  }
  // An AI driver that is out drives on slowly, out of the others' way.
  if (auto* lap = dynamic_cast<LapDriver*>(racer.aiDriver.get()))
    if (const RaceVehicle* v = racer.GetComponent<RaceVehicle>()) lap->maxSpeed = std::min(v->topSpeed, 50.0f);
  if (showRaceInfoMessages) Info(racer.racerDetails.racerName + phrase, 2);
  // No time limit goes with this: RestoreLayers leaves a knocked-out racer's layers as they are,
  // even if a respawn had recorded others.
  racer.gameObject()->SetLayerRecursively(kIgnoreCollisionLayer);
  // Last, once knockedOut is set, so that the new count can take it into account.
  if (TROVA_RankManager* ranks = TROVA_RankManager::instance.get()) ranks->RefreshRacerCount();
}

// ---- the finish ----

void TROVA_RaceManager::EndRace(int rank) {
  if (raceCompleted) return;  // the race ends once, and pays once
  playerFinishRank_ = rank;
  StartCoroutine(EndRaceRoutine());
  raceCompleted = true;
  PayReward(rank);
  // Recording ends at the finish, three seconds before EndRaceRoutine may replay it.
  if (auto* replay = GetComponent<TROVA_ReplayManager>()) replay->StopRecording();
}

void TROVA_RaceManager::StartAutoReplay() {
  auto* replay = GetComponent<TROVA_ReplayManager>();
  // Without recorded frames there is nothing to show, and the results come up alone.
  if (!replay || replay->TotalFrames <= 0) return;
  if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get()) ui->ScreenFadeOut(0.5f);
  // The racers replay behind the results: the race goes on to Complete at once.
  replay->ViewReplay();
}

Routine TROVA_RaceManager::EndRaceRoutine() {
  if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get()) {
    ui->DisableRacePanelChildren();
    ui->SetFinishedText("RACE COMPLETED");
  }
  // The finish text stands for three seconds before the results.
  co_await WaitForSeconds(3);
  if (autoStartReplay) StartAutoReplay();
  SwitchRaceState(RaceState::Complete);
}

void TROVA_RaceManager::PayReward(int position) {
  if (rewardDone_) return;
  // Set before the checks, so a place that earns nothing also uses up the one payment.
  rewardDone_ = true;
  if (position < 1 || position > static_cast<int>(raceRewards.size())) return;
  // The entry's currency decides only whether this place pays; the amount comes from the stored
  // level. Level 2 pays 2000, and a level outside 1 to 3 pays nothing.
  if (raceRewards[static_cast<size_t>(position - 1)].currency <= 0) return;
  const int level = PlayerPrefs::GetInt(PrefKeys::mullevel);
  if (level < 1 || level > 3) return;
  const int amount = 1000 * level;
  coins::Earn(amount);
  rewardPaid_ = amount;
  Debug::Log("Rewards " + std::to_string(amount));
}

// ---- pause ----

void TROVA_RaceManager::PauseRace() {
  if (raceCompleted || _raceState == RaceState::StartingGrid) return;
  admob* ads = admob::instance.get();
  // The same call pauses and resumes. Resuming restores the state saved at the pause, not simply
  // Racing.
  if (_raceState == RaceState::Paused) {
    SwitchRaceState(pausedFrom_);
    Time::SetTimeScale(1);
    if (ads) ads->HideBanner();
    if (TROVA_SoundManager* sound = TROVA_SoundManager::instance.get()) {
      sound->SetVolume();
    } else {
      AudioListener::SetVolume(1);  // the race's silence ends with or without a sound manager
    }
    return;
  }
  pausedFrom_ = _raceState;  // a knocked-out player resumes knocked out
  SwitchRaceState(RaceState::Paused);
  // Stops game time, and with it the countdown and elimination clocks, which count down by
  // Time::deltaTime().
  Time::SetTimeScale(0);
  if (ads) {
    ads->ShowAdmobInterstitial();
    ads->RequestBanner();
  }
  AudioListener::SetVolume(0);
}

// ---- respawns and input ----

const Transform* TROVA_RaceManager::FreeRespawnNode(const GameObject& racer, const Transform* node) const {
  const auto* stats = racer.GetComponent<TROVA_Statistics>();
  const BodyBox box = BodyBoxOf(racer);
  if (!stats || box.empty || stats->path.empty()) return node;
  const auto& path = stats->path;
  const auto at = std::find_if(path.begin(), path.end(), [node](const Handle<Transform>& h) { return h.get() == node; });
  if (at == path.end()) return node;
  const size_t first = static_cast<size_t>(at - path.begin());
  // Half a metre of room all round: two racers side by side would touch through their mirrors.
  constexpr float kRoom = 0.5f;
  // The wanted node is tried as well as respawnNodesTried further ones, wrapping at the end: on a
  // path of 10, from node 8 with 3 more, it tries 8, 9, 0 and 1.
  for (int k = 0; k <= respawnNodesTried; ++k) {
    const Transform* candidate = path[(first + static_cast<size_t>(k)) % path.size()].get();
    if (!candidate) continue;
    // Tested at the height RespawnRacer will use, and leaving out the racer itself, which may
    // still stand there.
    if (RacersInside(box, candidate->position() + Vector3{0, 0.1f, 0}, candidate->rotation(), kRoom, &racer).empty()) return candidate;
  }
  return node;  // every slot near is taken: it passes through until they have gone
}

void TROVA_RaceManager::RespawnRacer(GameObject& racer, const Transform* node, float ignoreCollisionTime) {
  if (!raceStarted || !node) return;
  node = FreeRespawnNode(racer, node);
  const Vector3 at = node->position() + Vector3{0, 0.1f, 0};
  if (auto* body = racer.GetComponent<RigidBody>()) {
    // The old motion is removed first; otherwise the racer would leave the node at the speed and
    // spin it had before.
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->SetPosition(at);
    body->SetRotation(node->rotation());
  }
  racer.transform()->SetPositionAndRotation(at, node->rotation());
  // Each object of the racer keeps its own layer to go back to; a racer already passing
  // through the others keeps the layers it had before and only waits longer.
  const double until = Time::time() + ignoreCollisionTime;
  auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.racer.get() == &racer; });
  if (held == held_.end()) {
    Held h;
    h.racer = &racer;
    std::vector<GameObject*> objects{&racer};
    // The list grows while it is walked, so each child's own children are reached too. The loop
    // goes by index because push_back can move the elements.
    for (size_t k = 0; k < objects.size(); ++k)
      for (Transform* c : objects[k]->transform()->children()) objects.push_back(c->gameObject());
    // Must come before SetLayerRecursively below, or the pass-through layer would be recorded as
    // the one to go back to.
    for (GameObject* g : objects) h.layers.emplace_back(g, g->layer());
    h.until = until;
    held_.push_back(std::move(h));
  } else {
    // A wait is lengthened but never cut short: held until 12, a respawn at 10 for 3 s makes it
    // 13, while one at 11 for 0.5 s leaves it at 12.
    held->until = std::max(held->until, until);
  }
  racer.SetLayerRecursively(kIgnoreCollisionLayer);
}

void TROVA_RaceManager::RestoreLayers() {
  const double now = Time::time();
  std::erase_if(held_, [now](const Held& h) {
    GameObject* racer = h.racer.get();
    // A destroyed racer's entry is simply dropped. In this predicate true removes the entry and
    // false keeps it waiting.
    if (!racer) return true;
    if (now < h.until) return false;
    const auto* stats = racer->GetComponent<TROVA_Statistics>();
    if (stats && stats->knockedOut) return true;  // out of the race: it goes on passing through
    for (const auto& [object, layer] : h.layers)
      if (GameObject* g = object.get()) g->SetLayer(layer);
    return true;
  });
}

void TROVA_RaceManager::DisableRacerInput(GameObject& racer) {
  if (auto* stats = racer.GetComponent<TROVA_Statistics>()) {
    if (Component* input = stats->playerInput.get()) input->SetEnabled(false);
    if (Component* ai = stats->aiDriver.get()) ai->SetEnabled(false);
    // TROVA_ProgressTracker then reports the racer as 100 percent complete.
    stats->finishedRace = true;
  }
  // Nobody drives it now: it rolls to a stop rather than on at its last inputs.
  if (auto* vehicle = racer.GetComponent<RaceVehicle>()) {
    // Taken after both drivers are switched off, since TROVA_PlayerControl leaves the seat when
    // disabled. The manager then holds it and sets the handbrake alone to full.
    vehicle->seat.Take(*this);
    vehicle->Drive(*this, RacerInputs{0, 0, 0, 1, false});
  }
}

// ---- the ghost ----

void TROVA_RaceManager::CreateGhostVehicle(GameObject& racer) {
  // The old ghost goes first, so there is at most one, and none if the checks below fail.
  if (GameObject* old = activeGhostCar.get()) Destroy(old);
  const auto* stats = racer.GetComponent<TROVA_Statistics>();
  const auto* recorder = racer.GetComponent<TROVA_GhostVehicle>();
  if (!stats || !stats->vehicleTemplate || !recorder) return;
  GameObject* ghost = Instantiate(*stats->vehicleTemplate, Vector3{}, Quaternion::identity());
  ghost->name = "Ghost";
  // The cameras find the player by the tag "Player", and a ghost bearing it could be taken for the
  // racer.
  ghost->tag = "Untagged";
  ghost->SetLayerRecursively(kIgnoreCollisionLayer);
  for (MeshRenderer* r : ghost->GetComponentsInChildren<MeshRenderer>(true)) {
    if (useGhostMaterial && ghostMaterial) {
      for (auto& m : r->sharedMaterials) m = ghostMaterial;
      continue;
    }
    for (auto& m : r->sharedMaterials) {
      if (!m) continue;
      // The template's materials are shared with the real vehicles, so a copy is made transparent;
      // changing the original would fade those too.
      auto see = m->Clone();
      see->name = m->name + " (Ghost)";
      see->transparent = true;
      see->blendMode = BlendMode::Alpha;
      see->color.a = ghostAlpha;
      see->castShadows = false;
      m = see;
    }
  }
  // The template brings its own drivers, which must not steer while the playback moves the ghost.
  DisableRacerInput(*ghost);
  auto* playback = ghost->AddComponent<TROVA_GhostVehicle>();
  playback->CopyLapFrom(*recorder);
  playback->StartGhost();
  activeGhostCar = ghost;
}

// ---- the run report ----

nlohmann::json TROVA_RaceManager::ReportFigures() const {
  // Indexed by the value of _raceType, so the names must stay in the order of the RaceType enum.
  static constexpr const char* kTypeNames[] = {"Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints", "Elimination", "Drift"};
  nlohmann::json f = {{"raceType", kTypeNames[static_cast<int>(_raceType)]},
                      {"laps", totalLaps},
                      {"racers", totalRacers},
                      {"coinsBefore", coinsBefore_},
                      {"coinsAfter", PlayerPrefs::GetInt(PrefKeys::Currency)},
                      {"reward", rewardPaid_}};
  // Racers may be gone already (the scene closing): their last figures stand.
  if (std::any_of(racers_.begin(), racers_.end(), [](const auto& h) { return static_cast<bool>(h); })) {
    nlohmann::json standings = nlohmann::json::array();
    // The figures are kept in lastReport_ although the method is const, so that a later call, when
    // no racer exists any more, can still give them.
    nlohmann::json& r = lastReport_;
    r = nlohmann::json::object();
    for (const auto& h : racers_) {
      const TROVA_Statistics* s = h.get();
      if (!s) continue;
      // `lap` is the lap being driven, so one less is completed: in lap 3 that is 2. The cap keeps
      // a racer past the last lap at totalLaps.
      standings.push_back({{"name", s->racerDetails.racerName},
                           {"vehicle", s->racerDetails.vehicleName},
                           {"position", s->rank},
                           {"laps", std::min(s->lap - 1, totalLaps)},
                           {"finished", s->finishedRace && !s->knockedOut},
                           {"knockedOut", s->knockedOut},
                           {"totalTime", s->totalTimeCounter},
                           {"bestLap", s->bestLapCounter}});
      if (s->IsPlayer()) {
        r["playerPosition"] = s->rank;
        r["finished"] = raceCompleted && !s->knockedOut;
        r["knockedOut"] = s->knockedOut;
        r["bestLap"] = s->bestLapCounter;
        r["bestLapText"] = s->bestLapTime;
      }
    }
    // racers_ need not be in finishing order, so the standings are sorted by position.
    std::sort(standings.begin(), standings.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
      return a["position"].get<int>() < b["position"].get<int>();
    });
    r["standings"] = std::move(standings);
  }
  // lastReport_ is an object only after a call that found racers; before that the race's own
  // figures are returned alone.
  if (lastReport_.is_object()) f.update(lastReport_);
  return f;
}

}  // namespace CVLN
