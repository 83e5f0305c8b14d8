// The race manager on the mini race: the grid and its clamps, placement and templates, names, the
// countdown, pause, the reward, the stored set-up, knock-outs and eliminations.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"
#include "racing/race_setup.h"
#include "tests/racing/race_fixture.h"

using namespace engine;
using namespace CVLN;
using racetest::MiniRace;
using racetest::RunUntil;
using RaceType = TROVA_RaceManager::RaceType;
using RaceState = TROVA_RaceManager::RaceState;

namespace {

// Two ways in: Build makes a whole race and runs its first frame, Fresh makes a bare manager and
// loader and runs none. Both replace the harness, so pointers taken from mini or fresh_ must be
// read again after each call.
class RaceManager : public ::testing::Test {
 protected:
  std::unique_ptr<lrtest::Harness> h = std::make_unique<lrtest::Harness>();
  MiniRace mini;
  std::vector<std::shared_ptr<const Template>> templates;

  // Makes a race from nothing, so one test can call it many times. The callback runs after the
  // defaults are in place and before the first frame, which lets a test cut the opponent list or
  // change the race type while the race can still act on it.
  void Build(const std::function<void(TROVA_RaceManager&)>& configure, uint64_t seed = 1) {
    // Destroys the old harness first. Assigning the new one directly would construct it while the
    // old one was still alive.
    h.reset();
    h = std::make_unique<lrtest::Harness>(0.02, seed);
    mini = MiniRace{};
    mini.gridSlots = 6;
    h->Load([&](Scene&) {
      mini.Build([&](TROVA_RaceManager& r) {
        r.playerCar = racetest::MoverTemplate("Player Mover", mini.radius);
        // The numbered names let a test tell which template each opponent came from, and in what
        // order.
        for (int k = 0; k < 3; ++k) r.opponentCars.push_back(racetest::MoverTemplate("Mover" + std::to_string(k + 1), mini.radius));
        r.showRaceInfoMessages = true;
        if (configure) configure(r);
      });
    });
    h->Frame();  // the race spawns its racers before its first frame
  }
  // Lanes 3 m apart so racers pass without touching; speeds in m/s.
  void Drive(const std::vector<float>& speeds) {
    // Speeds go by grid order, so the first belongs to the racer in slot 1, and racers beyond the
    // end of the list are left as they are. Four racers get lanes at -4.5, -1.5, 1.5 and 4.5.
    const auto racers = mini.Racers();
    for (size_t k = 0; k < racers.size() && k < speeds.size(); ++k) {
      racetest::Mover(*racers[k])->speed = speeds[k];
      racetest::Mover(*racers[k])->lane = 3.0f * static_cast<float>(k) - 4.5f;
    }
  }
  bool Started() { return RunUntil(*h, [&] { return mini.race->raceStarted; }, 10); }
  // A race manager and a data loader in a scene of their own, not yet started.
  void Fresh() {
    h.reset();
    h = std::make_unique<lrtest::Harness>();
    h->Load([](Scene&) {});
    GameObject* g = GameObject::Create("Race");
    loader_ = g->AddComponent<TROVA_DataLoader>();
    fresh_ = g->AddComponent<TROVA_RaceManager>();
  }
  TROVA_RaceManager* fresh_ = nullptr;
  TROVA_DataLoader* loader_ = nullptr;
};

// The first case asks for 6 racers on 4 slots and gets 4. A circuit needs at least one racer, both
// knock-out kinds need two, and time trial and drift run exactly one. Laps are held to 1 to 1000,
// except in a lap knock-out, where they become the racers less one: 6 asked on 4 slots gives 4
// racers and 3 laps, whatever was set.
TEST_F(RaceManager, TheGridClampsTheRacersAndLapsAndKnockOutLapsFollowTheRacersWhoStart) {
  struct Case {
    RaceType type;
    int requested, laps, slots;
    int racers, wantLaps;
  } cases[] = {
      {RaceType::Circuit, 6, 3, 4, 4, 3},     {RaceType::Circuit, 0, 3, 4, 1, 3},     {RaceType::Circuit, 2, 0, 4, 2, 1},
      {RaceType::Circuit, 2, 5000, 4, 2, 1000}, {RaceType::LapKnockout, 4, 9, 6, 4, 3}, {RaceType::LapKnockout, 1, 9, 6, 2, 1},
      {RaceType::LapKnockout, 6, 9, 4, 4, 3}, {RaceType::TimeTrial, 5, 3, 4, 1, 3},    {RaceType::Drift, 5, 3, 4, 1, 3},
      {RaceType::Elimination, 1, 3, 4, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " asked " + std::to_string(c.requested));
    h.reset();
    h = std::make_unique<lrtest::Harness>();
    mini = MiniRace{};
    // The slot count differs by case, and Build fixes it at six, so this test does its own set-up.
    mini.gridSlots = c.slots;
    h->Load([&](Scene&) {
      mini.Build([&](TROVA_RaceManager& r) {
        r._raceType = c.type;
        r.totalRacers = c.requested;
        r.totalLaps = c.laps;
        r.playerCar = racetest::MoverTemplate("P", mini.radius);
        for (int k = 0; k < 7; ++k) r.opponentCars.push_back(racetest::MoverTemplate("O", mini.radius));
      });
    });
    h->Frame();
    // The clamped count has to be written back to the race and match both the racers spawned and
    // the total held by the rankings.
    EXPECT_EQ(mini.race->totalRacers, c.racers);
    EXPECT_EQ(static_cast<int>(mini.Racers().size()), c.racers);
    EXPECT_EQ(mini.race->totalLaps, c.wantLaps);
    EXPECT_EQ(mini.ranks->totalRacers, c.racers);
  }
}

// Start ranks count from 1 and the racer list from 0, so rank 4 is found at index 3.
TEST_F(RaceManager, ASelectedPlayerStartsInItsSlotAndADrawnOneNeverStartsLast) {
  Build([](TROVA_RaceManager& r) {
    r.totalRacers = 4;
    r.playerStartRank = 4;
  });
  EXPECT_EQ(mini.Racers().at(3), mini.Player());
  std::set<int> drawn;
  // Fixed seeds make the draws repeatable. Forty of them have to reach slots 1, 2 and 3 and never
  // 4.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Build([](TROVA_RaceManager& r) {
      r.totalRacers = 4;
      r._playerSpawnPosition = TROVA_RaceManager::PlayerSpawnPosition::Randomized;
    }, seed);
    drawn.insert(mini.race->playerStartRank);
    const auto racers = mini.Racers();
    EXPECT_EQ(racers.at(static_cast<size_t>(mini.race->playerStartRank - 1)), mini.Player());
  }
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));
}

// Six racers need five opponents but only two templates are left, so the race turns duplicates on
// and replaces the requested order with random drawing. Four racers need three opponents, which
// the three templates cover in their own order.
TEST_F(RaceManager, TooFewOpponentTemplatesAreDrawnWithRepetitionAndEnoughAreUsedOnce) {
  Build([](TROVA_RaceManager& r) {
    r.totalRacers = 6;
    r.opponentCars.resize(2);
    r._aiSpawnType = TROVA_RaceManager::AISpawnType::Order;
  });
  EXPECT_EQ(mini.Racers().size(), 6u);
  EXPECT_TRUE(mini.race->allowDuplicateRacers);
  EXPECT_EQ(mini.race->_aiSpawnType, TROVA_RaceManager::AISpawnType::Randomized);
  Build([](TROVA_RaceManager& r) {
    r.totalRacers = 4;
    r._aiSpawnType = TROVA_RaceManager::AISpawnType::Order;
  });
  std::vector<std::string> vehicles;
  for (const TROVA_Statistics* s : mini.Racers())
    if (!s->IsPlayer()) vehicles.push_back(s->racerDetails.vehicleName);
  EXPECT_EQ(vehicles, (std::vector<std::string>{"Mover1", "Mover2", "Mover3"}));
  // A template leaves the list when it is used, so three opponents empty it.
  EXPECT_TRUE(mini.race->opponentCars.empty());
}

TEST_F(RaceManager, RacersAreNamedFromTheNamesResourceOnceEachAndThePlayerByItsName) {
  Build([](TROVA_RaceManager& r) {
    r.totalRacers = 4;
    r.assignAiRacerNames = true;
    r.playerName = "Sam";
  });
  std::set<std::string> names;
  for (const TROVA_Statistics* s : mini.Racers()) {
    EXPECT_EQ(s->gameObject()->name.find("(Clone)"), std::string::npos);
    names.insert(s->racerDetails.racerName);
  }
  // A set drops repeats, so four entries prove that no two racers share a name.
  EXPECT_EQ(names.size(), 4u);
  EXPECT_TRUE(names.count("Sam"));
  ASSERT_TRUE(mini.race->opponentNames);
  // Each of the three opponents takes its name off the list, so what is left plus three must equal
  // the number of lines in the resource.
  EXPECT_EQ(mini.race->opponentNamesList.size() + 3, static_cast<size_t>(std::count(mini.race->opponentNames->begin(), mini.race->opponentNames->end(), '\n')));
  for (const std::string& n : names)
    if (n != "Sam") {
      EXPECT_NE(mini.race->opponentNames->find(n), std::string::npos) << n;
    }
}

// With a delay of 1 s the texts change at about 2, 3, 4, 5 and 6 s, so a loop of 7 s sees the last
// one cleared.
TEST_F(RaceManager, TheCountdownShowsThreeTwoOneGoASecondApartAndASecondPressDoesNothing) {
  Build([](TROVA_RaceManager& r) {
    r.countdownDelay = 1;
    r.showStartingGrid = true;  // the countdown waits for the start control
  });
  h->Frame();
  EXPECT_EQ(mini.race->_raceState, RaceState::StartingGrid);
  mini.race->Countdown(1);
  // The state turns to Racing as soon as the countdown is asked for; raceStarted only follows
  // later.
  EXPECT_EQ(mini.race->_raceState, RaceState::Racing);
  std::vector<std::pair<std::string, double>> shown;
  const double from = Time::time();
  while (Time::time() - from < 7) {
    h->Frame();
    // Pressing on every frame is the hard case: a countdown that restarted would repeat a text or
    // move the times checked below.
    if (mini.race->startCountdown || mini.race->raceStarted) mini.race->Countdown(0);  // pressed again, and again
    // Records a text only when it changes, with its time since the press, so each entry marks the
    // start of a text.
    if (shown.empty() || shown.back().first != racetest::Shown(mini.hud->racingUI.countdown)) shown.emplace_back(racetest::Shown(mini.hud->racingUI.countdown), Time::time() - from);
  }
  std::vector<std::string> texts;
  for (const auto& s : shown) texts.push_back(s.first);
  EXPECT_EQ(texts, (std::vector<std::string>{"", "3", "2", "1", "GO!", ""}));
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_NEAR(shown[1].second, 2, 0.05);  // the delay, then a second
  EXPECT_NEAR(shown[2].second - shown[1].second, 1, 0.05);
  EXPECT_NEAR(shown[3].second - shown[2].second, 1, 0.05);
  EXPECT_NEAR(shown[4].second - shown[3].second, 1, 0.05);
  EXPECT_NEAR(shown[5].second - shown[4].second, 1, 0.05);
  EXPECT_TRUE(mini.race->raceStarted);
}

// PauseRace is a toggle: the first call stores the state and stops time and sound, the second puts
// all three back.
TEST_F(RaceManager, PauseDoesNothingOnTheGridAndResumesToTheStateItWasTakenFrom) {
  Build([](TROVA_RaceManager& r) { r.showStartingGrid = true; });
  h->Frame();
  mini.race->PauseRace();
  EXPECT_EQ(mini.race->_raceState, RaceState::StartingGrid);
  EXPECT_EQ(Time::timeScale(), 1);
  mini.race->Countdown(0);
  ASSERT_TRUE(Started());
  struct Case {
    RaceState from;
  } cases[] = {{RaceState::Racing}, {RaceState::KnockedOut}, {RaceState::Replay}};
  // Each pass must come back to its own state, so a resume that always went to Racing would fail
  // on the second case.
  for (const Case& c : cases) {
    mini.race->SwitchRaceState(c.from);
    mini.race->PauseRace();
    EXPECT_EQ(mini.race->_raceState, RaceState::Paused);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(AudioListener::volume(), 0);
    h->Frames(3);
    mini.race->PauseRace();
    EXPECT_EQ(mini.race->_raceState, c.from);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);  // the master volume stays on the output
  }
  // Once the race is completed a pause is ignored, so time keeps running.
  mini.race->raceCompleted = true;
  mini.race->PauseRace();
  EXPECT_EQ(Time::timeScale(), 1);
}

// Levels 1, 2 and 3 pay 1000, 2000 and 3000; levels 0 and 4 pay nothing. Places count from 1, so
// place 0 and place 4 of three entries pay nothing either. In the last case the purse is 5 short
// of INT_MAX, so only 5 is added and the sum does not overflow.
TEST_F(RaceManager, TheRewardIsPaidOnceByTheFeeLevelForAPlaceThatHasOne) {
  struct Case {
    int mullevel, position, entries, coins;
    int paid;
  } cases[] = {{1, 1, 3, 500, 1000}, {2, 2, 3, 0, 2000},     {3, 3, 3, 10, 3000}, {3, 4, 3, 10, 0},
               {0, 1, 3, 10, 0},     {4, 1, 3, 10, 0},       {2, 0, 3, 10, 0},    {3, 1, 3, INT_MAX - 5, INT_MAX - (INT_MAX - 5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mullevel " + std::to_string(c.mullevel) + " place " + std::to_string(c.position));
    LogCapture log;
    Build([&](TROVA_RaceManager& r) {
      r.raceRewards.assign(static_cast<size_t>(c.entries), TROVA_RaceRewards{5});
    });
    // Written after the race is built, so the payout must use the values in force when the race
    // ends.
    PlayerPrefs::SetInt(PrefKeys::mullevel, c.mullevel);
    PlayerPrefs::SetInt(PrefKeys::Currency, c.coins);
    mini.race->EndRace(c.position);
    mini.race->EndRace(c.position);  // twice: paid once
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency) - c.coins, c.paid);
    EXPECT_TRUE(mini.race->raceCompleted);
    // Leaves out the unpaid cases and the capped one, where the amount added differs from the full
    // reward.
    if (c.paid > 0 && c.coins < INT_MAX - 4000) {
      EXPECT_EQ(log.Count("Rewards " + std::to_string(c.paid)), 1);
    }
  }
}

// The loader looks a vehicle up under PlayerVehicles/, so the stored value must be the bare name.
// Names with a slash, a backslash or dots for a parent folder are refused, as are empty and
// unknown ones, and the template already set stays.
TEST_F(RaceManager, TheStoredSetUpIsLoadedKeyByKeyAndAVehicleIsNamedByItsPlainNameOnly) {
  const auto t = racetest::MoverTemplate("Stored Mover", 60);
  struct Case {
    std::string vehicle;
    bool loaded;
  } vehicles[] = {{"Stored Mover", true},   {"../Stored Mover", false}, {"Stored Mover/..", false}, {"PlayerVehicles/Stored Mover", false},
                  {"a\\b", false},           {"..", false},              {"", false},                {"Missing", false}};
  for (const Case& c : vehicles) {
    SCOPED_TRACE(c.vehicle);
    LogCapture log;
    Fresh();
    Resources::RegisterTemplate("PlayerVehicles/Stored Mover", *t);
    PlayerPrefs::SetString(PrefKeys::PlayerVehicle, c.vehicle);
    TROVA_RaceManager& race = *fresh_;
    const auto before = race.playerCar;
    loader_->LoadRacePreferences(race);
    EXPECT_EQ(race.playerCar != before, c.loaded);
    EXPECT_EQ(log.Contains("Loading Player Vehicle : "), c.loaded);
    // A refusal must leave some line in the log, whatever its wording.
    if (!c.loaded) {
      EXPECT_FALSE(log.lines().empty());
    }
  }
  // Values are matched by exact case, so "medium" is passed over without a log line, as is the
  // unknown type "Sprint". An empty race type is reported, while an empty player name is not.
  struct Other {
    std::string key, value;
    std::string log;
  } others[] = {{"AiDifficulty", "Medium", "Loading AI Difficulty : Meduim"}, {"AiDifficulty", "Hard", "Loading AI Difficulty : Hard"},
                {"AiDifficulty", "medium", ""},                            {"RaceType", "Elimination", "Loading Race Type : Elimination"},
                {"RaceType", "", "Race type was not loaded"},              {"RaceType", "Sprint", ""},
                {"PlayerName", "Alex", "Loading Player Name : Alex"},      {"PlayerName", "", ""}};
  for (const Other& o : others) {
    SCOPED_TRACE(o.key + "=" + o.value);
    LogCapture log;
    Fresh();
    PlayerPrefs::SetString(o.key, o.value);
    loader_->LoadRacePreferences(*fresh_);
    if (o.log.empty()) {
      EXPECT_TRUE(log.lines().empty());
    } else {
      EXPECT_EQ(log.Count(o.log), 1);
    }
  }
  Fresh();
  // The stored number counts opponents only; the player is added, so 5 gives 6 racers.
  PlayerPrefs::SetInt(PrefKeys::Opponents, 5);
  PlayerPrefs::SetInt(PrefKeys::Laps, 7);
  PlayerPrefs::SetString(PrefKeys::AiDifficulty, "Easy");
  PlayerPrefs::SetString(PrefKeys::RaceType, "Drift");
  TROVA_RaceManager& race = *fresh_;
  loader_->LoadRacePreferences(race);
  EXPECT_EQ(race.totalRacers, 6);
  EXPECT_EQ(race.totalLaps, 7);
  EXPECT_EQ(race.aiDifficulty, AiDifficulty::Easy);
  EXPECT_EQ(race._raceType, RaceType::Drift);
}

// Four racers make three laps, and each lap takes one racer, which leaves the player alone at the
// end.
TEST_F(RaceManager, ALapKnockOutLosesItsLastRacerEveryLapAndShowsEachOnceInTheStandings) {
  Build([](TROVA_RaceManager& r) {
    r._raceType = RaceType::LapKnockout;
    r.totalRacers = 4;
  });
  EXPECT_EQ(mini.race->totalLaps, 3);
  ASSERT_TRUE(Started());
  Drive({26, 23, 20, 17});  // the player fastest
  std::vector<std::pair<int, std::string>> out;  // leader's lap, who went
  const auto racers = mini.Racers();
  // The condition runs again and again as the race goes on, so it also serves as the recorder: it
  // notes each racer once, in the order they go out, and checks the standings each time.
  ASSERT_TRUE(RunUntil(*h, [&] {
    for (const TROVA_Statistics* s : racers)
      if (s->knockedOut && std::none_of(out.begin(), out.end(), [&](const auto& o) { return o.second == s->racerDetails.racerName; }))
        out.emplace_back(mini.Player()->lap, s->racerDetails.racerName);
    // Every racer once in the standings.
    std::set<const GameObject*> listed;
    for (const auto& r : mini.ranks->racerRanks) listed.insert(r.racer.get());
    // The set ignores repeats, so four entries mean that racers already out are still listed.
    EXPECT_EQ(listed.size(), 4u);
    return mini.race->raceCompleted;
  }, 120));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].second, racers[3]->racerDetails.racerName);  // the slowest first
  EXPECT_EQ(out[1].second, racers[2]->racerDetails.racerName);
  EXPECT_EQ(out[2].second, racers[1]->racerDetails.racerName);
  EXPECT_EQ(mini.Player()->rank, 1);
  EXPECT_FALSE(mini.Player()->knockedOut);
  for (const TROVA_Statistics* s : racers)
    if (s->knockedOut) {
      // A racer that is out moves to the layer that ignores collisions, so it cannot block those
      // still racing.
      EXPECT_EQ(s->gameObject()->layer(), kIgnoreCollisionLayer);
    }
  EXPECT_EQ(mini.ranks->currentRacers, 1);
}

// At 15 m/s against 25 and 22 the player is last of three, so it is the first to go and keeps rank
// 3.
TEST_F(RaceManager, ALapKnockOutPlayerInLastPlaceIsKnockedOutAndDrivenByTheAI) {
  Build([](TROVA_RaceManager& r) {
    r._raceType = RaceType::LapKnockout;
    r.totalRacers = 3;
  });
  ASSERT_TRUE(Started());
  Drive({15, 25, 22});  // the player slowest
  ASSERT_TRUE(RunUntil(*h, [&] { return mini.Player()->knockedOut; }, 60));
  EXPECT_EQ(mini.race->_raceState, RaceState::KnockedOut);
  EXPECT_EQ(racetest::Shown(mini.hud->failTitle), "KNOCKED OUT");
  EXPECT_EQ(racetest::Shown(mini.hud->failReason), "You were knocked out of the race.");
  // The message may be on screen or still waiting behind another, so either is accepted.
  EXPECT_TRUE(racetest::Shown(mini.hud->racingUI.raceInfo) == "You knocked out." || !mini.hud->raceInfos.empty());
  ASSERT_TRUE(mini.Player()->aiDriver);
  EXPECT_TRUE(mini.Player()->aiDriver->enabled());
  EXPECT_EQ(mini.Player()->rank, 3);
}

// Fifty laps keep the finish out of reach, so the eliminations at 30 and 60 s end the race.
TEST_F(RaceManager, AnEliminationTakesTheLastRacerOutEveryThirtySecondsAndTheLastOneStandingFinishes) {
  Build([](TROVA_RaceManager& r) {
    r._raceType = RaceType::Elimination;
    r.totalRacers = 3;
    r.totalLaps = 50;
  });
  EXPECT_EQ(mini.race->timerType, TROVA_RaceManager::TimerType::CountDown);
  ASSERT_TRUE(Started());
  const double start = Time::time();
  Drive({24, 20, 17});
  const auto racers = mini.Racers();
  std::vector<double> at;
  std::vector<const TROVA_Statistics*> who;
  ASSERT_TRUE(RunUntil(*h, [&] {
    for (const TROVA_Statistics* s : racers)
      if (s->knockedOut && std::find(who.begin(), who.end(), s) == who.end()) {
        who.push_back(s);
        at.push_back(Time::time() - start);
      }
    return mini.race->raceCompleted;
  }, 70));
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 30, 0.1);
  EXPECT_NEAR(at[1], 60, 0.1);
  EXPECT_EQ(who[0], racers[2]);
  EXPECT_EQ(who[1], racers[1]);
  // The survivor counts as finished without having driven all its laps.
  EXPECT_TRUE(mini.Player()->finishedRace);
  EXPECT_EQ(mini.Player()->rank, 1);
  EXPECT_EQ(racetest::Shown(mini.hud->failTitle), "");
  EXPECT_TRUE(mini.race->eliminationList.size() == 1 && mini.race->eliminationList[0] == mini.Player());
}

// With two racers and a 10 s timer the slower player goes first; the limit of 11 s leaves a second
// to spare.
TEST_F(RaceManager, AnEliminatedPlayerSeesItsOwnMessages) {
  Build([](TROVA_RaceManager& r) {
    r._raceType = RaceType::Elimination;
    r.totalRacers = 2;
    r.eliminationTime = 10;
  });
  ASSERT_TRUE(Started());
  Drive({15, 25});
  ASSERT_TRUE(RunUntil(*h, [&] { return mini.Player()->knockedOut; }, 11));
  EXPECT_EQ(racetest::Shown(mini.hud->failTitle), "ELIMINATED");
  EXPECT_EQ(racetest::Shown(mini.hud->failReason), "You were eliminated from the race.");
  EXPECT_EQ(mini.race->_raceState, RaceState::KnockedOut);
  // The player's own exit does not complete the race, even with one opponent left.
  EXPECT_FALSE(mini.race->raceCompleted);
}

}  // namespace
