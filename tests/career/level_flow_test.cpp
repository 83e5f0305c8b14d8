// The level race flow: the per-bus switch, the start/finish and half-lap lines with the lap timer,
// the finish's one reward and stored time, the opponents' crossings, and the results pieces. The
// lines are fed crossings as their trigger volumes would be; a whole level raced through real
// triggers is tests/content/levels_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "career/level_flow.h"
#include "career/level_scenery.h"
#include "engine/core/engine.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/collision.h"
#include "engine/render/particles.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/build.h"
#include "player_data/pref_keys.h"
#include "racing/race_manager.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

// The balance is read afresh from the prefs, so a check right after a crossing sees what the
// finish has already written there.
int LineCoins() { return PlayerPrefs::GetInt(PrefKeys::Currency); }

// A level's lines and panels with colliders to cross them: the player's bus ("Hi", twice: a bus
// may present two) and three opponents.
struct LevelLines {
  // The components under test. Tests call their trigger methods directly, so no physics step is
  // needed to cross a line.
  TROVA_StartRace* start = nullptr;
  TROVA_HalfLapRace* half = nullptr;
  AITROVAScript* ai = nullptr;
  TROVA_LapTimeManager* clock = nullptr;
  GameObject *startCube = nullptr, *halfLap = nullptr, *hud = nullptr, *lose = nullptr, *bus = nullptr;
  GameObject* panels[3] = {};
  BoxCollider *hi = nullptr, *hi2 = nullptr, *npc[3] = {}, *stranger = nullptr;
  ui::Text *minutes = nullptr, *seconds = nullptr, *tenths = nullptr, *laps = nullptr;

  // Builds the whole scene inside Load and then runs one frame, so a test starts with components
  // that are already running. By then the stored Lap reads 1, which the lap checks build on.
  LevelLines(lrtest::Harness& h, bool withRaceManager = false) {
    h.Load([this, withRaceManager](Scene&) {
      ui::Canvas* canvas = ui::CreateCanvas("Canvas");
      hud = canvas->gameObject();
      for (int d = 0; d < 3; ++d) {
        panels[d] = GameObject::Create("FinishPanel" + std::to_string(d + 1));
        // The panels start hidden, so one that is active later can only have been switched on by
        // the finish.
        panels[d]->SetActive(false);
      }
      lose = GameObject::Create("LosePanel");
      lose->SetActive(false);
      minutes = ui::CreateText("Min", canvas->transform(), {}, "");
      seconds = ui::CreateText("Sec", canvas->transform(), {}, "");
      tenths = ui::CreateText("Milli", canvas->transform(), {}, "");
      laps = ui::CreateText("Laps", canvas->transform(), {}, "");
      startCube = GameObject::Create("StartCube");
      halfLap = GameObject::Create("HalfLap");
      start = startCube->AddComponent<TROVA_StartRace>();
      start->FinishPanel1 = panels[0];
      start->FinishPanel2 = panels[1];
      // The field without a number is the third panel. It sits at index 2 and is the one shown for
      // mullevel 3.
      start->FinishPanel = panels[2];
      // Each line holds both objects, its own and the other's. Counting a lap switches the start
      // line off and the half-lap line on, and the half-lap line does the reverse.
      start->startCube = startCube;
      start->halflaptrig = halfLap;
      start->lapCount = laps;
      start->canvas1 = hud;
      start->MinuteDisplay = minutes;
      start->SecondDisplay = seconds;
      start->MilliDisplay = tenths;
      bus = GameObject::Create("PlayerCar1");
      bus->AddComponent<RigidBody>();
      // All seven entries are the same bus, so whichever of them the start line picks, the body it
      // stops is the one the tests look at.
      for (int i = 0; i < 7; ++i) start->Player.emplace_back(bus);
      half = halfLap->AddComponent<TROVA_HalfLapRace>();
      half->starttrig = startCube;
      half->halflaptrig = halfLap;
      // The race begins with only the start line armed. The half-lap line stays off until a lap
      // has been counted.
      halfLap->SetActive(false);
      ai = GameObject::Create("OpponentLine")->AddComponent<AITROVAScript>();
      ai->losePanel = lose;
      // The same HUD object as the start line's canvas1, so winning and losing both hide it and a
      // test need only watch one object.
      ai->canvas1 = hud;
      clock = GameObject::Create("Clock")->AddComponent<TROVA_LapTimeManager>();
      // Returns the collider rather than the object, because a crossing is fed to a line as the
      // collider that entered it. The lines tell a bus, an opponent and anything else apart by the
      // tag.
      auto tagged = [](const char* name, const char* tag) {
        GameObject* g = GameObject::Create(name);
        g->tag = tag;
        return g->AddComponent<BoxCollider>();
      };
      hi = tagged("Body", "Hi");
      hi2 = tagged("Roof", "Hi");
      npc[0] = tagged("Npc1", "NPC01");
      npc[1] = tagged("Npc2", "NPC02");
      npc[2] = tagged("Npc3", "NPC03");
      stranger = tagged("Cone", "Untagged");
      if (withRaceManager) {
        GameObject* race = GameObject::Create("RaceManager");
        auto* m = race->AddComponent<CVLN::TROVA_RaceManager>();
        // Filled on purpose: the race manager test later expects this list to be empty, which
        // proves something only if it held rewards at first.
        m->raceRewards = {{3}, {2}, {1}};
      }
    });
    h.Frame();
  }
  // The player crosses the start line and the lap is counted (half a second), then passes the
  // half-lap line, which re-arms the start line.
  void Lap(lrtest::Harness& h) const {
    // The wait must outlast the half-second delay before the lap counts. The count switches the
    // start line off, and the half-lap crossing then has something to re-arm.
    start->OnTriggerEnter(*hi);
    h.Seconds(0.6);
    half->OnTriggerEnter(*hi);
    h.Frame();
  }
  // k runs from 1 to 3, as in the tags and the stored counters: Opponent(2) sends npc[1], tagged
  // NPC02, whose count is kept under NPC2.
  void Opponent(int k) const { ai->OnTriggerEnter(*npc[k - 1]); }
};

}  // namespace

// The waits of 0.4 and 0.2 seconds stand on either side of the half-second delay: nothing has
// changed at 0.4, and the lap is counted by 0.6.
TEST(LevelFlow, TheStartLineCountsALapHalfASecondLaterAndWaitsForTheHalfLapLine) {
  lrtest::Harness h;
  LevelLines l(h);
  // The stored lap starts at 1, not 0. Two counted laps therefore bring it to 3, and the crossing
  // after them is the finish.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Lap), 1);
  l.start->OnTriggerEnter(*l.stranger);  // not the player's bus
  h.Seconds(1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Lap), 1);
  // Two "Hi" colliders of one bus crossing together count one lap.
  l.start->OnTriggerEnter(*l.hi);
  // Arrives while the first collider's half second is still running. Counted separately, it would
  // take Lap to 3 instead of 2.
  l.start->OnTriggerEnter(*l.hi2);
  h.Seconds(0.4);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Lap), 1);
  EXPECT_TRUE(l.startCube->activeSelf());
  h.Seconds(0.2);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Lap), 2);
  // The completed laps are one behind the stored number: after the first count Lap is 2, while
  // lapsdone and the label say 1.
  EXPECT_EQ(l.start->lapsdone, 1);
  EXPECT_EQ(l.laps->text, "1");
  EXPECT_FALSE(l.startCube->activeSelf()) << "the line counts again only after the half-lap line";
  EXPECT_TRUE(l.halfLap->activeSelf());
  // Only the player's bus re-arms the start line, so another object passing the half-lap line
  // leaves it off.
  l.half->OnTriggerEnter(*l.stranger);
  EXPECT_FALSE(l.startCube->activeSelf());
  l.half->OnTriggerEnter(*l.hi);
  EXPECT_TRUE(l.startCube->activeSelf());
  EXPECT_FALSE(l.halfLap->activeSelf());
}

TEST(LevelFlow, TheThirdCrossingFinishesPaysTheDifficultysRewardOnceAndShowsItsPanelFiveSecondsLater) {
  struct Case {
    int mullevel, reward;
    int panel;  // index of the panel shown, -1 none
  };
  // Values 1 to 3 pay 1000 times the value and show the panel at one index less. 0 and 4 lie just
  // outside that range: the race still finishes, but with no coins and no panel.
  const Case cases[] = {{0, 0, -1}, {1, 1000, 0}, {2, 2000, 1}, {3, 3000, 2}, {4, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mullevel " + std::to_string(c.mullevel));
    // Each case needs a new scene, because a start line that has finished stays finished and would
    // not pay the next case.
    lrtest::Harness h;
    LevelLines l(h);
    // A balance above zero shows that the reward is added, not written over it: mullevel 2 must
    // end at 2500.
    PlayerPrefs::SetInt(PrefKeys::Currency, 500);
    PlayerPrefs::SetInt(PrefKeys::mullevel, c.mullevel);
    // The bus has to be moving, or the zero velocity checked after the finish would prove nothing.
    l.bus->GetComponent<RigidBody>()->SetVelocity({0, 0, 20});
    l.Lap(h);
    l.Lap(h);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Lap), 3);
    // The finish: both of the bus's colliders, and the line crossed again later.
    l.start->OnTriggerEnter(*l.hi);
    // Were the second collider to pay as well, mullevel 1 would end at 2500 coins instead of 1500.
    l.start->OnTriggerEnter(*l.hi2);
    EXPECT_TRUE(l.start->finished());
    EXPECT_EQ(LineCoins(), 500 + c.reward);
    EXPECT_FALSE(l.hud->activeSelf());
    // No frame has run since the crossing, so the bus is stopped inside the trigger call itself
    // and not on a later update.
    EXPECT_EQ(l.bus->GetComponent<RigidBody>()->velocity().magnitude(), 0.0f);
    // 4.9 seconds and then 0.2 more put one check on each side of the five-second delay.
    h.Seconds(4.9);
    for (GameObject* p : l.panels) EXPECT_FALSE(p->activeSelf());
    h.Seconds(0.2);
    // With c.panel at -1 no index matches, so all three panels must still be hidden.
    for (int d = 0; d < 3; ++d) EXPECT_EQ(l.panels[d]->activeSelf(), d == c.panel);
    l.start->OnTriggerEnter(*l.hi);
    h.Seconds(1);
    EXPECT_EQ(LineCoins(), 500 + c.reward) << "paid once";
    EXPECT_FALSE(PlayerPrefs::store()->hasUnsavedChanges()) << "the reward and the time are saved at once";
  }
}

TEST(LevelFlow, TheFinishShowsAndStoresTheTimeAndTheResultsShowTheStoredOne) {
  {
  // The block ends this harness before the results scene gets its own, so the two are never alive
  // together.
  lrtest::Harness h;
  LevelLines l(h);
  PlayerPrefs::SetInt(PrefKeys::mullevel, 1);
  l.Lap(h);
  l.Lap(h);
  // 1 minute 5 seconds and 3 tenths on the clock.
  TROVA_LapTimeManager::Counters& c = TROVA_LapTimeManager::counters();
  // Set after the laps, because the clock runs while they are driven. No frame passes between here
  // and the crossing, so the finish reads exactly these values.
  c.MinuteCount = 1;
  c.SecondCount = 5;
  c.MilliCount = 3;
  l.start->OnTriggerEnter(*l.hi);
  // The race's own display pads minutes and seconds to two digits. The results screen below shows
  // the same time as "1:" and "5:".
  EXPECT_EQ(l.minutes->text, "01:");
  EXPECT_EQ(l.seconds->text, "05:");
  EXPECT_EQ(l.tenths->text, "3");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::MinSave), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SecSave), 5);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::MilliSave), 3);
  // The finish zeroes the clock.
  EXPECT_EQ(c.MinuteCount, 0);
  // c is a reference to the shared counters, not a copy, so these reads see the finish's reset.
  EXPECT_EQ(c.SecondCount, 0);
  EXPECT_FLOAT_EQ(c.MilliCount, 0);
  }

  // On the results: no leading zero, the tenths in the default text of a float.
  lrtest::Harness results;
  // Stored before the scene is loaded, so the values are in place whenever the display first reads
  // them. 7.5 is used because a whole number would not show how a fraction is printed.
  PlayerPrefs::SetInt(PrefKeys::MinSave, 1);
  PlayerPrefs::SetInt(PrefKeys::SecSave, 5);
  PlayerPrefs::SetFloat(PrefKeys::MilliSave, 7.5f);
  ui::Text *m = nullptr, *s = nullptr, *t = nullptr;
  results.Load([&](Scene&) {
    ui::Canvas* canvas = ui::CreateCanvas("Canvas");
    auto* d = GameObject::Create("Times")->AddComponent<TROVA_DisplayLapTime>();
    d->MinDisplay = m = ui::CreateText("M", canvas->transform(), {}, "");
    d->SecDisplay = s = ui::CreateText("S", canvas->transform(), {}, "");
    d->MilliDisplay = t = ui::CreateText("T", canvas->transform(), {}, "");
  });
  results.Frame();
  EXPECT_EQ(m->text, "1:");
  EXPECT_EQ(s->text, "5:");
  EXPECT_EQ(t->text, "7.5");
  // A float as it prints by default: seven significant digits.
  EXPECT_EQ(DefaultFloatText(1.9999998f), "2");
  // At seven digits 1.9999998 rounds to 2.000000 and loses its trailing zeros, hence "2" above.
  // 3.25 is exact in a float and prints without padding.
  EXPECT_EQ(DefaultFloatText(3.25f), "3.25");
  EXPECT_EQ(DefaultFloatText(0), "0");
}

TEST(LevelFlow, TheLapTimerCountsTenthsSecondsAndMinutesAndStartsAtZeroInEveryLevel) {
  {
  // The argument is the length of a frame in seconds, so one second is 50 frames.
  lrtest::Harness h(0.02);
  // A race left midway in an earlier level.
  TROVA_LapTimeManager::counters().MinuteCount = 3;
  // The counters are shared by all levels and outlive a scene. Were these 3:40 not cleared when
  // the new level starts, the clock would read 4:45 after 65.3 seconds instead of 1:05.
  TROVA_LapTimeManager::counters().SecondCount = 40;
  LevelLines l(h);
  ui::Text *m = nullptr, *s = nullptr, *t = nullptr;
  GameObject* canvas = l.hud;
  l.clock->MinuteBox = m = ui::CreateText("MB", canvas->transform(), {}, "");
  l.clock->SecondBox = s = ui::CreateText("SB", canvas->transform(), {}, "");
  l.clock->MilliBox = t = ui::CreateText("TB", canvas->transform(), {}, "");
  // 65.3 s: the clock keeps time to the frame (a full second carries its overshoot on).
  h.Seconds(65.3);
  const TROVA_LapTimeManager::Counters& c = TROVA_LapTimeManager::counters();
  EXPECT_EQ(c.MinuteCount, 1);
  EXPECT_EQ(c.SecondCount, 5);
  // The unit is tenths, so the tolerance is 0.03 seconds. That leaves room for the one 0.02-second
  // frame the LevelLines constructor has already run.
  EXPECT_NEAR(c.MilliCount, 3, 0.3f);
  EXPECT_EQ(m->text, "01:");
  EXPECT_EQ(s->text, "05:");
  }
  // The timer kept without the reset (the first design's way) carries on from the last value.
  lrtest::Harness again(0.02);
  TROVA_LapTimeManager::counters().SecondCount = 40;
  // The flag is cleared inside Load, before any frame runs, so it is in place before the timer
  // starts.
  again.Load([](Scene&) { GameObject::Create("Clock")->AddComponent<TROVA_LapTimeManager>()->resetOnStart = false; });
  // 1.1 seconds passes exactly one full second. Even on top of three tenths left from the block
  // above it makes 1.4, so the count goes from 40 to 41 and no further.
  again.Seconds(1.1);
  EXPECT_EQ(TROVA_LapTimeManager::counters().SecondCount, 41);
}

TEST(LevelFlow, AnOpponentsThirdCrossingLosesTheRaceAndOnlyItsOwnCounterCounts) {
  lrtest::Harness h;
  LevelLines l(h);
  // The opponents' counters start at 0, unlike the player's Lap, so three crossings mean a stored
  // 3. The keys have no leading zero, though the tags do.
  for (const char* k : {"NPC1", "NPC2", "NPC3"}) EXPECT_EQ(PlayerPrefs::GetInt(k), 0);
  l.Opponent(2);
  l.Opponent(2);
  // Three opponent crossings in all by now, but split two and one. A single shared counter would
  // already have lost the race here.
  l.Opponent(1);
  l.ai->OnTriggerEnter(*l.stranger);
  EXPECT_FALSE(l.lose->activeSelf());
  l.Opponent(2);  // NPC02's third
  EXPECT_TRUE(l.lose->activeSelf());
  EXPECT_FALSE(l.hud->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::NPC1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::NPC2), 3);
  EXPECT_TRUE(l.ai->lost());
}

// The loss depends on the counter of the opponent that is crossing. Looking at all three counters
// on every crossing would end the race here on NPC02's old 3.
TEST(LevelFlow, ACrossingByAnOpponentBelowThreeDoesNotLoseWhileAnotherHasThree) {
  lrtest::Harness h;
  LevelLines l(h);
  PlayerPrefs::SetInt(PrefKeys::NPC2, 3);  // NPC02 reached three: its counter, not the one crossing
  l.Opponent(1);
  EXPECT_FALSE(l.lose->activeSelf());
  EXPECT_TRUE(l.hud->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::NPC1), 1);
}

// Whichever end comes first holds. The first block finishes and then sends three opponent
// crossings, the second loses and then drives what would have been the finish.
TEST(LevelFlow, AFinishedPlayerCannotLoseAndALostRaceCannotBeWon) {
  {
    lrtest::Harness h;
    LevelLines l(h);
    PlayerPrefs::SetInt(PrefKeys::mullevel, 2);
    PlayerPrefs::SetInt(PrefKeys::Currency, 0);
    l.Lap(h);
    l.Lap(h);
    l.start->OnTriggerEnter(*l.hi);
    ASSERT_TRUE(l.start->finished());
    // Three crossings by one opponent are enough to lose a race that is still open.
    for (int i = 0; i < 3; ++i) l.Opponent(3);
    EXPECT_FALSE(l.lose->activeSelf());
    EXPECT_FALSE(l.ai->lost());
    EXPECT_EQ(LineCoins(), 2000);
  }
  {
    lrtest::Harness h;
    LevelLines l(h);
    PlayerPrefs::SetInt(PrefKeys::mullevel, 2);
    PlayerPrefs::SetInt(PrefKeys::Currency, 0);
    l.Lap(h);
    // The player has one lap so far. The lap and the crossing that follow would otherwise complete
    // the race and pay 2000.
    for (int i = 0; i < 3; ++i) l.Opponent(1);
    ASSERT_TRUE(l.lose->activeSelf());
    l.Lap(h);
    l.start->OnTriggerEnter(*l.hi);
    // Longer than the five seconds a finish waits, so a panel that was merely delayed would be
    // showing by now.
    h.Seconds(6);
    EXPECT_FALSE(l.start->finished());
    EXPECT_EQ(LineCoins(), 0);
    for (GameObject* p : l.panels) EXPECT_FALSE(p->activeSelf());
  }
}

// Two components could each reward the same finish. The level's start line pays, and the manager
// must be left with nothing to pay.
TEST(LevelFlow, ARaceManagerInTheSceneDoesNotPayTheFinishAgain) {
  lrtest::Harness h;
  LevelLines l(h, /*withRaceManager=*/true);
  CVLN::TROVA_RaceManager* race = CVLN::TROVA_RaceManager::instance.get();
  ASSERT_TRUE(race);
  PlayerPrefs::SetInt(PrefKeys::mullevel, 3);
  PlayerPrefs::SetInt(PrefKeys::Currency, 0);
  l.Lap(h);
  l.Lap(h);
  l.start->OnTriggerEnter(*l.hi);
  EXPECT_EQ(LineCoins(), 3000);
  // The manager's own finish comes after: its podium reward is the level's, already paid.
  EXPECT_TRUE(race->raceRewards.empty());
  // With its reward list emptied the manager has paid nothing, so the 3000 coins above came from
  // the start line alone.
  EXPECT_EQ(race->rewardPaid(), 0);
}

TEST(LevelFlow, ThePerBusSwitchActivatesTheSelectedBussSetUpOnly) {
  // 0, 3 and 7 are the two ends and a middle of the valid range. -1, 8 and 9 fall outside it and
  // must leave every set-up as it was.
  for (int index : {-1, 0, 3, 7, 8, 9}) {
    SCOPED_TRACE(index);
    lrtest::Harness h;
    // Written before the scene loads, since the switch makes its choice as the scene starts.
    PlayerPrefs::SetInt(PrefKeys::SelectedPlayerCarIndex, index);
    GameObject* setups[8] = {};
    h.Load([&](Scene&) {
      for (int i = 0; i < 8; ++i) setups[i] = GameObject::Create("RaceManager" + std::to_string(i + 1));
      // Every set-up starts active, so "changes nothing" shows.
      auto* gm = GameObject::Create("GameManager")->AddComponent<TROVA_MyGameManager>();
      // The component has eight separate fields instead of an array. Pointers to them let one loop
      // fill them in order, so index 0 means RaceManager1.
      Handle<GameObject>* f[] = {&gm->RaceManager1, &gm->RaceManager2, &gm->RaceManager3, &gm->RaceManager4,
                                 &gm->RaceManager5, &gm->RaceManager6, &gm->RaceManager7, &gm->RaceManager8};
      for (int i = 0; i < 8; ++i) *f[i] = setups[i];
    });
    h.Frame();
    // For index 3 only set-up 3 stays active. For 8 the range test is true for each i, so all
    // eight stay active.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(setups[i]->activeSelf(), index < 0 || index > 7 || i == index) << i;
  }
}

TEST(LevelFlow, TheResultsSpeedAndTheMinimapFollowTheSelectedBus) {
  {
  lrtest::Harness h;
  PlayerPrefs::SetInt(PrefKeys::SelectedPlayerCarIndex, 2);
  TROVA_FinishRace* finish = nullptr;
  ui::Text* label = nullptr;
  GameObject* loading = nullptr;
  std::vector<GameObject*> cams;
  h.Load([&](Scene&) {
    ui::Canvas* canvas = ui::CreateCanvas("Canvas");
    loading = GameObject::Create("Loading");
    loading->SetActive(false);
    finish = GameObject::Create("Finish")->AddComponent<TROVA_FinishRace>();
    finish->LOADINGPANEL = loading;
    finish->speedlabel = label = ui::CreateText("Speed", canvas->transform(), {}, "");
    for (int i = 0; i < 7; ++i) {
      GameObject* car = GameObject::Create("Car" + std::to_string(i));
      auto* body = car->AddComponent<RigidBody>();
      // Without gravity the only motion is the speed set below, so falling cannot add to the
      // reading.
      body->useGravity = false;
      finish->Mycar.emplace_back(body);
    }
    auto* minimap = GameObject::Create("Minimap")->AddComponent<TROVA_Mydisplaymanager>();
    for (int i = 0; i < 10; ++i) {
      cams.push_back(GameObject::Create("MiniCam" + std::to_string(i)));
      // All cameras start off, so the one found active at the end was switched on by the minimap.
      cams.back()->SetActive(false);
      minimap->minicams.emplace_back(cams.back());
    }
  });
  h.Frame();
  EXPECT_TRUE(loading->activeSelf());
  // 25 metres a second times 3.6 is 90. The speed goes to entry 2, the selected bus; the other six
  // stand still, so reading the wrong one would show 0.
  finish->Mycar[2]->SetVelocity({0, 0, 25});  // 90 km/h
  h.Frame();
  EXPECT_EQ(finish->speed, 90);
  EXPECT_EQ(label->text, "90KM/H");
  h.Seconds(3.1);
  EXPECT_FALSE(loading->activeSelf());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(cams[static_cast<size_t>(i)]->activeSelf(), i == 2);
  }

  // An index past the ten cameras shows none and says so.
  LogCapture log;
  // The log capture is made before this scene exists, so a message from its very first frame is
  // caught.
  lrtest::Harness other;
  PlayerPrefs::SetInt(PrefKeys::SelectedPlayerCarIndex, 12);
  other.Load([](Scene&) { GameObject::Create("Minimap")->AddComponent<TROVA_Mydisplaymanager>(); });
  other.Frame();
  EXPECT_TRUE(log.Contains("No display"));
}

TEST(LevelScenery, TheMarkersShowTheirPlacesAndTheSceneryMovesAsItShould) {
  lrtest::Harness h(0.02);
  ui::Text* place = nullptr;
  PositionMarker* markers[6] = {};
  GameObject *carpos = nullptr, *mover = nullptr, *flyer = nullptr, *cube = nullptr;
  h.Load([&](Scene&) {
    ui::Canvas* canvas = ui::CreateCanvas("Canvas");
    place = ui::CreateText("Pos", canvas->transform(), {}, "");
    GameObject* g = GameObject::Create("Markers");
    markers[0] = g->AddComponent<firstup>();
    markers[1] = g->AddComponent<firstdown>();
    markers[2] = g->AddComponent<secondup>();
    markers[3] = g->AddComponent<seconddown>();
    markers[4] = g->AddComponent<thirdup>();
    markers[5] = g->AddComponent<thirddown>();
    // All six markers write to one text, so each check reads what the latest crossing left there.
    for (PositionMarker* m : markers) m->postext = place;
    carpos = GameObject::Create("CarPos");
    carpos->tag = "CARPOS";
    carpos->AddComponent<BoxCollider>();
    mover = GameObject::Create("Backwards");
    mover->AddComponent<TROVA_AIBackwards>();
    flyer = GameObject::Create("Fly");
    flyer->AddComponent<TrafficCarfly>();
    cube = GameObject::Create("FinishCube");
    cube->AddComponent<TROVA_FinishCubeRotate>();
  });
  // An "up" marker shows its own place and a "down" marker the place after it: firstup gives 1,
  // firstdown and secondup both give 2, thirddown gives 4.
  const char* expected[] = {"1", "2", "2", "3", "3", "4"};
  for (int i = 0; i < 6; ++i) {
    // The place changes when the car leaves the marker, so it is the exit that is sent, not the
    // entry.
    markers[i]->OnTriggerExit(*carpos->GetComponent<BoxCollider>());
    EXPECT_EQ(place->text, expected[i]);
  }
  h.Seconds(2);
  // Ten units in two seconds is 5 a second, or 0.1 a frame, so the tolerance of 0.2 allows two
  // frames either way.
  EXPECT_NEAR(mover->transform()->position().z, -10, 0.2f);
  EXPECT_NEAR(flyer->transform()->position().x, 10, 0.2f);
  EXPECT_NEAR(flyer->transform()->position().y, 10, 0.2f);
  EXPECT_GT(cube->transform()->rotation().eulerAngles().y, 20.0f);
}

TEST(LevelScenery, TriggersSoundTheHornStartTheSmokeAndPlayTheirSound) {
  lrtest::Harness h(0.02);
  GameObject *horn = nullptr, *hi = nullptr, *parti = nullptr, *other = nullptr;
  TROVACarHorn* hornTrigger = nullptr;
  TROVA_Smoketrigger* smokeTrigger = nullptr;
  ParticleSystem* smoke = nullptr;
  Sound* sound = nullptr;
  AudioSource* source = nullptr;
  h.Load([&](Scene&) {
    horn = GameObject::Create("HornSound");
    horn->SetActive(false);
    hornTrigger = GameObject::Create("HornTrigger")->AddComponent<TROVACarHorn>();
    hornTrigger->HORNSOUND = horn;
    GameObject* s = GameObject::Create("Smoke");
    smoke = s->AddComponent<ParticleSystem>();
    smokeTrigger = s->AddComponent<TROVA_Smoketrigger>();
    GameObject* a = GameObject::Create("Speaker");
    source = a->AddComponent<AudioSource>();
    // Off, so that the source can only be playing because the trigger started it.
    source->playOnAwake = false;
    source->clip = AudioClip::Create("Tone", 1, 8000, std::vector<float>(8000, 0.5f));
    sound = a->AddComponent<Sound>();
    auto tagged = [](const char* name, const char* tag) {
      GameObject* g = GameObject::Create(name);
      g->tag = tag;
      g->AddComponent<BoxCollider>();
      return g;
    };
    hi = tagged("Bus", "Hi");
    parti = tagged("Sparks", "parti");
    other = tagged("Cone", "Untagged");
  });
  h.Frame();
  EXPECT_FALSE(smoke->isPlaying()) << "stopped before the first frame";
  // Each trigger first gets a tag it must ignore. The smoke is given the bus's "Hi", which sounds
  // the horn but must not start the smoke.
  hornTrigger->OnTriggerEnter(*other->GetComponent<BoxCollider>());
  smokeTrigger->OnTriggerEnter(*hi->GetComponent<BoxCollider>());
  EXPECT_FALSE(horn->activeSelf());
  EXPECT_FALSE(smoke->isPlaying());
  hornTrigger->OnTriggerEnter(*hi->GetComponent<BoxCollider>());
  smokeTrigger->OnTriggerEnter(*parti->GetComponent<BoxCollider>());
  EXPECT_TRUE(horn->activeSelf());
  EXPECT_TRUE(smoke->isPlaying());
  EXPECT_FALSE(source->isPlaying());
  sound->OnTriggerEnter(*other->GetComponent<BoxCollider>());  // anything
  EXPECT_TRUE(source->isPlaying());
}

TEST(LevelScenery, TheFollowCameraTakesThePlayerAndKeepsOverTheMiddle) {
  lrtest::Harness h(0.02);
  GameObject *cam = nullptr, *player = nullptr, *wheel = nullptr;
  h.Load([&](Scene&) {
    player = GameObject::Create("Bus");
    player->tag = "Player";
    // Placed away from the middle on x, so a camera that copied the player's x would end near 12
    // instead of 0. The camera is never handed the player.
    player->transform()->SetPosition({12, 3, 40});
    cam = GameObject::Create("Camera");
    cam->AddComponent<TROVA_mycamerafollow>()->smoothTime = 0.2f;
    wheel = GameObject::Create("Wheel");
    // Vector3::Angle gives the smaller angle between two directions, so a turn of 300 degrees is
    // read as 60 in the last check. Its tolerance of 1 is less than one frame's 2 degrees, so a
    // single missed frame would show.
    wheel->AddComponent<TROVA_Sound>()->rotatespeed = 2;
  });
  // Three seconds is fifteen times the smoothing time, enough for the camera to settle within 0.05
  // of its goal.
  h.Seconds(3);
  const Vector3 at = cam->transform()->position();
  EXPECT_NEAR(at.x, 0, 0.05f) << "x stays at the middle, not the player's";
  EXPECT_NEAR(at.y, 3, 0.05f);
  EXPECT_NEAR(at.z, 40, 0.05f);
  // Two degrees a frame about world X: 150 frames, 300 degrees.
  EXPECT_NEAR(Vector3::Angle(wheel->transform()->forward(), Vector3::forward()), 60, 1);
}

TEST(LevelScenery, SparksFlyOnACrashIntoTrafficInTheTrafficModesOnly) {
  struct Case {
    int mode;
    const char* tag;
    bool sparks;
  };
  // Both conditions have to hold. Mode 3 has the right tag and still gives no sparks, and the last
  // row hits something not tagged Traffic.
  const Case cases[] = {{0, "Traffic", true}, {2, "Traffic", true}, {3, "Traffic", false}, {1, "Player", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.tag);
    lrtest::Harness h;
    PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, c.mode);
    TROVA_particlesscrpt* crash = nullptr;
    GameObject* other = nullptr;
    h.Load([&](Scene&) {
      GameObject* g = GameObject::Create("Bus");
      crash = g->AddComponent<TROVA_particlesscrpt>();
      GameObject* p = GameObject::Create("Sparks", g->transform());
      crash->parti = p->AddComponent<ParticleSystem>();
      crash->parti->playOnAwake = false;
      other = GameObject::Create("Car");
      other->tag = c.tag;
    });
    h.Frame();
    // Stopped just before the hit, so if the sparks are playing afterwards the collision started
    // them.
    crash->parti->Stop();
    // The collision is built by hand with only the other object filled in, whose tag is what the
    // cases vary.
    Collision hit;
    hit.gameObject = other;
    crash->OnCollisionEnter(hit);
    EXPECT_EQ(crash->parti->isPlaying(), c.sparks);
  }
}
