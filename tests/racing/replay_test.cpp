// The race's replay on the oval, every racer a bus driven by the race AI: what it records from
// "GO!" to the player's finish, a playback at normal speed retracing the recorded race, and the
// replay panel's controls (pause, fast-forward, rewind, from the start, back to the results) with
// the endless loop and the progress bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "racing/camera_manager.h"
#include "racing/race_ui.h"
#include "racing/race_vehicle.h"
#include "racing/replay_manager.h"
#include "racing/statistics.h"
#include "tests/racing/race_scene_fixture.h"

using namespace engine;
using namespace CVLN;
using RaceState = TROVA_RaceManager::RaceState;
using ReplayState = TROVA_ReplayManager::ReplayState;

namespace {

bool Showing(const Handle<GameObject>& g) { return g && g->activeInHierarchy(); }

class Replay : public racetest::OvalRace {
 protected:
  TROVA_ReplayManager* replay = nullptr;

  // Two buses over one lap, to the results.
  void RaceToTheResults() {
    content::RaceSceneSetup s;
    s.racers = 2;
    s.laps = 1;
    Race(s);
    replay = TROVA_ReplayManager::instance.get();
    ASSERT_TRUE(replay);
    ASSERT_TRUE(Started());
    ASSERT_TRUE(Until([&] { return race->_raceState == RaceState::Complete; }, 200));
  }
};

TEST_F(Replay, RecordsEveryRacerEachStepFromGoToThePlayersFinish) {
  content::RaceSceneSetup s;
  s.racers = 2;
  s.laps = 1;
  Race(s);
  replay = TROVA_ReplayManager::instance.get();
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->replayState, ReplayState::NONE);
  // Nothing recorded yet: there is nothing to view, and the race stays as it is.
  EXPECT_FALSE(replay->ViewReplay());
  EXPECT_NE(race->_raceState, RaceState::Replay);
  ASSERT_TRUE(Started());
  EXPECT_EQ(replay->replayState, ReplayState::Recording);
  ASSERT_EQ(replay->racers.size(), 2u);
  ASSERT_TRUE(Until([&] { return Player()->finishedRace; }, 200));
  EXPECT_EQ(replay->replayState, ReplayState::NONE);
  const int frames = replay->TotalFrames;
  // One frame a physics step from "GO!" to the line.
  EXPECT_NEAR(frames, Player()->totalTimeCounter / Time::fixedDeltaTime(), 3);
  for (const auto& r : replay->racers) EXPECT_EQ(static_cast<int>(r.vehicleState.size()), frames);
  h.Seconds(1);
  for (const auto& r : replay->racers) EXPECT_EQ(static_cast<int>(r.vehicleState.size()), frames);  // stopped
}

TEST_F(Replay, PlayedAtNormalSpeedTheRaceRetracesItsRecordedPosesUnderTheCinematicCamera) {
  RaceToTheResults();
  const int total = replay->TotalFrames;
  ASSERT_GT(total, 500);
  ASSERT_TRUE(replay->ViewReplay());
  EXPECT_EQ(race->_raceState, RaceState::Replay);
  EXPECT_EQ(replay->replayState, ReplayState::Playing);
  const TROVA_CameraManager* cameras = TROVA_CameraManager::instance.get();
  ASSERT_TRUE(cameras);
  EXPECT_EQ(cameras->activeCamera(), cameras->cinematicCamera.get());
  EXPECT_TRUE(Showing(TROVA_RaceUI::instance->replayPanel));
  // Every racer, every step: it stands where the race had it at the frame the replay is at.
  float worst = 0, worstTurn = 0;  // m, degrees
  float percent = 0;
  bool rising = true;
  for (int step = 0; step < total - 3; ++step) {
    h.Frame();
    const auto k = static_cast<size_t>(replay->CurrentFrame);
    for (const auto& r : replay->racers) {
      ASSERT_LT(k + 1, r.vehicleState.size());
      worst = std::max(worst, Vector3::Distance(r.racer->position(), r.vehicleState[k].Position));
      worstTurn = std::max(worstTurn, Quaternion::Angle(r.racer->rotation(), r.vehicleState[k].Rotation));
    }
    rising = rising && replay->ReplayPercent > percent;
    percent = replay->ReplayPercent;
    // The racers' own drivers are off: the replay holds the seat.
    for (const auto& r : replay->racers) EXPECT_TRUE(r.racer->GetComponent<RaceVehicle>()->seat.IsDriver(*replay));
  }
  EXPECT_LT(worst, 0.01f);
  EXPECT_LT(worstTurn, 0.5f);
  EXPECT_TRUE(rising);
  EXPECT_GT(percent, 0.99f);
  // At the last frame the replay starts again from the first.
  h.Frames(3);
  EXPECT_LE(replay->CurrentFrame, 2);
  EXPECT_LT(replay->ReplayPercent, 0.01f);
  EXPECT_EQ(race->_raceState, RaceState::Replay);
}

TEST_F(Replay, TheControlsPauseFastForwardRewindRestartAndLeaveForTheResults) {
  RaceToTheResults();
  ASSERT_TRUE(replay->ViewReplay());
  h.Frames(50);
  EXPECT_EQ(replay->CurrentFrame, 50);
  EXPECT_FLOAT_EQ(replay->ReplayPercent, 50.0f / static_cast<float>(replay->TotalFrames));

  // Pause: the frame and the game's time stand still; pressed again, both go on.
  replay->PauseReplay();
  EXPECT_EQ(replay->PlaybackSpeed, 0);
  EXPECT_EQ(Time::timeScale(), 0);
  const Vector3 held = replay->racers[0].racer->position();
  h.Frames(30);
  EXPECT_EQ(replay->CurrentFrame, 50);
  EXPECT_EQ(replay->racers[0].racer->position(), held);
  replay->PauseReplay();
  EXPECT_EQ(replay->PlaybackSpeed, 1);
  EXPECT_EQ(Time::timeScale(), 1);

  // Fast-forward: four frames a step; the same control again returns to normal speed.
  replay->AdjustPlaybackSpeed(4);
  h.Frames(10);
  EXPECT_EQ(replay->CurrentFrame, 50 + 40);
  replay->AdjustPlaybackSpeed(4);
  EXPECT_EQ(replay->PlaybackSpeed, 1);
  // A speed chosen while paused sets the time going again.
  replay->PauseReplay();
  replay->AdjustPlaybackSpeed(4);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(replay->PlaybackSpeed, 4);

  // Rewind: back four frames a step down to frame 2 or less, then on at normal speed, never below 0.
  replay->AdjustPlaybackSpeed(-4);
  int lowest = replay->CurrentFrame;
  for (int k = 0; k < 40; ++k) {
    h.Frame();
    lowest = std::min(lowest, replay->CurrentFrame);
    if (replay->PlaybackSpeed == 1) break;
  }
  EXPECT_EQ(replay->PlaybackSpeed, 1);
  EXPECT_LE(replay->CurrentFrame, 2);
  EXPECT_GE(lowest, 0);
  h.Frames(5);
  EXPECT_GT(replay->CurrentFrame, lowest);  // forward again

  // From the start, and back to the results: the race is Complete, the racers replay behind it.
  h.Frames(100);
  replay->RestartReplay();
  EXPECT_EQ(replay->CurrentFrame, 0);
  h.Frame();
  EXPECT_EQ(replay->CurrentFrame, 1);
  replay->AdjustPlaybackSpeed(4);
  replay->ExitReplay();
  EXPECT_EQ(race->_raceState, RaceState::Complete);
  EXPECT_EQ(replay->PlaybackSpeed, 1);
  EXPECT_EQ(replay->replayState, ReplayState::Playing);
  EXPECT_TRUE(Showing(TROVA_RaceUI::instance->raceCompletePanelWhole));
  EXPECT_FALSE(Showing(TROVA_RaceUI::instance->replayPanel));
  const int at = replay->CurrentFrame;
  h.Frames(10);
  EXPECT_EQ(replay->CurrentFrame, at + 10);
}

}  // namespace
