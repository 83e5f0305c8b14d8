// The race's screen: info messages one at a time with the newest waiting shown next, the standings
// rows, restart and exit (charged once, loaded once, even at a time scale of 0), and a restart
// that cannot be paid.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"
#include "tests/racing/race_fixture.h"

using namespace engine;
using namespace CVLN;
using racetest::MiniRace;

namespace {

// Every Build loads a new race scene through the harness, and the two counters tell the tests
// which scenes were loaded: builds goes up with each run of the race's builder, menus with each
// load of scene 1.
class Screen : public ::testing::Test {
 protected:
  lrtest::Harness h;
  MiniRace mini;
  int builds = 0, menus = 0;
  void Build(int racers) {
    SceneManager::Register(1, "MainMenu", [this](Scene&) { ++menus; });
    // The builder runs again on a restart, long after Build has returned, so racers is captured by
    // value; a reference to the parameter would dangle by then.
    h.Load([&, racers](Scene&) {
      ++builds;
      mini = MiniRace{};
      mini.Build([racers](TROVA_RaceManager& r) {
        r.totalRacers = racers;
        r.playerCar = racetest::MoverTemplate("P", 60);
        for (int k = 0; k < 3; ++k) r.opponentCars.push_back(racetest::MoverTemplate("O", 60));
      });
    });
    h.Frame();
  }
};

TEST_F(Screen, InfoMessagesShowOneAtATimeAndTheNewestWaitingComesNext) {
  Build(1);
  mini.screen->ShowRaceInfo("first", 1, Color::red());
  mini.screen->ShowRaceInfo("second", 1, Color::white());
  mini.screen->ShowRaceInfo("third", 1, Color::white());
  EXPECT_EQ(mini.screen->raceInfo, "first");
  EXPECT_EQ(mini.screen->raceInfoColor, Color::red());
  std::vector<std::string> shown{"first"};
  // Only a change to a new, non-empty text is recorded, so frames with no message between two
  // others add nothing.
  for (int f = 0; f < 400; ++f) {
    h.Frame();
    if (!mini.screen->raceInfo.empty() && mini.screen->raceInfo != shown.back()) shown.push_back(mini.screen->raceInfo);
  }
  // "second" and "third" both wait behind "first"; the newest waiting goes first, so "third"
  // overtakes "second".
  EXPECT_EQ(shown, (std::vector<std::string>{"first", "third", "second"}));
  EXPECT_TRUE(mini.screen->raceInfo.empty());
}

TEST_F(Screen, StandingsRowsMatchTheRacersAndASingleRacerShowsNone) {
  Build(4);
  EXPECT_EQ(mini.screen->standingsRows, 4);
  Build(1);
  EXPECT_EQ(mini.screen->standingsRows, 0);
}

TEST_F(Screen, ARestartPressedTwiceChargesOnceAndLoadsOnceEvenAtATimeScaleOfZero) {
  Build(2);
  PlayerPrefs::SetInt(PrefKeys::mullevel, 2);
  PlayerPrefs::SetInt(PrefKeys::Currency, 2500);
  Time::SetTimeScale(0);  // a paused replay: game time stands still
  EXPECT_TRUE(mini.screen->Restart());
  // The first accepted press blocks both buttons. Level 2 costs 1000, so 2500 becomes 1500; a
  // second charge would leave 500.
  EXPECT_FALSE(mini.screen->Restart());
  EXPECT_FALSE(mini.screen->Exit());
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 1500);
  // The fade has to advance although game time stands still. Two builds are the first load and the
  // one restart.
  for (int f = 0; f < 70; ++f) h.Frame();  // a second of fade at twice the fade speed
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(menus, 0);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 1500);
}

TEST_F(Screen, ARestartThatCannotBePaidShowsItAndChangesNothingElse) {
  // 999 coins are one short of the 1000 that level 2 costs in the test above. At level 0 even
  // 10000 coins buy no restart.
  struct Case {
    int mullevel, coins;
  } cases[] = {{2, 999}, {1, 499}, {3, 1999}, {0, 10000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mullevel);
    Build(2);
    PlayerPrefs::SetInt(PrefKeys::mullevel, c.mullevel);
    PlayerPrefs::SetInt(PrefKeys::Currency, c.coins);
    const int before = builds;
    EXPECT_FALSE(mini.screen->Restart());
    EXPECT_TRUE(mini.screen->notEnoughMoney);
    // Longer than the 70 frames in which an accepted restart loads, so a load started by mistake
    // would show in builds.
    h.Frames(80);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), c.coins);
    EXPECT_EQ(builds, before);
  }
  // A race nobody paid for restarts for nothing.
  Build(2);
  // With the fee switched off the coins are neither checked nor taken: 5 stay 5.
  mini.screen->restartCostsEntryFee = false;
  PlayerPrefs::SetInt(PrefKeys::Currency, 5);
  EXPECT_TRUE(mini.screen->Restart());
  h.Frames(80);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 5);
}

TEST_F(Screen, ExitResumesAPausedRaceAndLoadsTheMenuOnce) {
  Build(2);
  ASSERT_TRUE(racetest::RunUntil(h, [&] { return mini.race->raceStarted; }, 10));
  mini.race->PauseRace();
  ASSERT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(mini.screen->Exit());
  // Exit puts the time scale back at once, before the menu has loaded.
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(mini.screen->Exit());
  EXPECT_FALSE(mini.screen->Restart());
  h.Frames(70);
  EXPECT_EQ(menus, 1);
}

}  // namespace
