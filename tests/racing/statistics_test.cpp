// A racer's scorecard on the mini race's circle: laps at the finish line (never skipped, never
// counted twice, also when backing over the line), the final lap, the best lap and its stored
// keys, count-down clocks, checkpoints, the wrong-way flag and the respawn of a racer on its roof.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"
#include "racing/progress_tracker.h"
#include "tests/racing/race_fixture.h"
#include "tests/racing/race_rig.h"

using namespace engine;
using namespace CVLN;
using racetest::MiniRace;
using racetest::RunUntil;
using RaceType = TROVA_RaceManager::RaceType;

namespace {

class Scorecard : public ::testing::Test {
 protected:
  lrtest::Harness h;
  MiniRace mini;
  TROVA_Statistics* player = nullptr;

  // One racer, the player, on the circle; returns at "GO!".
  void Start(RaceType type, int laps, const std::function<void()>& markers = nullptr) {
    h.Load([&](Scene&) {
      mini.Build([&](TROVA_RaceManager& r) {
        r._raceType = type;
        r.totalLaps = laps;
        r.totalRacers = 1;
        r.playerCar = racetest::MoverTemplate("Mover", mini.radius);
      });
      if (markers) markers();
    });
    h.Frame();  // the race spawns its racers before its first frame
    player = mini.Player();
    ASSERT_TRUE(player);
    ASSERT_TRUE(RunUntil(h, [&] { return mini.race->raceStarted; }, 10));
  }
  racetest::CircleMover& Move() { return *racetest::Mover(*player); }
  float Metres() const { return player->GetComponent<TROVA_ProgressTracker>()->progressDistance; }
  float Loop() const { return mini.race->route()->Length; }
};

TEST_F(Scorecard, ALapCountsOncePerCrossingAndNeverWhenTheLastNodeWasNotPassed) {
  Start(RaceType::Circuit, 5);
  // The first crossing, from the grid, counts nothing.
  Move().speed = 20;
  ASSERT_TRUE(RunUntil(h, [&] { return Metres() > 20; }, 5));
  EXPECT_EQ(player->lap, 1);
  ASSERT_TRUE(RunUntil(h, [&] { return player->lap == 2; }, 25));
  EXPECT_NEAR(Metres(), Loop(), 25);
  // Backing over the line and driving over it again counts nothing either way...
  ASSERT_TRUE(RunUntil(h, [&] { return Metres() > Loop() + 10; }, 5));
  Move().speed = -8;
  ASSERT_TRUE(RunUntil(h, [&] { return Move().angle < 360 - 8; }, 10));  // 8° back over the line
  EXPECT_EQ(player->lap, 2);
  Move().speed = 20;
  ASSERT_TRUE(RunUntil(h, [&] { return Metres() > Loop() + 30; }, 10));
  EXPECT_EQ(player->lap, 2);
  // ... and the next whole lap counts once.
  ASSERT_TRUE(RunUntil(h, [&] { return player->lap == 3; }, 30));
  h.Frames(50);
  EXPECT_EQ(player->lap, 3);
}

TEST_F(Scorecard, TheFinalLapIsAnnouncedAsItBeginsAndTheLastCrossingFinishesTheRace) {
  Start(RaceType::Circuit, 2);
  Move().speed = 25;
  ASSERT_TRUE(RunUntil(h, [&] { return player->lap == 2; }, 30));
  EXPECT_TRUE(racetest::Shown(mini.hud->racingUI.raceInfo) == "Final Lap!" || !mini.hud->raceInfos.empty());
  EXPECT_FALSE(player->finishedRace);
  ASSERT_TRUE(RunUntil(h, [&] { return player->finishedRace; }, 30));
  EXPECT_EQ(player->lap, 3);
  EXPECT_TRUE(mini.race->raceCompleted);
  EXPECT_EQ(racetest::Shown(mini.hud->racingUI.finishedText), "RACE COMPLETED");
  ASSERT_TRUE(RunUntil(h, [&] { return mini.race->_raceState == TROVA_RaceManager::RaceState::Complete; }, 3.2));
  // Its timers stop with the finish.
  const float total = player->totalTimeCounter;
  h.Frames(30);
  EXPECT_EQ(player->totalTimeCounter, total);
}

TEST_F(Scorecard, TheBestLapIsStoredFirstWithoutComparisonThenOnlyWhenStrictlyFaster) {
  Start(RaceType::Circuit, 5);
  const std::string timeKey = PrefKeys::BestTime("Test"), floatKey = PrefKeys::BestTimeFloat("Test");
  ASSERT_FALSE(PlayerPrefs::HasKey(floatKey));
  const float speeds[] = {20, 30, 15};
  std::vector<float> stored;
  for (int lap = 0; lap < 3; ++lap) {
    Move().speed = speeds[lap];
    const int now = player->lap;
    ASSERT_TRUE(RunUntil(h, [&] { return player->lap == now + 1; }, 40));
    stored.push_back(PlayerPrefs::GetFloat(floatKey));
    EXPECT_EQ(PlayerPrefs::GetString(timeKey), TROVA_RaceManager::FormatTime(stored.back()));
  }
  EXPECT_LT(stored[1], stored[0]);      // the faster lap replaced it
  EXPECT_EQ(stored[2], stored[1]);      // the slower one did not
  EXPECT_EQ(player->bestLapCounter, stored[1]);
  EXPECT_NEAR(stored[1], Loop() / 30, 0.15f);
}

TEST_F(Scorecard, ACheckpointRaceCountsDownAddsTheCheckpointsTimeAndKeepsTheDrivenLapAsTheBest) {
  Start(RaceType::Checkpoints, 3, [&] {
    for (float a : {60.0f, 120.0f, 180.0f, 240.0f, 300.0f}) mini.AddCheckpoint(a, TROVA_Checkpoint::CheckpointType::TimeCheckpoint, 10);
    mini.AddCheckpoint(90, TROVA_Checkpoint::CheckpointType::Speedtrap);  // not counted in this race
  });
  EXPECT_EQ(player->checkpoints.size(), 5u);
  EXPECT_NEAR(player->lapTimeCounter, 10, 0.1f);
  Move().speed = 20;
  float before = player->lapTimeCounter;
  ASSERT_TRUE(RunUntil(h, [&] {
    if (player->checkpoint == 0) before = player->lapTimeCounter;
    return player->checkpoint == 1;
  }, 10));
  EXPECT_NEAR(player->lapTimeCounter - before, 10 - 0.02f, 0.03f);
  ASSERT_TRUE(RunUntil(h, [&] { return player->lap == 2; }, 30));
  EXPECT_EQ(player->checkpoint, 5);
  // The lap's own length, not the time left on the clock (about 38 s here).
  EXPECT_NEAR(player->bestLapCounter, player->totalTimeCounter, 0.05f);
  EXPECT_NEAR(player->prevLapCounter, player->bestLapCounter, 1e-4f);
  EXPECT_GT(player->lapTimeCounter, 30);
  EXPECT_NEAR(PlayerPrefs::GetFloat(PrefKeys::BestTimeFloat("Test")), player->bestLapCounter, 1e-4f);
}

TEST_F(Scorecard, RunningOutOfTimeInACheckpointRaceKnocksThePlayerOutAsTimedOut) {
  Start(RaceType::Checkpoints, 3);
  Move().speed = 0;
  ASSERT_TRUE(RunUntil(h, [&] { return player->knockedOut; }, 11));
  EXPECT_NEAR(player->totalTimeCounter, 10, 0.05f);
  EXPECT_EQ(player->lapTimeCounter, 0);
  EXPECT_EQ(mini.race->_raceState, TROVA_RaceManager::RaceState::KnockedOut);
  EXPECT_EQ(racetest::Shown(mini.hud->failTitle), "TIMED OUT");
  EXPECT_EQ(racetest::Shown(mini.hud->failReason), "You ran out of time.");
  EXPECT_EQ(player->gameObject()->layer(), kIgnoreCollisionLayer);
  EXPECT_FALSE(mini.race->raceCompleted);
}

TEST_F(Scorecard, WrongWayNeedsASecondAtFiveMetresASecondAndOneSlowerFrameResetsIt) {
  Start(RaceType::Circuit, 3);
  Move().speed = 20;
  ASSERT_TRUE(RunUntil(h, [&] { return Metres() > 60; }, 10));
  // Turned round and driving forwards the wrong way.
  Move().facingBack = true;
  Move().speed = -4.8f;
  h.Seconds(2);
  EXPECT_FALSE(player->goingWrongway);
  Move().speed = -6;
  h.Seconds(0.9);
  EXPECT_FALSE(player->goingWrongway);
  Move().speed = -4;
  h.Frame();
  h.Frame();
  Move().speed = -6;
  h.Seconds(0.9);
  EXPECT_FALSE(player->goingWrongway);  // the slow frame started the second again
  h.Seconds(0.2);
  EXPECT_TRUE(player->goingWrongway);
  Move().facingBack = false;
  Move().speed = 10;
  h.Seconds(0.2);
  EXPECT_FALSE(player->goingWrongway);
}

// A real race car on its roof: put back on the track after 5 s once the race runs, passing
// through the others for 3 s, every part back on its own layer afterwards.
TEST(RaceRespawn, ACarOnItsRoofIsPutBackAtItsLastNodeOnceTheRaceRunsWithItsOwnLayersAfter) {
  lrtest::Harness h;
  MiniRace mini;
  racetest::Rig rig;
  TROVA_Car_Controller* car = nullptr;
  TROVA_Statistics* stats = nullptr;
  LogCapture quiet;
  h.Load([&](Scene&) {
    rig.Ground();
    mini.Build([](TROVA_RaceManager& r) { r.countdownDelay = 100; });  // no player: nothing spawns
    car = rig.Car(mini.At(40, 1.6f));
    car->transform()->SetRotation(mini.Heading(40) * Quaternion::Euler(0, 0, 180));
    stats = car->gameObject()->AddComponent<TROVA_Statistics>();
    car->gameObject()->AddComponent<TROVA_ProgressTracker>();
    car->transform()->Find("Body")->gameObject()->SetLayer(5);
  });
  h.Seconds(2);
  const Vector3 onRoof = car->transform()->position();
  const float roll = car->transform()->eulerAngles().z;
  ASSERT_TRUE(roll > 80 && roll < 280) << roll;
  // Before the start: the timer runs to 5 s and is reset, nothing moves.
  h.Seconds(6);
  EXPECT_LT(Vector3::Distance(car->transform()->position(), onRoof), 0.2f);
  EXPECT_LT(stats->reviveTimer, 5);
  mini.race->raceStarted = true;
  ASSERT_TRUE(RunUntil(h, [&] { return Vector3::Distance(car->transform()->position(), onRoof) > 5; }, 5.5));
  const Transform* node = stats->lastPassedNode.get();
  ASSERT_TRUE(node);
  EXPECT_LT(Vector3::Distance(car->transform()->position(), node->position() + Vector3{0, 0.1f, 0}), 0.3f);
  EXPECT_LT(Quaternion::Angle(car->transform()->rotation(), node->rotation()), 2);
  EXPECT_EQ(car->gameObject()->layer(), kIgnoreCollisionLayer);
  EXPECT_EQ(car->transform()->Find("Body")->gameObject()->layer(), kIgnoreCollisionLayer);
  h.Seconds(3.1);
  EXPECT_EQ(car->gameObject()->layer(), 0);
  EXPECT_EQ(car->transform()->Find("Body")->gameObject()->layer(), 5);
  EXPECT_GT(Vector3::Dot(car->transform()->up(), Vector3::up()), 0.9f);
}

}  // namespace
