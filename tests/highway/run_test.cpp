// Whole highway runs in the real day scene (bus, road, traffic, interface), and the scoring rules
// on a small rig: how each mode ends, what a continue costs, what the results pay, near misses.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/run_report.h"
#include "engine/ui/build.h"
#include "engine/ui/slider.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/gameplay_handler.h"
#include "highway/player_handler.h"
#include "highway/results/animations.h"
#include "highway/results/dynamic_score_displayer.h"
#include "highway/results/game_over_panel.h"
#include "player_data/pref_keys.h"
#include "tests/highway/highway_fixture.h"
#include "tests/support/harness.h"
#include "vehicle/ui/dashboard_display.h"

using namespace engine;
using Mode = TROVA_ZR_GamePlayHandler::Mode;
using ui::RectTransform;

namespace {

// Holds the player's bus at a set speed along +z (m/s), whatever the driver does.
class Cruise final : public Component {
 public:
  float metresPerSecond = 0;
  void Update() override {
    if (auto* body = GetComponent<RigidBody>(); body && !body->isKinematic) {
      Vector3 v = body->velocity();
      v.z = metresPerSecond;
      body->SetVelocity(v);
    }
  }
};

std::string ReportText(const char* name) {
  const nlohmann::json texts = RunReport::Build()["texts"];
  return texts.contains(name) ? texts[name].get<std::string>() : std::string("<none>");
}

class HighwayRun : public ::testing::Test {
 protected:
  void SetUp() override { content::RegisterScenes(); }

  // The day highway with mode `modeIndex` stored and `coins` in the purse; returns once the bus is
  // in the player's hands.
  TROVA_ZR_PlayerHandler* Start(int modeIndex, int coins = 1000) {
    PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, modeIndex);
    PlayerPrefs::SetInt(PrefKeys::Currency, coins);
    h.engine.LoadNow(*SceneManager::Find(2));
    h.Seconds(4.2);
    TROVA_ZR_PlayerHandler* p = TROVA_ZR_PlayerHandler::Instance();
    EXPECT_TRUE(p && p->gameStarted());
    return p;
  }
  TROVA_ZR_GamePlayHandler* run() { return TROVA_ZR_GamePlayHandler::Instance(); }
  // A counted hit by a traffic car, then past the 0.3 s gate that keeps one crash from counting
  // twice.
  void Hit(TROVA_ZR_PlayerHandler* p) {
    GameObject* car = GameObject::FindWithTag("Traffic");
    ASSERT_TRUE(car);
    Collision c;
    c.gameObject = car;
    c.transform = car->transform();
    c.relativeVelocity = {0, 0, -4};
    p->OnCollisionEnter(c);
    h.Seconds(0.35);
  }
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    for (double t = 0; t < maxSeconds; t += 0.02) {
      if (done()) return true;
      h.Frame();
    }
    return done();
  }
  int Coins() { return PlayerPrefs::GetInt(PrefKeys::Currency); }

  lrtest::Harness h;
};

TEST_F(HighwayRun, TimeAttackEndsAtItsClockAndPaysExactlyWhatTheResultsShow) {
  TROVA_ZR_PlayerHandler* p = Start(2, 1000);
  ASSERT_TRUE(p);
  // A run's worth of figures, so every line of the results pays something.
  p->distance = 2.5f;
  p->nearMisses = 12;
  p->highSpeedTotal = 30.5f;
  p->opposideDirectionTotal = 7.2f;
  p->timeLeft = 1;
  int died = 0;
  TROVA_ZR_PlayerHandler::OnPlayerDied.Add(p, [&](TROVA_ZR_PlayerHandler*) { ++died; });
  ASSERT_TRUE(RunUntil([&] { return p->gameOver; }, 2));
  EXPECT_STREQ(p->endReason(), "clock");
  EXPECT_EQ(RunReport::Build()["endReason"], "clock");
  h.Seconds(2);  // both the run controller and the results wait 1 s of real time
  // The shipped multipliers: 2.5 km x 40, 12 x 2, 30.5 s x 4, 7.2 s x 6, and the 2 km bonus of 40.
  EXPECT_EQ(ReportText("totalDistanceMoney"), "100");
  EXPECT_EQ(ReportText("totalNearMissMoney"), "24");
  EXPECT_EQ(ReportText("totalOverspeedMoney"), "122");
  EXPECT_EQ(ReportText("totalOppositeDirectionMoney"), "43");
  EXPECT_EQ(ReportText("distanceScore"), "40");
  EXPECT_EQ(ReportText("totalMoney"), "329");
  EXPECT_EQ(Coins() - 1000, 329);
  const nlohmann::json r = RunReport::Build();
  EXPECT_EQ(r["coinsAfter"].get<int>() - r["coinsBefore"].get<int>(), 329);
  EXPECT_EQ(died, 1);
  // The clock does not end it twice, and nothing pays twice however long the results stay up.
  h.Seconds(3);
  EXPECT_EQ(died, 1);
  EXPECT_EQ(Coins() - 1000, 329);
}

TEST_F(HighwayRun, APurseNearTheTopFillsUpInsteadOfWrapping) {
  TROVA_ZR_PlayerHandler* p = Start(2, std::numeric_limits<int32_t>::max() - 100);
  ASSERT_TRUE(p);
  p->distance = 3e37f;  // times 40 is past any float: the line pays the most a balance holds
  p->nearMisses = 12;
  p->timeLeft = 1;
  ASSERT_TRUE(RunUntil([&] { return p->gameOver; }, 2));
  h.Seconds(2);
  EXPECT_EQ(ReportText("totalDistanceMoney"), "2147483647");
  EXPECT_EQ(ReportText("totalMoney"), "2147483647");
  EXPECT_EQ(Coins(), std::numeric_limits<int32_t>::max());
}

TEST_F(HighwayRun, TheBestScoreOfAModeIsTheHighestRun) {
  for (const auto& [score, best] : std::vector<std::pair<float, int>>{{900.2f, 900}, {300, 900}, {1200, 1200}}) {
    TROVA_ZR_PlayerHandler* p = Start(2);
    ASSERT_TRUE(p);
    p->score = score;
    p->timeLeft = 0.01f;  // ends in the next frame, before the score grows past a whole point
    h.Seconds(1.5);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::BestScore(2)), best) << "after a run of " << score;
  }
}

TEST_F(HighwayRun, ThreeHitsOpenAContinueOfferThatCostsMoreEachTimeAndEndsTheRunUnpaid) {
  TROVA_ZR_PlayerHandler* p = Start(0, 1000);
  ASSERT_TRUE(p);
  Hit(p);
  Hit(p);
  EXPECT_FALSE(p->offerOpen());
  Hit(p);
  ASSERT_TRUE(p->offerOpen());
  ASSERT_TRUE(run()->RevivePanel->activeSelf());
  EXPECT_EQ(run()->ReviveMoneytext->text, "Continue Playing for 200 Coins");
  // While the offer is open, more hits change nothing.
  Hit(p);
  EXPECT_EQ(p->crashes, 3);
  // The continue button, pressed the way a finger does.
  ASSERT_TRUE(Input::Press(*GameObject::Find("ContinueButton")));
  h.Seconds(1.2);
  EXPECT_EQ(Coins(), 800);
  EXPECT_FALSE(p->offerOpen());
  EXPECT_FALSE(p->gameOver);
  EXPECT_FALSE(run()->RevivePanel->activeSelf());

  // The second offer costs 400; with only 300 coins the button does nothing and the clock runs out.
  PlayerPrefs::SetInt(PrefKeys::Currency, 300);
  h.Seconds(2.5);  // the bus blinks back on the road
  for (int i = 0; i < 3; ++i) Hit(p);
  ASSERT_TRUE(p->offerOpen());
  EXPECT_EQ(run()->ReviveMoneytext->text, "Continue Playing for 400 Coins");
  run()->Revive();
  EXPECT_EQ(Coins(), 300);
  ASSERT_TRUE(RunUntil([&] { return p->gameOver; }, 5));
  EXPECT_STREQ(p->endReason(), "crashes");
  EXPECT_EQ(p->crashes, 6);
  // After the run, a hit is not a crash and earns nothing.
  const int money = p->money;
  Hit(p);
  EXPECT_EQ(p->crashes, 6);
  EXPECT_EQ(p->money, money);
}

TEST_F(HighwayRun, APaidContinueClosesTheOfferAtOnceSoTheNextHitCountsAndASecondPressBuysNothing) {
  TROVA_ZR_PlayerHandler* p = Start(0, 1000);
  ASSERT_TRUE(p);
  for (int i = 0; i < 3; ++i) Hit(p);
  ASSERT_TRUE(p->offerOpen());
  h.Seconds(0.1);  // the countdown sleeps on its first second
  // Two presses in one frame, as a double tap gives: one continue, paid once.
  run()->Revive();
  run()->Revive();
  EXPECT_EQ(Coins(), 800);
  EXPECT_EQ(run()->ReviveCountforCoindeduction, 1);
  EXPECT_FALSE(p->offerOpen());
  EXPECT_FALSE(p->revive);
  // While the bus blinks back on the road, well before the countdown would next have woken, a hit
  // counts again.
  h.Seconds(0.1);
  Hit(p);
  EXPECT_EQ(p->crashes, 4);
  EXPECT_EQ(p->count, 1);
  // The stopped countdown never comes back to end the run.
  h.Seconds(5);
  EXPECT_FALSE(p->gameOver);
  EXPECT_FALSE(run()->RevivePanel->activeSelf());
  // The next offer works as the first, at the next price.
  for (int i = 0; i < 2; ++i) Hit(p);
  ASSERT_TRUE(p->offerOpen());
  EXPECT_EQ(run()->ReviveMoneytext->text, "Continue Playing for 400 Coins");
  EXPECT_EQ(run()->reviveseconds->text, "4");
}

TEST_F(HighwayRun, TheTimeAttackClockRunningOutDuringTheOfferEndsTheRunByTheClock) {
  TROVA_ZR_PlayerHandler* p = Start(2, 1000);
  ASSERT_TRUE(p);
  for (int i = 0; i < 3; ++i) Hit(p);
  ASSERT_TRUE(p->offerOpen());
  p->timeLeft = 1.5f;  // runs out while the offer counts down
  ASSERT_TRUE(RunUntil([&] { return p->gameOver; }, 3));
  EXPECT_STREQ(p->endReason(), "clock");
  EXPECT_FALSE(p->offerOpen());
  EXPECT_FALSE(run()->RevivePanel->activeSelf());
  // The offer's countdown would have ended it again for "crashes" by now.
  h.Seconds(5);
  EXPECT_STREQ(p->endReason(), "clock");
  EXPECT_EQ(RunReport::Build()["endReason"], "clock");
  // Nothing can be bought once the run is over.
  const int coins = Coins();
  run()->Revive();
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(run()->ReviveCountforCoindeduction, 0);
}

TEST_F(HighwayRun, TheBombGoesOffTenSecondsBelow80OnlyOnceArmed) {
  // Never above 80 km/h: never armed, never ends.
  TROVA_ZR_PlayerHandler* p = Start(3);
  ASSERT_TRUE(p);
  auto* cruise = p->gameObject()->AddComponent<Cruise>();
  cruise->metresPerSecond = 50 / 3.6f;
  h.Seconds(15);
  EXPECT_FALSE(p->bombTriggered);
  EXPECT_FALSE(p->gameOver);

  p = Start(3);
  ASSERT_TRUE(p);
  cruise = p->gameObject()->AddComponent<Cruise>();
  cruise->metresPerSecond = 100 / 3.6f;
  h.Seconds(2);
  ASSERT_TRUE(p->bombTriggered);
  EXPECT_FLOAT_EQ(p->bombHealth, 100);
  cruise->metresPerSecond = 50 / 3.6f;
  h.Seconds(9);
  EXPECT_FALSE(p->gameOver);
  ASSERT_TRUE(RunUntil([&] { return p->gameOver; }, 1.5));
  EXPECT_STREQ(p->endReason(), "bomb");
  EXPECT_TRUE(GameObject::Find("Explosion(Clone)"));
}

TEST_F(HighwayRun, FreeDrivingNeverEndsByCrashing) {
  TROVA_ZR_PlayerHandler* p = Start(4);
  ASSERT_TRUE(p);
  for (int i = 0; i < 7; ++i) Hit(p);
  EXPECT_EQ(p->crashes, 7);
  EXPECT_FALSE(p->offerOpen());
  h.Seconds(5);
  EXPECT_FALSE(p->gameOver);
  // The controller runs the stored index 4 as one-way.
  EXPECT_EQ(run()->mode, Mode::OneWay);
}

TEST_F(HighwayRun, ThePauseMenuStopsTimeAndBanksTrafficCoinsOnce) {
  TROVA_ZR_PlayerHandler* p = Start(0, 1000);
  ASSERT_TRUE(p);
  Hit(p);
  Hit(p);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Money), 10);
  ASSERT_TRUE(Input::Press(*GameObject::Find("PauseButton")));
  h.Frame();
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(GameObject::Find("PausedMenu"));
  const float km = p->distance;
  h.Seconds(0.5);  // game time stands still, so frames of real time
  for (int i = 0; i < 30; ++i) h.Frame();
  EXPECT_EQ(p->distance, km);
  ASSERT_TRUE(Input::Press(*GameObject::Find("Main MenuButton")));
  h.Frames(3);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  EXPECT_EQ(Coins(), 1010);
  EXPECT_EQ(Time::timeScale(), 1);
  // A second visit by the same button pays nothing more.
  Start(0, Coins());
  run()->PausedMenu();
  h.Frame();
  ASSERT_TRUE(Input::Press(*GameObject::Find("Main MenuButton")));
  h.Frames(3);
  EXPECT_EQ(Coins(), 1010);
}

// One head-up display shows the run: the dashboard's, whose texts follow the player's run and
// which adds the clock in time attack and the bomb's charge in bomb runs. On a desktop Escape or P
// pause and resume as the pause button does.
TEST_F(HighwayRun, TheDashboardShowsTheRunsFiguresAndEscapeOrPPauses) {
  const struct {
    int mode;
    bool clock, bomb;
  } rows[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, false, true}};
  for (const auto& r : rows) {
    TROVA_ZR_PlayerHandler* p = Start(r.mode);
    ASSERT_TRUE(p) << "mode " << r.mode;
    const auto displays = FindObjectsOfType<TROVA_GVM_UIDashboardDisplay>();
    ASSERT_EQ(displays.size(), 1u) << "mode " << r.mode;
    TROVA_GVM_UIDashboardDisplay& hud = *displays[0];
    EXPECT_EQ(hud.player.get(), p);
    int bombPanels = 0, clocks = 0;
    for (auto* t : FindObjectsOfType<Transform>(true)) {
      bombPanels += t->gameObject()->name == "BombPanel";
      clocks += t->gameObject()->name == "TimeLeft";
    }
    EXPECT_EQ(bombPanels, 1) << "mode " << r.mode;
    EXPECT_EQ(clocks, 1) << "mode " << r.mode;
    p->score = 777;
    p->distance = 1.5f;
    h.Seconds(0.1);
    ASSERT_TRUE(hud.score && hud.distance && hud.speed && hud.timeLeft);
    EXPECT_EQ(hud.score->text, "777") << "mode " << r.mode;
    EXPECT_EQ(hud.distance->text, "1.50") << "mode " << r.mode;
    EXPECT_EQ(hud.speed->text, ToString(p->speed, "F0")) << "mode " << r.mode;
    EXPECT_EQ(hud.timeAttackImage->activeSelf(), r.clock) << "mode " << r.mode;
    EXPECT_EQ(hud.bombSlider->gameObject()->activeSelf(), r.bomb) << "mode " << r.mode;
  }
  for (KeyCode key : {KeyCode::Escape, KeyCode::P}) {
    for (bool pause : {true, false}) {
      h.input().SetKey(key, true);
      h.Frame();
      h.input().SetKey(key, false);
      h.Frame();
      EXPECT_EQ(run()->paused, pause);
      EXPECT_EQ(Time::timeScale(), pause ? 0 : 1);
    }
  }
}

// ---- the scoring rules on a small rig: a box bus beside which a traffic box appears ----

class NearMisses : public ::testing::Test {
 protected:
  void SetUp() override {
    content::RegisterScenes();
    h.Load([this](Scene&) {
      GameObject::Create("Dashboard")->AddComponent<TROVA_GVM_UIDashboardDisplay>();
      run = GameObject::Create("GamePlayHandler")->AddComponent<htest::StandInRun>();  // the rig's bus stands in
      run->gameStarted = true;
      ui::Canvas* canvas = ui::CreateCanvas("HUD");
      RectTransform* at = ui::CreateElement("NearMissPopups", canvas->transform(), ui::Placement::Anchored({0.5f, 0.5f}, {0, 0}, {200, 50}));
      shower = at->gameObject()->AddComponent<TROVA_ZR_DynamicScoreDisplayer>();
      shower->scoreText = ui::CreateText("ScoreText", at->transform(), ui::Placement::Stretch(), "+0");
      GameObject* bus = GameObject::Create("Bus");
      bus->SetLayer(LayerMask::NameToLayer("Player"));
      auto* body = bus->AddComponent<RigidBody>();
      body->isKinematic = true;
      bus->AddComponent<BoxCollider>()->size = {2.5f, 3, 12};
      player = bus->AddComponent<TROVA_ZR_PlayerHandler>();
      for (float side : {-1.0f, 1.0f}) {
        GameObject* car = GameObject::Create(side < 0 ? "CarLeft" : "CarRight");
        car->SetLayer(LayerMask::NameToLayer("Traffic"));
        car->transform()->SetPosition({side * 2.6f, 0, 0});  // 1.7 m from the bus's middle
        car->AddComponent<BoxCollider>()->size = {1.8f, 3, 4.4f};
        car->SetActive(false);
        (side < 0 ? left : right) = car;
      }
    });
    h.Frame();
    TROVA_ZR_PlayerHandler::OnNearMiss.Add(player, [this](TROVA_ZR_PlayerHandler*, int score, TROVA_ZR_DynamicScoreDisplayer::Side side) {
      scores.push_back(score);
      sides.push_back(side);
    });
  }
  // A car alongside for a step, then gone.
  void PassBy(GameObject* car) {
    car->SetActive(true);
    h.Frame();
    car->SetActive(false);
    h.Frame();
  }
  lrtest::Harness h;
  TROVA_ZR_GamePlayHandler* run = nullptr;
  TROVA_ZR_DynamicScoreDisplayer* shower = nullptr;
  TROVA_ZR_PlayerHandler* player = nullptr;
  GameObject *left = nullptr, *right = nullptr;
  std::vector<int> scores;
  std::vector<TROVA_ZR_DynamicScoreDisplayer::Side> sides;
};

TEST_F(NearMisses, CombosRiseByTwoThirdsOfAHundredUpTo2000) {
  player->speed = 90;
  for (int i = 0; i < 32; ++i) PassBy(i % 2 ? left : right);
  ASSERT_EQ(scores.size(), 32u);
  const std::pair<int, int> table[] = {{1, 100}, {2, 133}, {3, 200}, {4, 266}, {15, 1000}, {29, 1933}, {30, 2000}, {32, 2000}};
  for (const auto& [combo, bonus] : table) EXPECT_EQ(scores[static_cast<size_t>(combo - 1)], bonus) << "combo " << combo;
  EXPECT_EQ(player->nearMisses, 32);
  EXPECT_EQ(sides[0], TROVA_ZR_DynamicScoreDisplayer::Side::Right);
  EXPECT_EQ(sides[1], TROVA_ZR_DynamicScoreDisplayer::Side::Left);
}

TEST_F(NearMisses, PopUpsShowTheBonusOnTheirSideAndReuseTenTexts) {
  player->speed = 90;
  PassBy(right);
  ASSERT_EQ(shower->scoreTexts.size(), 10u);
  ui::Text* first = shower->scoreTexts[1];
  EXPECT_EQ(first->text, "+100");
  EXPECT_NEAR(first->transform()->position().x - shower->defPos.x, 75, 0.01f);
  PassBy(left);
  ui::Text* second = shower->scoreTexts[2];
  EXPECT_EQ(second->text, "+133");
  EXPECT_NEAR(second->transform()->position().x - shower->defPos.x, -75, 0.01f);
  EXPECT_GT(second->color.a, 0.99f);
  for (int i = 0; i < 9; ++i) PassBy(right);
  EXPECT_EQ(shower->index, 1);  // the eleventh takes the first one's text again
}

TEST_F(NearMisses, NoNearMissAtExactlyTheScoringSpeed) {
  player->speed = 40;  // the properties' minimum speed for scoring
  PassBy(right);
  EXPECT_TRUE(scores.empty());
  player->speed = 40.01f;
  PassBy(right);
  EXPECT_EQ(scores.size(), 1u);
}

// ---- the results panel with the properties' multipliers set by the test ----

TEST(Results, PanelWritesEachLineCountsItUpAndCreditsItsSum) {
  lrtest::Harness h;
  content::RegisterScenes();
  auto props = std::make_shared<TROVA_ZR_LaneRunnerProperties>(*TROVA_ZR_LaneRunnerProperties::Instance());
  props->_totalDistanceMoneyMP = 10;
  props->_totalNearMissMoneyMP = 20;
  props->_totalOverspeedMoneyMP = 5;
  props->_totalOppositeDirectionMP = 5;
  Resources::Register<TROVA_ZR_LaneRunnerProperties>(std::string(TROVA_ZR_LaneRunnerProperties::kResourcePath), props);
  TROVA_ZR_GameOverPanel* panel = nullptr;
  TROVA_ZR_PlayerHandler* player = nullptr;
  TROVA_ZR_GamePlayHandler* run = nullptr;
  h.Load([&](Scene&) {
    GameObject::Create("Dashboard")->AddComponent<TROVA_GVM_UIDashboardDisplay>();
    run = GameObject::Create("GamePlayHandler")->AddComponent<htest::StandInRun>();
    ui::Canvas* canvas = ui::CreateCanvas("Results");
    panel = canvas->gameObject()->AddComponent<TROVA_ZR_GameOverPanel>();
    RectTransform* body = ui::CreateElement("Body", canvas->transform(), ui::Placement::Stretch());
    panel->content = body->gameObject();
    auto text = [&](const char* name, bool counts, float y) {
      RectTransform* row = ui::CreateElement(std::string(name) + "Row", body->transform(), ui::Placement::Anchored({0.5f, 0.5f}, {0, y}, {300, 30}));
      row->gameObject()->AddComponent<TROVA_ZR_ButtonSlideAnimation>();
      ui::Text* t = ui::CreateText(name, row->transform(), ui::Placement::Stretch(), "0");
      if (counts) t->gameObject()->AddComponent<TROVA_ZR_CountAnimation>();
      return t;
    };
    panel->totalScore = text("totalScore", true, 200);
    panel->totalDistance = text("totalDistance", false, 160);
    panel->totalNearMiss = text("totalNearMiss", true, 120);
    panel->totalOverspeed = text("totalOverspeed", false, 80);
    panel->totalOppositeDirection = text("totalOppositeDirection", false, 40);
    panel->totalDistanceMoney = text("totalDistanceMoney", true, 0);
    panel->totalNearMissMoney = text("totalNearMissMoney", true, -40);
    panel->totalOverspeedMoney = text("totalOverspeedMoney", true, -80);
    panel->totalOppositeDirectionMoney = text("totalOppositeDirectionMoney", true, -120);
    panel->totalMoney = text("totalMoney", true, -160);
    body->gameObject()->SetActive(false);
    GameObject* bus = GameObject::Create("Bus");
    player = bus->AddComponent<TROVA_ZR_PlayerHandler>();
  });
  PlayerPrefs::SetInt(PrefKeys::Currency, 0);
  run->distanceScorePlus = 40;
  player->score = 1234.9f;
  player->distance = 2.5f;
  player->nearMisses = 12;
  player->highSpeedTotal = 30.5f;
  player->opposideDirectionTotal = 0;
  player->OnGameOver(0);
  h.Seconds(1.1);
  ASSERT_TRUE(panel->content->activeSelf());
  EXPECT_EQ(ReportText("totalScore"), "1234");  // floored
  EXPECT_EQ(ReportText("totalDistance"), "2.50");
  EXPECT_EQ(ReportText("totalOverspeed"), "30.5");
  EXPECT_EQ(ReportText("totalDistanceMoney"), "25");
  EXPECT_EQ(ReportText("totalNearMissMoney"), "240");
  EXPECT_EQ(ReportText("totalOverspeedMoney"), "152");
  EXPECT_EQ(ReportText("totalMoney"), "457");
  // The panel pays its four lines once; the run controller pays the distance bonus.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 417);
  // Counting runs on real time at 1000 a second, one label after another.
  EXPECT_EQ(panel->totalMoney->text, "0");
  h.Seconds(4);
  EXPECT_EQ(panel->totalScore->text, "1234");
  EXPECT_EQ(panel->totalNearMissMoney->text, "240");
  EXPECT_EQ(panel->totalMoney->text, "457");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 417);
}

TEST(Results, ACountedNumberWithDecimalsEndsAsAWholeNumber) {
  lrtest::Harness h;
  content::RegisterScenes();
  TROVA_ZR_CountAnimation* count = nullptr;
  h.Load([&](Scene&) {
    ui::Canvas* canvas = ui::CreateCanvas("C");
    ui::Text* t = ui::CreateText("Figure", canvas->transform(), ui::Placement::Stretch(), "1.25");
    count = t->gameObject()->AddComponent<TROVA_ZR_CountAnimation>();
  });
  h.Frame();
  count->GetNumberhere();
  EXPECT_EQ(count->text->text, "0");
  count->CountNum();
  h.Seconds(0.5);
  EXPECT_EQ(count->text->text, "1");
  EXPECT_TRUE(count->endedAnimation);
}

}  // namespace
