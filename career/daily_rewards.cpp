/*
 * Runs the daily prize from stored record to painted panel. OnEnable loads the record into
 * record_, and from then on Due works out the state from that copy and the shifted clock. Update
 * polls Due and repaints through Refresh when the answer differs from what is shown. Claim calls
 * the prize handler, replaces the record in memory and in the store, saves, then repaints.
 * BuildDailyRewardsPanel creates the widgets and ties the buttons to the component by message
 * name.
 */
#include "career/daily_rewards.h"

#include <fmt/format.h>

#include <exception>

#include "engine/core/engine.h"
#include "engine/core/fault_point.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/wall_clock.h"
#include "player_data/player_prefs_x.h"
#include "player_data/pref_keys.h"

using namespace engine;
using ui::Placement;

namespace {
const Color kDueTile = Color::FromBytes(247, 147, 30);
const Color kClaimedTile(0.16f, 0.42f, 0.24f, 0.95f);
const Color kLaterTile(0.16f, 0.2f, 0.28f, 0.95f);
}  // namespace

// The buttons made in BuildDailyRewardsPanel refer to these names as strings, so a name changed
// here must change there too. "Claim" leads to OnClaimButton, which drops the bool that Claim
// returns.
const MethodTable* DailyRewards::methods() const {
  static const MethodTable t = MethodTable()
                                   .Message("OpenPanel", &DailyRewards::OpenPanel)
                                   .Message("ClosePanel", &DailyRewards::ClosePanel)
                                   .Message("Claim", &DailyRewards::OnClaimButton);
  return &t;
}

// With seven rewards, day 1 gives index 0, day 7 gives index 6, and days 0 and 8 give null. The
// pointer goes into `rewards`, so it must not be kept across a change to that vector.
const DailyRewards::Reward* DailyRewards::GetReward(int day) const {
  return day >= 1 && day <= static_cast<int>(rewards.size()) ? &rewards[static_cast<size_t>(day - 1)] : nullptr;
}

void DailyRewards::Load() {
  // Whether a claim was ever made is told by the presence of a key, not by the stored time. The
  // suffix has to match the key name under which the long is stored.
  record_.claimed = PlayerPrefs::HasKey(std::string(PrefKeys::DailyRewardsLastClaim) + "_lowBits");
  record_.lastClaimUtc = TROVA_PlayerPrefsX::GetLong(PrefKeys::DailyRewardsLastClaim);
  record_.lastDay = PlayerPrefs::GetInt(PrefKeys::DailyRewardsLastDay);
  debugSeconds_ = PlayerPrefs::GetInt(PrefKeys::DailyRewardsDebugTime);
}

// The debug offset is the copy taken in Load, so a changed preference moves the date only after
// the component is enabled again.
int64_t DailyRewards::Now() const { return WallClock::Current().UtcSeconds() + debugSeconds_; }

// The UTC offset is asked for at the shifted time, so a debug jump is judged by the offset of the
// date it lands on.
RewardDue DailyRewards::Due() const {
  const int64_t now = Now();
  return DueAt(record_, now, WallClock::Current().UtcOffsetSeconds(now), static_cast<int>(rewards.size()));
}

void DailyRewards::OnEnable() {
  Load();
  shownDay_ = -1;  // show afresh
}

// Relies on OnEnable having loaded the record: with an empty one, a prize already claimed today
// could look due.
void DailyRewards::Start() {
  if (openWhenDue && Due().available) OpenPanel();
}

void DailyRewards::Update() {
  const RewardDue due = Due();
  // The countdown is in whole seconds, so while it runs the texts are rebuilt about once a second
  // and not each frame.
  if (due.available != shownAvailable_ || due.day != shownDay_ || due.secondsToNext != shownSeconds_) Refresh(due);
}

void DailyRewards::OpenPanel() {
  if (rewardPanel) rewardPanel->SetActive(true);
  Refresh(Due());
}

void DailyRewards::ClosePanel() {
  if (rewardPanel) rewardPanel->SetActive(false);
}

void DailyRewards::OnClaimButton() { Claim(); }

bool DailyRewards::Claim() {
  // What is due is worked out again here and not taken from the button's state, so a second press
  // after a claim finds the new record.
  const RewardDue due = Due();
  if (!due.available || !GetReward(due.day)) {
    Debug::Log("Daily reward: nothing to claim yet");
    return false;
  }
  const int64_t now = Now();
  // Raised only around the handler. A std::exception is caught below, so the flag comes down on
  // that path as well.
  claiming_ = true;
  try {
    onClaimPrize.Invoke(due.day);
  } catch (const std::exception& e) {
    // The day is recorded all the same: a claim half paid is never paid again.
    Debug::LogError(std::string("Daily reward handler failed: ") + e.what());
  }
  claiming_ = false;
  LR_FAULT_POINT("daily-reward-credited");
  // Due reads record_ and not the store, so without this assignment the Refresh below would still
  // show the day as claimable.
  record_ = RewardRecord{true, now, due.day};
  TROVA_PlayerPrefsX::SetLong(PrefKeys::DailyRewardsLastClaim, now);
  PlayerPrefs::SetInt(PrefKeys::DailyRewardsLastDay, due.day);
  LR_FAULT_POINT("daily-reward-recorded");
  // The one save of the claim: the handler's coins and this record go to disk together.
  PlayerPrefs::Save();
  LR_FAULT_POINT("daily-reward-saved");
  Refresh(Due());
  return true;
}

void DailyRewards::Refresh(const RewardDue& due) {
  shownAvailable_ = due.available;
  shownDay_ = due.day;
  shownSeconds_ = due.secondsToNext;
  // Days of this streak already paid: before the due one, or (nothing due) up to the last claim.
  const int n = static_cast<int>(rewards.size());
  // With day 4 due, paid is 3: tiles 1 to 3 read CLAIMED, 4 reads TODAY and the others COINS.
  // After that claim nothing is due and lastDay 4 marks four tiles. A stored day outside 1..n
  // marks none.
  const int paid = due.available ? due.day - 1 : (record_.lastDay >= 1 && record_.lastDay <= n ? record_.lastDay : 0);
  for (size_t i = 0; i < tiles.size() && i < rewards.size(); ++i) {
    const int day = static_cast<int>(i) + 1;
    const bool claimed = day <= paid;
    const bool today = due.available && day == due.day;
    if (tiles[i].background) tiles[i].background->color = claimed ? kClaimedTile : today ? kDueTile : kLaterTile;
    if (tiles[i].label)
      tiles[i].label->text = fmt::format("DAY {}\n{}\n{}", day, rewards[i].amount, claimed ? "CLAIMED" : today ? "TODAY" : "COINS");
  }
  if (claimButton) claimButton->interactable = due.available;
  if (countdownText)
    countdownText->text = due.available ? "Your prize is ready!" : "Next prize in " + FormatCountdown(due.secondsToNext);
}

std::string FormatCountdown(int64_t seconds) {
  // A negative wait shows as 00:00:00. 90061 seconds give 25:01:01, since only minutes and seconds
  // wrap at 60.
  if (seconds < 0) seconds = 0;
  return fmt::format("{:02d}:{:02d}:{:02d}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

DailyRewardsPanel BuildDailyRewardsPanel(Transform* parent) {
  DailyRewardsPanel out;
  ui::RectTransform* holder = ui::CreateElement("DailyRewards", parent, Placement::Stretch());
  // The component sits on the holder and not on the shade that ClosePanel switches off, so closing
  // the panel does not deactivate the calendar's own object.
  auto* calendar = holder->gameObject()->AddComponent<DailyRewards>();
  out.calendar = calendar;

  // A full-screen shade under the panel keeps the menu behind it from taking presses.
  ui::Image* shade = ui::CreateImage("DailyRewardsPanel", holder->transform(), Placement::Stretch(), Color(0, 0, 0, 0.55f));
  calendar->rewardPanel = shade->gameObject();
  ui::Image* panel = ui::CreateImage("Panel", shade->transform(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {900, 440}),
                                     Color(0.04f, 0.06f, 0.09f, 0.95f));
  panel->cornerRadius = 18;
  Transform* p = panel->transform();
  ui::Text* title = ui::CreateText("Title", p, Placement::Anchored({0.5f, 1}, {0, -18}, {800, 50}), "DAILY REWARDS", 38,
                                   Color::white());
  title->fontStyle = ui::FontStyle::Bold;
  title->raycastTarget = false;

  const int n = static_cast<int>(calendar->rewards.size());
  // Centres the row on the panel. Seven tiles take 7 * 112 + 6 * 10 = 844 units, so the first
  // centre is at -422 + 56 = -366 and the last at 366. An eighth tile would need 966, more than
  // the panel's 900.
  const float w = 112, gap = 10, left = -(n * w + (n - 1) * gap) / 2 + w / 2;
  for (int i = 0; i < n; ++i) {
    ui::Image* tile = ui::CreateImage("Day" + std::to_string(i + 1), p,
                                      Placement::Anchored({0.5f, 0.5f}, {left + static_cast<float>(i) * (w + gap), 30}, {w, 150}),
                                      kLaterTile);
    tile->cornerRadius = 12;
    tile->raycastTarget = false;
    ui::Text* label = ui::CreateText("Label", tile->transform(), Placement::Stretch(4, 8, 4, 8), "", 24, Color::white());
    label->lineSpacing = 1.35f;
    label->raycastTarget = false;
    // Pushed in day order because Refresh pairs tiles[i] with rewards[i]. The label starts empty
    // and gets its text there.
    calendar->tiles.push_back({tile, label});
  }

  ui::Button* claim = ui::CreateButton("ClaimButton", p, Placement::Anchored({0.5f, 0}, {0, 86}, {240, 64}), "CLAIM", kDueTile,
                                       Color::white(), 30);
  claim->image()->cornerRadius = 14;
  claim->onClick.AddMessage(calendar, "Claim");
  calendar->claimButton = claim;
  calendar->countdownText = ui::CreateText("Countdown", p, Placement::Anchored({0.5f, 0}, {0, 36}, {600, 34}), "", 24,
                                           Color::FromBytes(200, 210, 225));
  calendar->countdownText->raycastTarget = false;
  out.rewardText = ui::CreateText("RewardText", p, Placement::Anchored({0.5f, 1}, {0, -72}, {800, 36}), "", 28,
                                  Color::FromBytes(255, 214, 80));
  out.rewardText->raycastTarget = false;
  ui::Button* close = ui::CreateButton("CloseRewardsButton", p, Placement::Anchored({1, 1}, {-14, -14}, {56, 56}), "X",
                                       Color(0.3f, 0.32f, 0.38f, 1), Color::white(), 28);
  close->image()->cornerRadius = 28;
  close->onClick.AddMessage(calendar, "ClosePanel");
  // Hiding the shade hides the whole panel built beneath it, until OpenPanel activates it.
  shade->gameObject()->SetActive(false);
  return out;
}
