// The race HUD on the small round race with a bare HUD: the texts of each race type, the panels of
// each race state, the standings rows and the results, info messages one at a time with the newest
// waiting shown next, the drift panel, name tags over the racers, and restart and exit (charged
// once, loaded once, even at a time scale of 0; a restart that cannot be paid changes nothing
// but the panels).
#include <gtest/gtest.h>

#include <map>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "player_data/pref_keys.h"
#include "racing/drift_point_controller.h"
#include "racing/racer_name.h"
#include "tests/racing/race_fixture.h"

using namespace engine;
using namespace CVLN;
using racetest::MiniRace;
using racetest::Shown;
using racetest::Showing;
using RaceType = TROVA_RaceManager::RaceType;
using RaceState = TROVA_RaceManager::RaceState;

namespace {

// These tests build a small race scene, advance it frame by frame and compare the HUD's texts,
// colours and active objects with the state of the race. The fixture's Build registers a menu
// scene and loads the race scene through a builder that runs again on a restart, so the two load
// counters tell a restart from an exit. A test calls Build first, usually waits for raceStarted,
// changes racers or preferences by hand, and then lets frames pass so that the HUD can take the
// change up. What it reads through mini belongs to the latest load.
class Hud : public ::testing::Test {
 protected:
  lrtest::Harness h;
  MiniRace mini;
  // Scene loads so far: builds counts the race scene, the first load included, and menus counts
  // the main menu.
  int builds = 0, menus = 0;
  LogCapture quiet;
  void Build(int racers, const std::function<void(TROVA_RaceManager&)>& more = nullptr) {
    SceneManager::Register(1, "MainMenu", [this](Scene&) { ++menus; });
    // racers and more are captured by value because a restart runs this builder again after Build
    // has returned and its parameters are gone.
    h.Load([&, racers, more](Scene&) {
      ++builds;
      // Starts from an empty fixture on each load, so nothing of the previous scene's objects
      // stays in it.
      mini = MiniRace{};
      mini.Build([racers, more](TROVA_RaceManager& r) {
        r.totalRacers = racers;
        r.playerCar = racetest::MoverTemplate("P", 60);
        // Three opponent templates are always supplied, whatever the number of racers, which is
        // enough for the largest field used here: four, the player included.
        for (int k = 0; k < 3; ++k) r.opponentCars.push_back(racetest::MoverTemplate("O", 60));
        if (more) more(r);
      });
    });
    h.Frame();
  }
  int ShownRows(const std::vector<TROVA_RaceUI::RacerInfoUI>& rows) const {
    int n = 0;
    // A row is judged by the parent of its position text, since that parent is the object holding
    // the whole row. An empty text in a visible row therefore still counts.
    for (const auto& row : rows) n += Showing(row.position->transform()->parent()->gameObject()) ? 1 : 0;
    return n;
  }
};

TEST_F(Hud, InfoMessagesShowOneAtATimeAndTheNewestWaitingComesNext) {
  Build(1);
  // The first message finds the HUD idle and is shown at once, in its own colour; the other two
  // have to wait.
  mini.hud->ShowRaceInfo("first", 1, Color::red());
  mini.hud->ShowRaceInfo("second", 1, Color::white());
  mini.hud->ShowRaceInfo("third", 1, Color::white());
  EXPECT_EQ(Shown(mini.hud->racingUI.raceInfo), "first");
  EXPECT_EQ(mini.hud->racingUI.raceInfo->color, Color::red());
  std::vector<std::string> shown{"first"};
  // At 0.02 s a frame this is 8 s, ample for three messages of one second each.
  for (int f = 0; f < 400; ++f) {
    h.Frame();
    const std::string now = Shown(mini.hud->racingUI.raceInfo);
    // Empty frames between messages are skipped and a text that stays up is noted once, so the
    // list holds only the changes.
    if (!now.empty() && now != shown.back()) shown.push_back(now);
  }
  // With "second" and "third" both waiting, the later one is taken first.
  EXPECT_EQ(shown, (std::vector<std::string>{"first", "third", "second"}));
  EXPECT_TRUE(Shown(mini.hud->racingUI.raceInfo).empty());
}

TEST_F(Hud, StandingsShowARowPerRacerInRankOrderWithThePlayerInItsColourAndNoneForOneRacer) {
  Build(4);
  EXPECT_EQ(ShownRows(mini.hud->racingUI.inRaceStandings), 4);
  ASSERT_TRUE(racetest::RunUntil(h, [&] { return mini.race->raceStarted; }, 5));
  h.Seconds(0.7);  // the ranks are given out twice a second
  const auto& rows = mini.hud->racingUI.inRaceStandings;
  for (int k = 0; k < 4; ++k) {
    // Row k must describe the racer the rank manager holds at index k, so the expected name and
    // colour come from there and not from the order of spawning.
    const TROVA_Statistics* r = mini.ranks->racerRanks[static_cast<size_t>(k)].racer->GetComponent<TROVA_Statistics>();
    EXPECT_EQ(Shown(rows[static_cast<size_t>(k)].position), std::to_string(k + 1));
    EXPECT_EQ(Shown(rows[static_cast<size_t>(k)].name), r->racerDetails.racerName);
    EXPECT_EQ(rows[static_cast<size_t>(k)].name->color, r->IsPlayer() ? mini.hud->racingUI.playerColor : mini.hud->racingUI.normalColor);
  }
  Build(1);
  EXPECT_EQ(ShownRows(mini.hud->racingUI.inRaceStandings), 0);
}

// What the in-race panel says in each race type, with no lap driven yet and no best time stored.
TEST_F(Hud, EachRaceTypeHasItsOwnTexts) {
  struct Case {
    RaceType type;
    int racers;
    // current and total are only the beginnings of the expected texts, because those clocks are
    // running; rank, lap and last are compared whole.
    std::string rank, lap, current, total, last;
  } cases[] = {
      {RaceType::Circuit, 4, "Pos 1/4", "Lap 1/3", "Current 00:0", "Total 00:0", "Last --:--:--"},
      {RaceType::LapKnockout, 4, "Pos 1/4", "Lap 1/3", "Current 00:0", "Total 00:0", "Last --:--:--"},
      {RaceType::SpeedTrap, 2, "Pos 1/2", "Lap 1/3", "Current 00:0", "Total 00:0", "Last --:--:--"},
      {RaceType::Checkpoints, 2, "Pos 1/2", "CP 0/6", "Time : 00:", "", ""},
      {RaceType::Elimination, 3, "Pos 1/3", "Lap 1/3", "Time : 00:2", "Total 00:0", "Last --:--:--"},
      {RaceType::Drift, 1, "", "Lap 1/3", "Time 00:", "Total 00:0", "Last --:--:--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Every type gets the same laps, elimination time and checkpoints, so the texts differ by race
    // type and field size alone. Two checkpoints over three laps give the "CP 0/6" of the
    // checkpoint race.
    Build(c.racers, [this, &c](TROVA_RaceManager& r) {
      r._raceType = c.type;
      r.totalLaps = 3;
      // Elimination counts down: 0.7 s after the start about 29 s of the 30 are left, hence the
      // expected "00:2".
      r.eliminationTime = 30;
      mini.AddCheckpoint(90, TROVA_Checkpoint::CheckpointType::TimeCheckpoint);
      mini.AddCheckpoint(200, TROVA_Checkpoint::CheckpointType::TimeCheckpoint);
    });
    ASSERT_TRUE(racetest::RunUntil(h, [&] { return mini.race->raceStarted; }, 5));
    h.Seconds(0.7);
    const TROVA_RaceUI::RacingUI& u = mini.hud->racingUI;
    EXPECT_EQ(Shown(u.rank), c.rank);
    EXPECT_EQ(Shown(u.lap), c.lap);
    EXPECT_EQ(Shown(u.currentLapTime).substr(0, c.current.size()), c.current) << Shown(u.currentLapTime);
    EXPECT_EQ(Shown(u.totalTime).substr(0, c.total.size()), c.total) << Shown(u.totalTime);
    // An empty prefix matches any text, so a type without a total needs this separate check that
    // the field is really blank.
    if (c.total.empty()) {
      EXPECT_EQ(Shown(u.totalTime), "");
    }
    EXPECT_EQ(Shown(u.previousLapTime), c.last);
    EXPECT_EQ(Shown(u.bestLapTime), "Best --:--:--");
  }
  // The stored best of this scene, and a lap driven.
  PlayerPrefs::SetString(PrefKeys::BestTime("Test"), "01:02:03");
  Build(2);
  ASSERT_TRUE(racetest::RunUntil(h, [&] { return mini.race->raceStarted; }, 5));
  // Writing the statistic directly stands in for driving a lap; the HUD shows it one frame later.
  mini.Player()->prevLapTime = "00:40:50";
  h.Frame();
  EXPECT_EQ(Shown(mini.hud->racingUI.bestLapTime), "Best 01:02:03");
  EXPECT_EQ(Shown(mini.hud->racingUI.previousLapTime), "Last 00:40:50");
}

TEST_F(Hud, ATimeTrialCountsLapsWithoutAnEnd) {
  Build(1, [](TROVA_RaceManager& r) {
    r._raceType = RaceType::TimeTrial;
    r.timeTrialAutoDrive = false;
  });
  h.Frames(3);
  EXPECT_EQ(Shown(mini.hud->racingUI.lap), "Lap 1");
  // The lap is set by hand to show that the text follows the racer's count and gains no "/total"
  // part, however high it goes.
  mini.Player()->lap = 7;
  h.Frame();
  EXPECT_EQ(Shown(mini.hud->racingUI.lap), "Lap 7");
}

TEST_F(Hud, EachRaceStateShowsItsPanelAndOnlyThat) {
  Build(2, [](TROVA_RaceManager& r) { r.showStartingGrid = true; });
  TROVA_RaceUI& u = *mini.hud;
  struct Case {
    RaceState state;
    // Points at the HUD's own field, so the loops below can pick out the expected panel by
    // comparing addresses.
    TROVA_RaceUI::ObjectRef* shown;
  } cases[] = {{RaceState::Racing, &u.racePanel},          {RaceState::Paused, &u.pausePanel},
               {RaceState::Complete, &u.raceCompletePanelWhole}, {RaceState::KnockedOut, &u.failRacePanel},
               {RaceState::Replay, &u.replayPanel}};
  TROVA_RaceUI::ObjectRef* all[] = {&u.startingGridPanel, &u.racePanel, &u.pausePanel, &u.raceCompletePanelWhole, &u.failRacePanel, &u.replayPanel};
  u.raceControls = GameObject::Create("RaceControls");  // the driving controls: only while racing
  // On the grid the grid panel comes after 4.2 s; nothing else shows.
  EXPECT_FALSE(Showing(u.startingGridPanel));
  // The two waits lie on either side of the 4.2 s delay: the panel is still hidden after about 4 s
  // and up after about 4.3 s.
  h.Seconds(4);
  EXPECT_FALSE(Showing(u.startingGridPanel));
  h.Seconds(0.3);
  for (auto* p : all) EXPECT_EQ(Showing(*p), p == &u.startingGridPanel) << (*p)->name;
  for (const Case& c : cases) {
    // The states follow one another in the same scene, so a panel left on by the previous state
    // would fail the check for the next.
    mini.race->SwitchRaceState(c.state);
    for (auto* p : all) EXPECT_EQ(Showing(*p), p == c.shown) << (*p)->name << " in state " << static_cast<int>(c.state);
    EXPECT_EQ(Showing(u.raceControls), c.state == RaceState::Racing) << static_cast<int>(c.state);
  }
  // The race-complete panel shows the selected bus's own panel with it.
  mini.race->SwitchRaceState(RaceState::Complete);
  EXPECT_TRUE(Showing(u.raceCompletePanel1));
  EXPECT_FALSE(Showing(u.raceCompletePanel2));
  // A grid left before its panel is due keeps the panel away.
  Build(2, [](TROVA_RaceManager& r) { r.showStartingGrid = true; });
  mini.hud->StartCountDown(1);
  // Runs well past the 4.2 s at which the grid panel would have appeared, so a delayed show that
  // was not cancelled would be caught.
  h.Seconds(5);
  EXPECT_FALSE(Showing(mini.hud->startingGridPanel));
  EXPECT_TRUE(Showing(mini.hud->racePanel));
}

TEST_F(Hud, TheStartingGridListsTheRacersAndItsStartControlBeginsTheCountdown) {
  Build(3, [](TROVA_RaceManager& r) { r.showStartingGrid = true; });
  h.Seconds(4.5);
  EXPECT_EQ(ShownRows(mini.hud->startingGrid), 8);  // the grid's rows stay; empty ones say nothing
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(Shown(mini.hud->startingGrid[static_cast<size_t>(k)].name).empty());
  EXPECT_EQ(Shown(mini.hud->startingGrid[3].name), "");
  EXPECT_FALSE(mini.race->startCountdown);
  mini.hud->StartCountDown(0.5f);
  // The state changes to Racing at once, while raceStarted follows only after the countdown.
  EXPECT_EQ(mini.race->_raceState, RaceState::Racing);
  ASSERT_TRUE(racetest::RunUntil(h, [&] { return mini.race->raceStarted; }, 6));
}

TEST_F(Hud, ResultsSayTheTimeRunningOrKnockedOutEvenForAKnockedOutFinisher) {
  Build(3, [](TROVA_RaceManager& r) { r.continueAfterFinish = false; });
  ASSERT_TRUE(racetest::RunUntil(h, [&] { return mini.race->raceStarted; }, 5));
  h.Seconds(2);
  std::vector<TROVA_Statistics*> racers = mini.Racers();
  ASSERT_EQ(racers.size(), 3u);
  // Distinct names are needed because the results are looked up by name below.
  for (size_t k = 0; k < racers.size(); ++k) racers[k]->racerDetails.racerName = "Racer " + std::to_string(k);
  racers[1]->FinishRace();
  racers[2]->FinishRace();
  racers[2]->knockedOut = true;  // out, though it had finished
  mini.race->SwitchRaceState(RaceState::Complete);
  // Longer than the half second between two rankings, so the rows reflect the finishes and the
  // knockout.
  h.Seconds(0.6);
  std::map<std::string, std::string> times;
  for (int k = 0; k < 3; ++k) {
    const auto& row = mini.hud->raceResults[static_cast<size_t>(k)];
    EXPECT_EQ(Shown(row.position), std::to_string(k + 1));
    EXPECT_EQ(Shown(row.bestLapTime), "--:--:--");
    EXPECT_FALSE(Shown(row.vehicleName).empty());
    // Keyed by name because the order of the rows depends on the ranks, which this test does not
    // fix.
    times[Shown(row.name)] = Shown(row.totalTime);
  }
  EXPECT_EQ(times[racers[0]->racerDetails.racerName], "Running...");
  EXPECT_EQ(times[racers[1]->racerDetails.racerName], TROVA_RaceManager::FormatTime(racers[1]->finishTime));
  EXPECT_EQ(times[racers[2]->racerDetails.racerName], "Knocked Out");
  // A racer whose input was taken from it (a replay) counts as finished, but was never timed.
  mini.race->DisableRacerInput(*racers[0]->gameObject());
  h.Frame();
  for (const auto& row : mini.hud->raceResults)
    if (Shown(row.name) == racers[0]->racerDetails.racerName) {
      EXPECT_EQ(Shown(row.totalTime), "Running...");
    }
}

TEST_F(Hud, TheDriftPanelShowsPointsMultiplierAndTheMedalThresholds) {
  Build(1, [](TROVA_RaceManager& r) { r._raceType = RaceType::Drift; });
  ASSERT_TRUE(racetest::RunUntil(h, [&] { return mini.race->raceStarted; }, 5));
  auto* drift = mini.Player()->GetComponent<TROVA_DriftPointController>();
  ASSERT_TRUE(drift);
  const TROVA_RaceUI::DriftingUI& d = mini.hud->driftUI;
  EXPECT_TRUE(Showing(d.driftPanel));
  EXPECT_EQ(Shown(d.goldPoints), "10,000");
  EXPECT_EQ(Shown(d.silverPoints), "5,000");
  EXPECT_EQ(Shown(d.bronzePoints), "1,000");
  drift->totalDriftPoints = 12345;
  // The fraction is dropped from the text: 250.4 reads "+ 250 Pts".
  drift->currentDriftPoints = 250.4f;
  drift->driftMultiplier = 3;
  h.Frame();
  EXPECT_EQ(Shown(d.totalDriftPoints), "12,345 Pts");
  EXPECT_EQ(Shown(d.currentDriftPoints), "+ 250 Pts");
  EXPECT_EQ(Shown(d.driftMultiplier), "x 3");
  // No drift under way: zero points and a multiplier of 1 must blank both texts and not read "+ 0
  // Pts" or "x 1".
  drift->currentDriftPoints = 0;
  drift->driftMultiplier = 1;
  // Exactly the silver threshold, which counts as reached. The wait that follows lets the next
  // ranking turn it into a rank.
  drift->totalDriftPoints = 5000;
  h.Seconds(0.6);
  EXPECT_EQ(Shown(d.currentDriftPoints), "");
  EXPECT_EQ(Shown(d.driftMultiplier), "");
  // The results: the points, the best and longest drift, the medal of the rank.
  drift->bestDrift = 3200;
  drift->longestDrift = 6.456f;
  mini.Player()->FinishRace();
  mini.race->SwitchRaceState(RaceState::Complete);
  h.Frame();
  EXPECT_TRUE(Showing(mini.hud->driftResultsPanel));
  EXPECT_FALSE(Showing(mini.hud->raceResultsPanel));
  const TROVA_RaceUI::DriftResults& r = mini.hud->driftResults;
  EXPECT_EQ(Shown(r.totalPoints), "Total Points : 5,000");
  EXPECT_EQ(Shown(r.bestDrift), "Best Drift : 3,200 pts");
  EXPECT_EQ(Shown(r.longestDrift), "Longest Drift : 6.46 s");
  EXPECT_EQ(Shown(r.driftRaceTime).substr(0, 7), "Time : ");
  // In a drift race the rank is the medal and not a place, so a lone racer with 5,000 points is
  // ranked 2, and only the silver object is active.
  EXPECT_EQ(mini.Player()->rank, 2);
  EXPECT_FALSE(r.gold->gameObject()->activeSelf());
  EXPECT_TRUE(r.silver->gameObject()->activeSelf());
  EXPECT_FALSE(r.bronze->gameObject()->activeSelf());
}

TEST_F(Hud, TheFinishLeavesOnlyTheFinishedTextOnTheRacePanel) {
  Build(2);
  ASSERT_TRUE(racetest::RunUntil(h, [&] { return mini.race->raceStarted; }, 5));
  mini.Player()->FinishRace();
  h.Frame();
  EXPECT_EQ(Shown(mini.hud->racingUI.finishedText), "RACE COMPLETED");
  // Activity is checked through the hierarchy, so a text also counts as hidden when one of its
  // parents is switched off.
  EXPECT_TRUE(mini.hud->racingUI.finishedText->gameObject()->activeInHierarchy());
  EXPECT_FALSE(mini.hud->racingUI.rank->gameObject()->activeInHierarchy());
  EXPECT_FALSE(mini.hud->racingUI.inRaceStandings[0].name->gameObject()->activeInHierarchy());
}

// Name tags: with 40 m of circle between them, the racers ahead of the player are within sight,
// the one behind is not.
TEST_F(Hud, ANameTagShowsOverTheRacerOnePlaceAheadOrEveryRacerAheadWithinSight) {
  for (const auto mode : {TROVA_RacerName::DisplayMode::OnlyRankAhead, TROVA_RacerName::DisplayMode::AlwaysDisplay}) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto tag = std::make_shared<Template>();
    tag->name = "Tag";
    // mode is captured by value because the template is built later, when the race spawns its
    // racers.
    tag->build = [mode](GameObject& root) {
      auto* n = root.AddComponent<TROVA_RacerName>();
      n->displayMode = mode;
      for (auto* text : {&n->racerPosition, &n->racerName, &n->racerDistance}) *text = GameObject::Create("Text", root.transform())->AddComponent<TextMesh>();
    };
    Build(4, [tag](TROVA_RaceManager& r) {
      // Starting third of four puts two racers ahead and one behind, so the modes give different
      // answers: only rank 2 is tagged in the first, ranks 1 and 2 in the second.
      r.playerStartRank = 3;
      r.racerName = tag;
    });
    ASSERT_TRUE(racetest::RunUntil(h, [&] { return mini.race->raceStarted; }, 5));
    h.Seconds(0.7);
    for (TROVA_Statistics* r : mini.Racers()) {
      if (r->IsPlayer()) continue;
      const auto* n = r->GetComponentInChildren<TROVA_RacerName>(true);
      ASSERT_TRUE(n);
      const bool want = mode == TROVA_RacerName::DisplayMode::AlwaysDisplay ? r->rank < mini.Player()->rank : r->rank == mini.Player()->rank - 1;
      EXPECT_EQ(n->racerName->gameObject()->activeSelf(), want) << r->racerDetails.racerName << " rank " << r->rank;
      if (want) {
        EXPECT_EQ(n->racerName->text, r->racerDetails.racerName);
        EXPECT_EQ(n->racerPosition->text, std::to_string(r->rank));
        const float d = Vector3::Distance(r->transform()->position(), mini.Player()->transform()->position());
        EXPECT_EQ(n->racerDistance->text, ToString(d, "F0") + "M");
      }
    }
  }
}

TEST_F(Hud, ARestartPressedTwiceChargesOnceAndLoadsOnceEvenAtATimeScaleOfZero) {
  Build(2);
  PlayerPrefs::SetInt(PrefKeys::mullevel, 2);
  PlayerPrefs::SetInt(PrefKeys::Currency, 2500);
  Time::SetTimeScale(0);  // a paused replay: game time stands still
  EXPECT_TRUE(mini.hud->Restart());
  EXPECT_FALSE(mini.hud->Restart());
  EXPECT_FALSE(mini.hud->Exit());
  // A restart at level 2 costs 1,000: 2,500 becomes 1,500 on the first press, and the two refused
  // calls take nothing.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 1500);
  for (int f = 0; f < 70; ++f) h.Frame();  // a second of fade at twice the fade speed
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(menus, 0);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 1500);
}

TEST_F(Hud, AFadeStartedAtATimeScaleOfZeroStillEnds) {
  Build(2);
  Time::SetTimeScale(0);
  mini.hud->ScreenFadeOut(1);
  EXPECT_FLOAT_EQ(mini.hud->fadeAlpha(), 1);
  h.Frames(30);
  // The fade loses 1 a second in unscaled time: 30 frames of 0.02 s take 0.6 off, leaving about
  // 0.4.
  EXPECT_NEAR(mini.hud->fadeAlpha(), 0.4f, 0.03f);
  mini.hud->ScreenFadeOut(1);  // a fade already showing is left be
  // Another 0.5 s carries the running fade from 0.4 down to its floor of 0. Had the second call
  // begun a new fade, about 0.5 would remain.
  h.Frames(25);
  EXPECT_FLOAT_EQ(mini.hud->fadeAlpha(), 0);
  // The time scale is global, so it is put back before other tests run.
  Time::SetTimeScale(1);
}

TEST_F(Hud, ARestartThatCannotBePaidShowsItAndChangesNothingElse) {
  struct Case {
    int mullevel, coins;
  } cases[] = {{2, 999}, {1, 499}, {3, 1999}, {0, 10000}};
  // Levels 2, 1 and 3 are refused with 999, 499 and 1,999 coins. Level 0 is refused even with
  // 10,000, so there the refusal does not come from a small purse.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mullevel);
    Build(2);
    ASSERT_TRUE(racetest::RunUntil(h, [&] { return mini.race->raceStarted; }, 5));
    mini.race->PauseRace();
    ASSERT_TRUE(Showing(mini.hud->pausePanel));
    PlayerPrefs::SetInt(PrefKeys::mullevel, c.mullevel);
    PlayerPrefs::SetInt(PrefKeys::Currency, c.coins);
    const int before = builds;
    EXPECT_FALSE(mini.hud->Restart());
    EXPECT_TRUE(Showing(mini.hud->notenoughmoney));
    EXPECT_FALSE(Showing(mini.hud->pausePanel));
    EXPECT_FALSE(Showing(mini.hud->raceCompletePanelWhole));
    // Only the panels change: the pause panel gives way to the notice while the race itself stays
    // paused.
    EXPECT_EQ(mini.race->_raceState, RaceState::Paused);
    // Longer than the 70 frames in which an accepted restart loads, so a late charge or load would
    // show up here.
    h.Frames(80);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), c.coins);
    EXPECT_EQ(builds, before);
    mini.race->PauseRace();
  }
  // A race nobody paid for restarts for nothing.
  Build(2);
  mini.hud->restartCostsEntryFee = false;
  // Far too little for the paid restarts above, so the success and the untouched 5 coins both come
  // from the switched-off fee.
  PlayerPrefs::SetInt(PrefKeys::Currency, 5);
  EXPECT_TRUE(mini.hud->Restart());
  h.Frames(80);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 5);
}

TEST_F(Hud, ExitResumesAPausedRaceAndLoadsTheMenuOnce) {
  Build(2);
  ASSERT_TRUE(racetest::RunUntil(h, [&] { return mini.race->raceStarted; }, 10));
  mini.race->PauseRace();
  ASSERT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(mini.hud->Exit());
  // The time scale is back to 1 as soon as Exit returns, before the menu is loaded.
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(mini.hud->Exit());
  // A pending exit blocks a restart too, just as a pending restart blocks an exit, so the first
  // accepted request decides which scene is loaded.
  EXPECT_FALSE(mini.hud->Restart());
  h.Frames(70);
  EXPECT_EQ(menus, 1);
}

}  // namespace
