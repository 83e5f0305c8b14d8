#pragma once
// The results of a highway run: score, distance, near misses, time at high speed and against the
// traffic, each turned into coins; the total; the coins credited; and the labels sliding in and
// counting up.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "player_data/coins.h"

class TROVA_ZR_PlayerHandler;

class TROVA_ZR_GameOverPanel : public engine::Component {
 public:
  engine::Handle<engine::GameObject> content;  // the panel body, hidden until the results show
  engine::Handle<engine::ui::Text> totalScore, subTotalMoney, totalMoney, totalDistance, totalNearMiss, totalOverspeed,
      totalOppositeDirection, totalDistanceMoney, totalNearMissMoney, totalOverspeedMoney, totalOppositeDirectionMoney;

  int totalDistanceMoneyMP() const;
  int totalNearMissMoneyMP() const;
  int totalOverspeedMoneyMP() const;
  int totalOppositeDirectionMP() const;

  // The coins a run earns at the results, by its figures (the distance bonus is the run
  // controller's and comes on top).
  struct Money {
    int distance, nearMiss, overspeed, opposite;
    int sum() const { return coins::Sum(coins::Sum(distance, nearMiss), coins::Sum(overspeed, opposite)); }
  };
  Money MoneyFor(float km, int nearMisses, float highSpeedSeconds, float oppositeSeconds) const;
  bool shown() const { return shown_; }

  void ZR_PlayerHandler_OnPlayerDied(TROVA_ZR_PlayerHandler* player);
  engine::Routine DisplayResults(TROVA_ZR_PlayerHandler* player);

  void OnEnable() override;
  void OnDisable() override;

 private:
  int subscription_ = 0;
  bool started_ = false;
  bool shown_ = false;
};
