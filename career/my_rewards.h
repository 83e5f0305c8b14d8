#pragma once
// Turns a claimed daily prize into coins and tells the player how many. The calendar
// (career/daily_rewards.h) calls OnClaimPrizeDailyRewards through its onClaimPrize event, only
// for a prize that is due, before it records the claim.
#include "career/daily_rewards.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/ui/text.h"

class MyRewards : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> rewardtext;
  engine::Handle<DailyRewards> calendar;  // whose panel and rewards it uses; the scene's when unset

  // The scene's handler, found in the scene when none is held.
  static MyRewards* Instance();

  void OnClaimPrizeDailyRewards(int day);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  static inline engine::SceneInstance<MyRewards> instance_;
};
