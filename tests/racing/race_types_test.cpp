// Every race type end to end on a short oval built like the game's race scenes (content's race
// scene on the art library's circuit road), the player's bus and the opponents driven by the race
// AI: who finishes and in what order, knock-outs, eliminations, checkpoint clocks, the time
// trial's start and ghost, speed traps, drift, the reward and the run report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "content/art/liveries.h"
#include "content/racing/race_scene.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/input_field.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/run_report.h"
#include "player_data/pref_keys.h"
#include "racing/drift_point_controller.h"
#include "racing/ghost_file.h"
#include "racing/ghost_vehicle.h"
#include "racing/lap_driver.h"
#include "engine/ui/text.h"
#include "racing/race_ui.h"
#include "racing/race_vehicle.h"
#include "racing/rank_manager.h"
#include "racing/sound_manager.h"
#include "racing/statistics.h"
#include "tests/racing/race_scene_fixture.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace CVLN;
using RaceType = TROVA_RaceManager::RaceType;
using RaceState = TROVA_RaceManager::RaceState;

namespace {

std::string Shown(const TROVA_RaceUI::TextRef& t) { return t ? t->text : std::string(); }

class RaceTypes : public racetest::OvalRace {
 protected:
  // Where this test's time trials keep their laps (a fresh folder: no lap of another test's).
  std::filesystem::path ghostFolder = [] {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() / ("lr-ghosts-" + std::to_string(getpid()) + "-" + info->name());
    std::filesystem::remove_all(dir);
    return dir;
  }();
  void TearDown() override { std::filesystem::remove_all(ghostFolder); }

  void Race(content::RaceSceneSetup s, bool autopilot = true) {
    s.configure = [folder = ghostFolder, then = s.configure](TROVA_RaceManager& r) {
      r.ghostFolder = folder;
      if (then) then(r);
    };
    OvalRace::Race(std::move(s), autopilot);
  }
};

TEST_F(RaceTypes, ACircuitRaceEndsWithEveryRacerHomeInTheOrderTheyFinishedAndPaysOnce) {
  PlayerPrefs::SetInt(PrefKeys::Currency, 1000);
  PlayerPrefs::SetInt(PrefKeys::mullevel, 2);
  content::RaceSceneSetup s;
  s.racers = 4;
  s.laps = 2;
  s.configure = [](TROVA_RaceManager& r) { r.raceRewards.assign(4, TROVA_RaceRewards{1}); };
  Race(s);
  ASSERT_EQ(Racers().size(), 4u);
  ASSERT_TRUE(Started());
  std::vector<const TROVA_Statistics*> finished;
  ASSERT_TRUE(Until([&] {
    for (const TROVA_Statistics* r : Racers())
      if (r->finishedRace && std::find(finished.begin(), finished.end(), r) == finished.end()) finished.push_back(r);
    return finished.size() == 4;
  }, 300));
  h.Seconds(3.5);
  EXPECT_EQ(race->_raceState, RaceState::Complete);
  for (size_t k = 0; k < finished.size(); ++k) {
    EXPECT_EQ(finished[k]->rank, static_cast<int>(k) + 1) << finished[k]->racerDetails.racerName;
    EXPECT_EQ(finished[k]->lap, 3);
    EXPECT_FALSE(finished[k]->knockedOut);
    if (k > 0) {
      EXPECT_GE(finished[k]->totalTimeCounter, finished[k - 1]->totalTimeCounter);
    }
  }
  // The standings list them in that order, each once.
  const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(ranks->racerRanks[k].racer.get(), finished[k]->gameObject());
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 3000);
  h.Seconds(2);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 3000);

  const nlohmann::json report = RunReport::Build();
  EXPECT_EQ(report["raceType"], "Circuit");
  EXPECT_EQ(report["laps"], 2);
  EXPECT_EQ(report["racers"], 4);
  EXPECT_EQ(report["playerPosition"], Player()->rank);
  EXPECT_EQ(report["finished"], true);
  EXPECT_FLOAT_EQ(report["bestLap"].get<float>(), Player()->bestLapCounter);
  EXPECT_EQ(report["coinsBefore"], 1000);
  EXPECT_EQ(report["coinsAfter"], 3000);
  ASSERT_EQ(report["standings"].size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(report["standings"][k]["name"], finished[k]->racerDetails.racerName);
    EXPECT_EQ(report["standings"][k]["position"], static_cast<int>(k) + 1);
    EXPECT_FLOAT_EQ(report["standings"][k]["totalTime"].get<float>(), finished[k]->totalTimeCounter);
  }
}

TEST_F(RaceTypes, ALapKnockOutLosesOneRacerEveryLap) {
  content::RaceSceneSetup s;
  s.raceType = RaceType::LapKnockout;
  s.racers = 4;
  Race(s);
  EXPECT_EQ(race->totalLaps, 3);
  ASSERT_TRUE(Started());
  std::vector<int> leaderLapAtKnockOut;
  std::vector<const TROVA_Statistics*> out;
  ASSERT_TRUE(Until([&] {
    int leader = 0;
    for (const TROVA_Statistics* r : Racers()) leader = std::max(leader, r->lap);
    for (const TROVA_Statistics* r : Racers())
      if (r->knockedOut && std::find(out.begin(), out.end(), r) == out.end()) {
        out.push_back(r);
        leaderLapAtKnockOut.push_back(leader);
      }
    return out.size() == 3;
  }, 300));
  // One each lap: while the leader is on laps 2 and 3, then as it finishes.
  EXPECT_EQ(leaderLapAtKnockOut, (std::vector<int>{2, 3, 4}));
  for (const TROVA_Statistics* r : out) EXPECT_EQ(r->gameObject()->layer(), kIgnoreCollisionLayer);
  EXPECT_EQ(TROVA_RankManager::instance->currentRacers, 1);
}

TEST_F(RaceTypes, AnEliminationTakesTheLastOneOutEveryThirtySecondsAndTheSurvivorFinishes) {
  content::RaceSceneSetup s;
  s.raceType = RaceType::Elimination;
  s.racers = 3;
  s.laps = 20;
  s.randomGrid = false;
  s.playerStartRank = 1;
  s.playerVehicle = "PlayerVehicles/PlayerCar7";  // the coach GT leads the double-deckers
  s.opponents = {"PlayerVehicles/PlayerCar5", "PlayerVehicles/PlayerCar5"};
  s.difficulty = AiDifficulty::Easy;
  Race(s);
  ASSERT_TRUE(Started());
  const double go = Time::time();
  std::vector<double> at;
  ASSERT_TRUE(Until([&] {
    const auto racers = Racers();
    const size_t out = static_cast<size_t>(std::count_if(racers.begin(), racers.end(), [](const TROVA_Statistics* x) { return x->knockedOut; }));
    while (at.size() < out) at.push_back(Time::time() - go);
    return race->raceCompleted;
  }, 70));
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 30, 0.1);
  EXPECT_NEAR(at[1], 60, 0.1);
  EXPECT_TRUE(Player()->finishedRace);
  EXPECT_FALSE(Player()->knockedOut);
  EXPECT_EQ(Player()->rank, 1);
}

TEST_F(RaceTypes, ACheckpointRaceAddsTenSecondsAtEachCheckpointAndTimesOutAStoppedPlayer) {
  content::RaceSceneSetup s;
  s.raceType = RaceType::Checkpoints;
  s.racers = 2;
  s.initialCheckpointTime = 10;  // the race manager's own starting time
  s.checkpointSpacing = 120;
  s.randomGrid = false;
  s.playerStartRank = 1;
  Race(s);
  ASSERT_TRUE(Started());
  TROVA_Statistics* p = Player();
  ASSERT_GE(p->checkpoints.size(), 4u);
  for (const auto& c : p->checkpoints) EXPECT_EQ(c->gameObject()->GetComponent<TROVA_Checkpoint>()->timeToAdd, 10);
  for (int k = 1; k <= 3; ++k) {
    float before = p->lapTimeCounter;
    ASSERT_TRUE(Until([&] {
      if (p->checkpoint < k) before = p->lapTimeCounter;
      return p->checkpoint == k;
    }, 40)) << "checkpoint " << k;
    EXPECT_NEAR(p->lapTimeCounter - before, 10 - 0.02f, 0.03f);
  }
  // The player lifts off and stops: the clock runs out.
  p->AIMode();
  if (Component* ai = p->aiDriver.get()) ai->SetEnabled(false);
  race->DisableRacerInput(*p->gameObject());
  p->finishedRace = false;  // still in the race, only stopped
  const float left = p->lapTimeCounter;
  ASSERT_TRUE(Until([&] { return p->knockedOut; }, left + 1));
  EXPECT_EQ(race->_raceState, RaceState::KnockedOut);
  EXPECT_EQ(Shown(TROVA_RaceUI::instance->failTitle), "TIMED OUT");
  EXPECT_EQ(Shown(TROVA_RaceUI::instance->failReason), "You ran out of time.");
}

TEST_F(RaceTypes, ATimeTrialDrivesItselfToTheLineStartsThereAndRacesTheGhostOfItsBestLap) {
  content::RaceSceneSetup s;
  s.raceType = RaceType::TimeTrial;
  s.racers = 4;
  Race(s);
  ASSERT_EQ(Racers().size(), 1u);
  TROVA_Statistics* p = Player();
  EXPECT_EQ(race->_raceState, RaceState::Racing);
  EXPECT_FALSE(race->raceStarted);
  EXPECT_EQ(Shown(TROVA_RaceUI::instance->racingUI.raceInfo), "Auto Drive...");
  ASSERT_TRUE(Until([&] { return race->raceStarted; }, 30));
  EXPECT_EQ(Shown(TROVA_RaceUI::instance->racingUI.countdown), "GO!");
  EXPECT_EQ(p->lap, 1);
  EXPECT_LT(p->totalTimeCounter, 0.05f);  // timed from the line
  ASSERT_TRUE(p->GetComponent<TROVA_GhostVehicle>());
  EXPECT_TRUE(p->GetComponent<TROVA_GhostVehicle>()->record);
  ASSERT_TRUE(Until([&] { return p->lap == 2; }, 90));
  h.Frames(2);
  GameObject* ghost = GameObject::Find("Ghost");
  ASSERT_TRUE(ghost);
  EXPECT_EQ(ghost->layer(), kIgnoreCollisionLayer);
  EXPECT_EQ(ghost->tag, "Untagged");
  for (const MeshRenderer* r : ghost->GetComponentsInChildren<MeshRenderer>())
    for (const auto& m : r->sharedMaterials)
      if (m) {
        EXPECT_TRUE(m->transparent && m->color.a == race->ghostAlpha) << m->name;
      }
  // The ghost drives the lap just kept and leaves at its end; the next lap brings the next one.
  const Vector3 from = ghost->transform()->position();
  h.Seconds(5);
  ASSERT_TRUE(GameObject::Find("Ghost"));
  EXPECT_GT(Vector3::Distance(GameObject::Find("Ghost")->transform()->position(), from), 20);
  int ghosts = 0;
  ASSERT_TRUE(Until([&] {
    const auto vehicles = FindObjectsOfType<RaceVehicle>();
    ghosts = std::max(ghosts, static_cast<int>(std::count_if(vehicles.begin(), vehicles.end(),
                                                             [](const RaceVehicle* v) { return v->gameObject()->name == "Ghost"; })));
    return p->lap == 3;
  }, 90));
  EXPECT_EQ(ghosts, 1);
  EXPECT_FALSE(p->finishedRace);  // a time trial never ends by laps
  EXPECT_GT(p->bestLapCounter, 0);
}

// The ghost now on the track (null when there is none) and the lap it drives, in frames.
GameObject* GhostCar() { return GameObject::Find("Ghost"); }
size_t GhostFrames() {
  const GameObject* g = GhostCar();
  const auto* playback = g ? g->GetComponent<TROVA_GhostVehicle>() : nullptr;
  return playback ? playback->vehicleState.size() : 0;
}

TEST_F(RaceTypes, TheGhostLeavesAtItsLapsEndAndAfterASlowerLapTheBestLapsGhostDrivesAgain) {
  content::RaceSceneSetup s;
  s.raceType = RaceType::TimeTrial;
  Race(s);
  TROVA_Statistics* p = Player();
  // The first lap starts from a standstill behind the line; the second is a flying lap, the best.
  ASSERT_TRUE(Until([&] { return p->lap == 3; }, 240));
  h.Frames(2);
  const size_t best = GhostFrames();
  const float bestTime = p->bestLapCounter;
  ASSERT_GT(best, 500u);
  ASSERT_EQ(bestTime, p->lastLapDriven);
  // Lap 3: the bus is held where it stands for four seconds, so the lap is slower by about those.
  h.Seconds(3);
  RaceVehicle* bus = p->GetComponent<RaceVehicle>();
  bus->rigid->isKinematic = true;
  h.Seconds(4);
  bus->rigid->isKinematic = false;
  // The best lap's ghost, faster, reaches the end of its lap first and leaves.
  bool left = false;
  ASSERT_TRUE(Until([&] {
    left = left || !GhostCar();
    return p->lap == 4;
  }, 120));
  EXPECT_TRUE(left);
  h.Frames(2);
  EXPECT_GT(p->lastLapDriven, bestTime + 2);
  EXPECT_EQ(p->bestLapCounter, bestTime);
  EXPECT_EQ(GhostFrames(), best);  // the best lap's ghost again, not the slower lap's
}

TEST_F(RaceTypes, ATimeTrialsBestLapIsStoredAndItsGhostDrivesFromTheLineInTheNextGameADamagedOneIsRefused) {
  content::RaceSceneSetup s;
  s.raceType = RaceType::TimeTrial;
  Race(s);
  EXPECT_TRUE(!std::filesystem::exists(ghostFolder) || std::filesystem::is_empty(ghostFolder));
  ASSERT_TRUE(Until([&] { return race->raceStarted; }, 30));
  h.Frames(2);
  EXPECT_FALSE(GhostCar());  // nothing stored yet: no ghost on the first lap
  ASSERT_TRUE(Until([&] { return Player()->lap == 2; }, 120));
  h.Frames(2);
  const size_t lap = GhostFrames();
  const float lapTime = Player()->bestLapCounter;
  // Per circuit (the race scene) and vehicle (the player's template).
  const std::filesystem::path file = GhostFile::PathFor(ghostFolder, "TestRace", race->playerCar->name);
  ASSERT_TRUE(std::filesystem::exists(file)) << file;

  // The next game: the stored lap's ghost sets off from the line with the player.
  Race(s);
  ASSERT_TRUE(Until([&] { return race->raceStarted; }, 30));
  h.Frames(2);
  ASSERT_TRUE(GhostCar());
  EXPECT_EQ(GhostFrames(), lap);
  EXPECT_FLOAT_EQ(Player()->GetComponent<TROVA_GhostVehicle>()->cachedLapTime, lapTime);
  const Vector3 from = GhostCar()->transform()->position();
  h.Seconds(3);
  ASSERT_TRUE(GhostCar());
  EXPECT_GT(Vector3::Distance(GhostCar()->transform()->position(), from), 15);

  // A damaged file: refused with a log line, the race runs without a ghost and stores a good lap.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 10);
  LogCapture log;
  Race(s);
  EXPECT_TRUE(log.Contains("refused"));
  ASSERT_TRUE(Until([&] { return race->raceStarted; }, 30));
  h.Frames(2);
  EXPECT_FALSE(GhostCar());
  ASSERT_TRUE(Until([&] { return Player()->lap == 2; }, 120));
  h.Frames(2);
  EXPECT_TRUE(GhostCar());
  std::string error;
  EXPECT_TRUE(GhostFile::Load(file, error)) << error;
}

TEST_F(RaceTypes, ThePlayersBusWearsItsStoredLiveryHalfASecondInAndOpponentsOfItsModelKeepTheirPaint) {
  PlayerPrefs::SetInt(PrefKeys::LiveryBus[1], 2);  // "y": PlayerCar2's colour
  content::RaceSceneSetup s;
  s.racers = 3;
  s.playerVehicle = content::RaceVehicleForBus(1);
  s.opponents = {s.playerVehicle, s.playerVehicle};
  Race(s);
  const TROVA_RaceUI* hud = TROVA_RaceUI::instance.get();
  ASSERT_TRUE(hud);
  ASSERT_GT(hud->mat1.size(), 2u);
  // The livery is the bands' paint, the body's material kLiveryMaterial.
  const auto paint = [](const TROVA_Statistics* r) {
    for (const Transform* t : r->gameObject()->GetComponentsInChildren<Transform>())
      if (t->gameObject()->tag == "Hi") return t->GetComponent<MeshRenderer>()->sharedMaterials.at(content::art::kLiveryMaterial);
    return std::shared_ptr<Material>();
  };
  const TROVA_Statistics* opponent = nullptr;
  for (const TROVA_Statistics* r : Racers())
    if (!r->IsPlayer()) opponent = r;
  ASSERT_TRUE(opponent);
  const auto before = paint(opponent);
  ASSERT_TRUE(before);
  EXPECT_NE(paint(Player()), hud->mat1[2]);
  h.Seconds(0.6);
  EXPECT_EQ(paint(Player()), hud->mat1[2]);
  EXPECT_EQ(paint(opponent), before);
  EXPECT_EQ(hud->y, 2);
}

TEST_F(RaceTypes, ASpeedTrapRaceAddsTheSpeedAtEachTrapAndRanksBySpeed) {
  content::RaceSceneSetup s;
  s.raceType = RaceType::SpeedTrap;
  s.racers = 3;
  s.laps = 1;
  Race(s);
  ASSERT_TRUE(Started());
  ASSERT_EQ(Player()->checkpoints.size(), 2u);
  ASSERT_TRUE(Until([&] { return race->raceCompleted; }, 120));
  h.Seconds(1);
  for (const TROVA_Statistics* r : Racers()) EXPECT_GT(r->speedRecord, 60) << r->racerDetails.racerName;  // two traps at speed
  const TROVA_RankManager* ranks = TROVA_RankManager::instance.get();
  for (size_t k = 1; k < 3; ++k) {
    const auto* a = ranks->racerRanks[k - 1].racer->GetComponent<TROVA_Statistics>();
    const auto* b = ranks->racerRanks[k].racer->GetComponent<TROVA_Statistics>();
    EXPECT_GE(a->speedRecord, b->speedRecord);
  }
}

TEST_F(RaceTypes, ATimedDriftRaceIsOneRacerWithADriftScorerFinishedByTheClock) {
  content::RaceSceneSetup s;
  s.raceType = RaceType::Drift;
  s.racers = 4;
  s.driftTime = 20;
  Race(s);
  ASSERT_EQ(Racers().size(), 1u);
  TROVA_Statistics* p = Player();
  const auto* scorer = p->GetComponent<TROVA_DriftPointController>();
  ASSERT_TRUE(scorer);
  EXPECT_EQ(race->timerType, TROVA_RaceManager::TimerType::CountDown);
  EXPECT_FLOAT_EQ(p->lapTimeCounter, 20);
  ASSERT_TRUE(Started());
  ASSERT_TRUE(Until([&] { return p->finishedRace; }, 21));
  EXPECT_NEAR(p->totalTimeCounter, 20, 0.05f);
  EXPECT_TRUE(race->raceCompleted);
  h.Seconds(1);
  EXPECT_EQ(p->rank, DriftMedal(scorer->totalDriftPoints, race->goldDriftPoints, race->silverDriftPoints, race->bronzeDriftPoints));
}

// A drift still running when the clock ends is banked at the line, before the medal is decided.
TEST_F(RaceTypes, ADriftRunningAtTheEndOfATimedDriftRaceCountsTowardsItsMedal) {
  content::RaceSceneSetup s;
  s.raceType = RaceType::Drift;
  s.driftTime = 20;
  Race(s);
  TROVA_Statistics* p = Player();
  auto* scorer = p->GetComponent<TROVA_DriftPointController>();
  ASSERT_TRUE(scorer);
  ASSERT_TRUE(Started());
  ASSERT_TRUE(Until([&] { return p->totalTimeCounter >= 19.5f; }, 21));
  scorer->currentDriftPoints = race->goldDriftPoints + 100;  // a long slide, not yet banked
  scorer->currentDriftTime = 6;
  ASSERT_TRUE(Until([&] { return p->finishedRace; }, 2));
  EXPECT_GE(scorer->totalDriftPoints, race->goldDriftPoints);
  EXPECT_EQ(p->rank, 1);  // gold, at the line
  h.Seconds(3.5);
  ASSERT_EQ(race->_raceState, RaceState::Complete);
  const TROVA_RaceUI::DriftResults& d = TROVA_RaceUI::instance->driftResults;
  EXPECT_TRUE(d.gold->gameObject()->activeInHierarchy());
  EXPECT_FALSE(d.bronze->gameObject()->activeSelf());
  EXPECT_EQ(Shown(d.totalPoints).substr(0, 15), "Total Points : ");
}

// The plain lap driver cannot reverse: a racer it cannot move for 10 s is put back at its last node
// by the race (the race AI asks for that itself).
TEST_F(RaceTypes, ARacerTheLapDriverCannotMoveForTenSecondsIsPutBackOnTheTrack) {
  content::RaceSceneSetup s;
  s.racers = 2;
  s.lapDrivers = true;
  Race(s);
  ASSERT_TRUE(Started());
  TROVA_Statistics* ai = nullptr;
  for (TROVA_Statistics* r : Racers())
    if (!r->IsPlayer()) ai = r;
  ASSERT_TRUE(ai);
  h.Seconds(8);
  auto* v = ai->GetComponent<RaceVehicle>();
  const Vector3 held = ai->transform()->position();
  bool moved = false;
  double after = 0;
  const double from = Time::time();
  while (Time::time() - from < 12 && !moved) {
    v->controllable = false;  // it cannot drive
    if (auto* body = v->rigid.get()) body->SetVelocity({});
    h.Frame();
    moved = Vector3::Distance(ai->transform()->position(), held) > 3;
    after = Time::time() - from;
  }
  EXPECT_TRUE(moved);
  EXPECT_NEAR(after, 10, 0.5);
  EXPECT_EQ(ai->gameObject()->layer(), kIgnoreCollisionLayer);
  ASSERT_TRUE(ai->lastPassedNode);
  EXPECT_LT(Vector3::Distance(ai->transform()->position(), ai->lastPassedNode->position()), 1.5f);
}

// The race is heard at the stored master volume (1 without one), silent while paused, and back at
// it after: the game's sound settings keep the volume on the output, the race its silence on the
// listener.
TEST_F(RaceTypes, TheRaceIsHeardAtTheMasterVolumeAndSilentWhilePaused) {
  struct Case {
    bool stored;
    float volume, heard;
  } cases[] = {{false, 0, 1}, {true, 0.4f, 0.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    if (c.stored) PlayerPrefs::SetFloat(PrefKeys::MasterVolume, c.volume);
    content::RaceSceneSetup s;
    s.racers = 2;
    Race(s);
    ASSERT_TRUE(Started());
    EXPECT_FLOAT_EQ(TROVA_SoundManager::HeardVolume(), c.heard);
    race->PauseRace();
    EXPECT_FLOAT_EQ(TROVA_SoundManager::HeardVolume(), 0);
    race->PauseRace();
    EXPECT_FLOAT_EQ(TROVA_SoundManager::HeardVolume(), c.heard);
  }
}

// Scene 6: the set-up screen's choices, by mouse and by keys, go into the race keys, and the race
// it starts is built from them.
TEST(RaceSetupScene, TheChoicesAreStoredAndTheRaceItStartsLoadsThem) {
  lrtest::Harness h;
  content::RegisterScenes();
  h.engine.LoadNow(*SceneManager::Find(6));
  h.Frame();
  EXPECT_FALSE(TROVA_RaceManager::instance);  // waiting for the start
  auto press = [&](const char* name) {
    GameObject* g = GameObject::Find(name);
    ASSERT_TRUE(g) << name;
    EXPECT_TRUE(Input::Press(*g)) << name;
    h.Frame();
  };
  press("RACEMore");       // Lap Knockout
  press("OPPONENTSLess");  // 2
  press("BUSLess");        // round to the motorbike
  // The keys, from the bus row the last press chose: down (round to the top) to the AI row, right.
  for (KeyCode k : {KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::RightArrow}) {
    h.input().SetKey(k, true);
    h.Frame();
    h.input().SetKey(k, false);
    h.Frame();
  }
  auto* field = GameObject::Find("PlayerNameField")->GetComponent<ui::InputField>();
  field->ActivateInputField();
  field->SetText("Alex");
  field->DeactivateInputField();
  press("StartRaceButton");
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::RaceType), "LapKnockout");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Opponents), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Laps), 3);
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::AiDifficulty), "Hard");
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::PlayerVehicle), "Motorbike");
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::PlayerName), "Alex");
  h.Frame();
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  ASSERT_TRUE(race);
  EXPECT_EQ(race->_raceType, RaceType::LapKnockout);
  EXPECT_EQ(race->totalRacers, 3);
  EXPECT_EQ(race->totalLaps, 2);
  EXPECT_EQ(race->aiDifficulty, AiDifficulty::Hard);
  ASSERT_TRUE(race->player());
  EXPECT_EQ(race->player()->racerDetails.vehicleName, "Motorbike");
  EXPECT_EQ(race->player()->racerDetails.racerName, "Alex");
  EXPECT_FALSE(GameObject::Find("SetupPanel"));
  EXPECT_TRUE(race->raceRewards.empty());  // a custom race pays nothing
  EXPECT_FALSE(TROVA_RaceUI::instance->restartCostsEntryFee);
}

}  // namespace
