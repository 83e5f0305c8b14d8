// The daily-reward calendar and its handler: which day pays when, the countdown, the panel, and
// what a claim does to the balance and the save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "career/my_rewards.h"
#include "career/reward_calendar.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/wall_clock.h"
#include "engine/ui/build.h"
#include "player_data/player_prefs_x.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

constexpr int64_t kDay = kSecondsPerDay;
constexpr int64_t kHour = 3600;
// 2026-03-02 12:00 UTC: a Monday noon, far from any day boundary.
constexpr int64_t kNoon = 20514 * kDay + 12 * kHour;

// A menu with the calendar and its handler, wired as the game's menu wires them, on a clock the
// test moves. Every Menu is a new engine with an empty save.
struct Menu {
  explicit Menu(int32_t utcOffset = 0) {
    clock->utcOffsetSeconds = utcOffset;
    WallClock::Install(clock);
    PlayerPrefs::SetInt(PrefKeys::Currency, 1000);
  }
  // The game started (again) at `utc`: a fresh scene reads the stored record.
  void Start(int64_t utc) {
    clock->utcSeconds = utc;
    h.Load([this](Scene&) {
      ui::Canvas* canvas = ui::CreateCanvas("Menu");
      const DailyRewardsPanel panel = BuildDailyRewardsPanel(canvas->transform());
      rewards = panel.calendar->gameObject()->AddComponent<MyRewards>();
      rewards->rewardtext = panel.rewardText;
      rewards->calendar = panel.calendar;
      panel.calendar->onClaimPrize.AddListener(rewards, [r = rewards](int day) { r->OnClaimPrizeDailyRewards(day); });
      calendar = panel.calendar;
    });
    h.Frame();
  }
  int coins() const { return PlayerPrefs::GetInt(PrefKeys::Currency); }
  std::string Text(const char* path) const {
    GameObject* g = GameObject::Find(path);
    auto* t = g ? g->GetComponent<ui::Text>() : nullptr;
    return t ? t->text : "<none>";
  }

  lrtest::Harness h;
  std::shared_ptr<FixedWallClock> clock = std::make_shared<FixedWallClock>(kNoon);
  DailyRewards* calendar = nullptr;
  MyRewards* rewards = nullptr;
};

struct Claim {
  int64_t at;       // seconds after the first claim's time (negative: the clock set back)
  int paysDay;      // 0: the claim is refused
  int balance;      // coins after it
};
struct Case {
  const char* name;
  int32_t utcOffset;
  std::vector<Claim> claims;
};

}  // namespace

TEST(Calendar, WhichDayPaysAndWhenAcrossRestarts) {
  const Case cases[] = {
      {"the first claim pays day 1", 0, {{0, 1, 1100}}},
      {"the next calendar day pays day 2", 0, {{0, 1, 1100}, {kDay, 2, 1300}}},
      {"a claim just after midnight counts as the next day",
       0, {{11 * kHour + 59 * 60, 1, 1100}, {12 * kHour + 60, 2, 1300}}},
      {"a missed day starts again at day 1", 0, {{0, 1, 1100}, {kDay, 2, 1300}, {3 * kDay, 1, 1400}}},
      {"two claims in one day pay once", 0, {{0, 1, 1100}, {60, 0, 1100}, {11 * kHour, 0, 1100}}},
      {"a clock set back pays nothing, and forward again pays the next day once",
       0, {{0, 1, 1100}, {-kDay, 0, 1100}, {-30 * kDay, 0, 1100}, {-60, 0, 1100}, {kDay, 2, 1300}, {kDay + 60, 0, 1300}}},
      {"after day 7 the week starts again",
       0, {{0, 1, 1100}, {kDay, 2, 1300}, {2 * kDay, 3, 1600}, {3 * kDay, 4, 2000}, {4 * kDay, 5, 2500}, {5 * kDay, 6, 3250},
           {6 * kDay, 7, 4250}, {7 * kDay, 1, 4350}}},
      {"days are the player's own: local midnight two hours east of Greenwich",
       2 * 3600, {{9 * kHour + 30 * 60, 1, 1100}, {10 * kHour + 30 * 60, 2, 1300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu m(c.utcOffset);
    for (const Claim& step : c.claims) {
      SCOPED_TRACE("claim at +" + std::to_string(step.at) + " s");
      m.Start(kNoon + step.at);
      const bool paid = m.calendar->Claim();
      EXPECT_EQ(paid, step.paysDay != 0);
      EXPECT_EQ(m.coins(), step.balance);
      if (paid) {
        EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::DailyRewardsLastDay), step.paysDay);
        EXPECT_EQ(TROVA_PlayerPrefsX::GetLong(PrefKeys::DailyRewardsLastClaim), kNoon + step.at);
      }
    }
  }
}

TEST(Calendar, TheRulesAsPlainFunctions) {
  const RewardRecord none;
  const RewardRecord day3{true, kNoon, 3};
  struct Row {
    const char* name;
    RewardRecord record;
    int64_t now;
    int32_t offset;
    RewardDue want;
  };
  const Row rows[] = {
      {"never claimed", none, kNoon, 0, {true, 1, 0}},
      {"same day: day 4 tomorrow, at midnight", day3, kNoon + 2 * kHour, 0, {false, 4, 10 * kHour}},
      {"the next day", day3, kNoon + kDay, 0, {true, 4, 0}},
      {"two days on", day3, kNoon + 2 * kDay, 0, {true, 1, 0}},
      {"the clock an hour before the claim", day3, kNoon - kHour, 0, {false, 4, 12 * kHour + kHour}},
      {"a year back", day3, kNoon - 365 * kDay, 0, {false, 4, 366 * kDay - 12 * kHour}},
      {"a day stored outside the calendar starts again", {true, kNoon, 99}, kNoon + kDay, 0, {true, 1, 0}},
      {"a day stored as 0 starts again", {true, kNoon, 0}, kNoon + kDay, 0, {true, 1, 0}},
      {"ten hours west: midnight comes later", day3, kNoon + 2 * kHour, -10 * 3600, {false, 4, 20 * kHour}},
      {"before 1970 (a clock gone very wrong)", {true, -kDay / 2, 2}, -kDay / 2 + kDay, 0, {true, 3, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const RewardDue got = DueAt(r.record, r.now, r.offset, 7);
    EXPECT_EQ(got.available, r.want.available);
    EXPECT_EQ(got.day, r.want.day);
    EXPECT_EQ(got.secondsToNext, r.want.secondsToNext);
  }
  EXPECT_EQ(LocalDay(-1, 0), -1);
  EXPECT_EQ(LocalDay(0, 0), 0);
  EXPECT_EQ(FormatCountdown(10 * kHour + 5 * 60 + 9), "10:05:09");
  EXPECT_EQ(FormatCountdown(30 * kHour), "30:00:00");
}

TEST(Calendar, AFiveHundredDayPaysExactlyFiveHundredAndSaysSo) {
  Menu m;
  // Days 1 to 4 already claimed, the last one yesterday.
  TROVA_PlayerPrefsX::SetLong(PrefKeys::DailyRewardsLastClaim, kNoon - kDay);
  PlayerPrefs::SetInt(PrefKeys::DailyRewardsLastDay, 4);
  m.Start(kNoon);
  EXPECT_TRUE(GameObject::Find("DailyRewardsPanel"));  // a prize is due: the panel opened itself
  EXPECT_EQ(m.Text("DailyRewardsPanel/Panel/Day5/Label"), "DAY 5\n500\nTODAY");
  EXPECT_EQ(m.Text("DailyRewardsPanel/Panel/Day4/Label"), "DAY 4\n400\nCLAIMED");
  EXPECT_EQ(m.Text("Countdown"), "Your prize is ready!");

  GameObject* claim = GameObject::Find("ClaimButton");
  ASSERT_TRUE(claim);
  ASSERT_TRUE(Input::Press(*claim));
  m.h.Frame();
  EXPECT_EQ(m.coins(), 1500);
  EXPECT_EQ(m.Text("RewardText"), "You Got 500 Coins");
  EXPECT_EQ(m.Text("DailyRewardsPanel/Panel/Day5/Label"), "DAY 5\n500\nCLAIMED");
  EXPECT_EQ(m.Text("Countdown"), "Next prize in 12:00:00");
  EXPECT_FALSE(claim->GetComponent<ui::Button>()->interactable);
  // The countdown runs with the clock.
  m.clock->utcSeconds += 3 * kHour + 61;
  m.h.Frame();
  EXPECT_EQ(m.Text("Countdown"), "Next prize in 08:58:59");
  // A second press (the button is greyed; a script or a fast double tap) pays nothing.
  Input::Press(*claim);
  m.h.Frame();
  EXPECT_EQ(m.coins(), 1500);
  // The claim is on disk already: the engine's store says nothing is pending.
  EXPECT_FALSE(PlayerPrefs::store()->hasUnsavedChanges());
}

TEST(Calendar, TheStoredDebugTimeMovesTheDate) {
  Menu m;
  m.Start(kNoon);
  ASSERT_TRUE(m.calendar->Claim());
  // As `--pref DailyRewardsDebugTime=86400` does before the first scene.
  PlayerPrefs::SetInt(PrefKeys::DailyRewardsDebugTime, static_cast<int32_t>(kDay));
  m.Start(kNoon + 60);
  EXPECT_EQ(m.calendar->Now(), kNoon + 60 + kDay);
  EXPECT_TRUE(m.calendar->Claim());
  EXPECT_EQ(m.coins(), 1300);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::DailyRewardsLastDay), 2);
}

TEST(Calendar, NothingDueKeepsThePanelShutUntilAsked) {
  Menu m;
  m.Start(kNoon);
  ASSERT_TRUE(m.calendar->Claim());
  m.calendar->ClosePanel();
  m.Start(kNoon + kHour);
  EXPECT_FALSE(GameObject::Find("DailyRewardsPanel"));
  m.calendar->OpenPanel();
  EXPECT_TRUE(GameObject::Find("DailyRewardsPanel"));
  EXPECT_EQ(m.Text("Countdown"), "Next prize in 11:00:00");
  m.calendar->ClosePanel();
  EXPECT_FALSE(GameObject::Find("DailyRewardsPanel"));
  // The handler is found in the scene without being told.
  EXPECT_EQ(MyRewards::Instance(), m.rewards);
}
