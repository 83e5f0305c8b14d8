#include "career/my_rewards.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/coins.h"

using namespace engine;

MyRewards* MyRewards::Instance() {
  if (!instance_)
    if (MyRewards* found = FindObjectOfType<MyRewards>()) instance_.Claim(*found);
  return instance_.get();
}

void MyRewards::OnEnable() { instance_.Claim(*this); }
void MyRewards::OnDisable() { instance_.Release(*this); }

void MyRewards::Start() {
  if (!calendar) calendar = FindObjectOfType<DailyRewards>();
}

void MyRewards::OnClaimPrizeDailyRewards(int day) {
  DailyRewards* cal = calendar ? calendar.get() : FindObjectOfType<DailyRewards>();
  if (!cal) {
    Debug::LogError("MyRewards: no daily-reward calendar in the scene");
    return;
  }
  cal->OpenPanel();
  const DailyRewards::Reward* reward = cal->GetReward(day);
  if (!reward) {
    Debug::LogError("MyRewards: the calendar has no day " + std::to_string(day));
    return;
  }
  Debug::Log(reward->unit + " " + std::to_string(reward->amount));
  if (rewardtext) rewardtext->text = "You Got " + std::to_string(reward->amount) + " Coins";
  coins::Earn(reward->amount);
  // A claim from the calendar is saved by the calendar once it has recorded it, in the same save
  // as these coins: saving here first would leave a window where the coins are on disk and the
  // claim is not, and a crash in it would pay the day again.
  if (!cal->claiming()) PlayerPrefs::Save();
}
