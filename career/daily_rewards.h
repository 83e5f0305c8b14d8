#pragma once
// The daily-reward calendar: seven days of growing coin prizes, one claim per calendar day, a
// missed day starting the streak again (career/reward_calendar.h has the rules). It shows its
// reward panel (a tile per day, the claim button, the countdown to the next prize), asks its
// handler (`onClaimPrize`, MyRewards in the menu) to pay the day, then records the claim, and
// saves the store once for both: a process killed at any moment leaves either neither or both on
// disk, so a day is never paid twice nor lost.
//
// The time is the engine's wall clock (engine/services/wall_clock.h) plus the stored
// "DailyRewardsDebugTime" seconds, so a test or `--pref DailyRewardsDebugTime=86400` moves the
// date. Its record lives under its own keys (player_data/pref_keys.h, "DailyRewards...").
#include <cstdint>
#include <string>
#include <vector>

#include "career/reward_calendar.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/build.h"

class DailyRewards : public engine::Component {
 public:
  struct Reward {
    int amount = 0;
    std::string unit = "Coins";
  };
  struct DayTile {
    engine::Handle<engine::ui::Image> background;
    engine::Handle<engine::ui::Text> label;  // "DAY n\n<amount>\n<state>"
  };

  std::vector<Reward> rewards = {{100}, {200}, {300}, {400}, {500}, {750}, {1000}};
  engine::Handle<engine::GameObject> rewardPanel;
  engine::Handle<engine::ui::Button> claimButton;
  engine::Handle<engine::ui::Text> countdownText;
  std::vector<DayTile> tiles;  // one per reward, in order
  bool openWhenDue = true;     // open the panel when the scene starts with a prize due
  // Raised with the claimed day (1-based) before the claim is recorded, only for a prize that is due.
  engine::ui::UiEvent<int> onClaimPrize;

  // The reward of `day` (1-based); null outside the calendar.
  const Reward* GetReward(int day) const;
  void OpenPanel();
  void ClosePanel();
  // Pays and records the due prize; false (nothing changes) when none is due.
  bool Claim();
  RewardDue Due() const;
  // The calendar's time: the wall clock plus the stored debug offset.
  int64_t Now() const;
  const RewardRecord& record() const { return record_; }
  // True while a claim's handler runs: the calendar saves the store once the claim is recorded.
  bool claiming() const { return claiming_; }

  const engine::MethodTable* methods() const override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void Load();
  void OnClaimButton();
  void Refresh(const RewardDue& due);

  RewardRecord record_;
  int64_t debugSeconds_ = 0;
  bool claiming_ = false;
  // What the panel shows, so its texts are rewritten only when it changes.
  bool shownAvailable_ = false;
  int shownDay_ = -1;
  int64_t shownSeconds_ = -1;
};

// "12:05:09" for 12 h 5 min 9 s; hours are not folded into days.
std::string FormatCountdown(int64_t seconds);

// The calendar's panel under `parent`: the holder object "DailyRewards" (always active, with the
// calendar on it) and its panel "DailyRewardsPanel" (hidden until opened) with the title, the day
// tiles, the claim button "ClaimButton", the countdown, the result line "RewardText" and the
// close button "CloseRewardsButton".
struct DailyRewardsPanel {
  DailyRewards* calendar = nullptr;
  engine::ui::Text* rewardText = nullptr;
};
DailyRewardsPanel BuildDailyRewardsPanel(engine::Transform* parent);
