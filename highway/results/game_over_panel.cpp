#include "highway/results/game_over_panel.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/run_report.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/gameplay_handler.h"
#include "highway/player_handler.h"
#include "player_data/coins.h"
#include "player_data/pref_keys.h"

using namespace engine;

namespace {
std::shared_ptr<TROVA_ZR_LaneRunnerProperties> Props() { return TROVA_ZR_LaneRunnerProperties::Instance(); }
void Write(const Handle<ui::Text>& t, const std::string& s) {
  if (!t) return;
  t->text = s;
  RunReport::SetText(t->gameObject()->name, s);
}
}  // namespace

int TROVA_ZR_GameOverPanel::totalDistanceMoneyMP() const { return Props() ? Props()->_totalDistanceMoneyMP : 1; }
int TROVA_ZR_GameOverPanel::totalNearMissMoneyMP() const { return Props() ? Props()->_totalNearMissMoneyMP : 1; }
int TROVA_ZR_GameOverPanel::totalOverspeedMoneyMP() const { return Props() ? Props()->_totalOverspeedMoneyMP : 1; }
int TROVA_ZR_GameOverPanel::totalOppositeDirectionMP() const { return Props() ? Props()->_totalOppositeDirectionMP : 1; }

TROVA_ZR_GameOverPanel::Money TROVA_ZR_GameOverPanel::MoneyFor(float km, int n, float h, float o) const {
  // Saturated: no figure or multiplier can wrap the coins (a float product too large is infinite,
  // and pays the most a balance holds).
  auto times = [](float figure, int mp) { return coins::Floor(figure * static_cast<float>(mp)); };
  return {times(km, totalDistanceMoneyMP()), coins::Times(n, totalNearMissMoneyMP()), times(h, totalOverspeedMoneyMP()),
          times(o, totalOppositeDirectionMP())};
}

void TROVA_ZR_GameOverPanel::OnEnable() {
  subscription_ = TROVA_ZR_PlayerHandler::OnPlayerDied.Add(this, [this](auto* p) { ZR_PlayerHandler_OnPlayerDied(p); });
}

void TROVA_ZR_GameOverPanel::OnDisable() { TROVA_ZR_PlayerHandler::OnPlayerDied.Remove(subscription_); }

void TROVA_ZR_GameOverPanel::ZR_PlayerHandler_OnPlayerDied(TROVA_ZR_PlayerHandler* player) {
  if (started_) return;  // one result per run
  started_ = true;
  StartCoroutine("DisplayResults", DisplayResults(player));
}

Routine TROVA_ZR_GameOverPanel::DisplayResults(TROVA_ZR_PlayerHandler* player) {
  Handle<TROVA_ZR_PlayerHandler> p(player);
  co_await WaitForSecondsRealtime(1);
  // The run controller pays the distance bonus after the same wait: let it finish first, so the
  // total always holds the bonus (a controller that is switched off pays nothing to wait for).
  co_await WaitUntil([] {
    const TROVA_ZR_GamePlayHandler* h = TROVA_ZR_GamePlayHandler::Instance();
    return !h || !h->isActiveAndEnabled() || h->runEndSettled();
  });
  if (content) content->SetActive(true);
  const float km = p ? p->distance : 0;
  const int n = p ? p->nearMisses : 0;
  const float h = p ? p->highSpeedTotal : 0, o = p ? p->opposideDirectionTotal : 0;
  const Money m = MoneyFor(km, n, h, o);
  const TROVA_ZR_GamePlayHandler* run = TROVA_ZR_GamePlayHandler::Instance();
  const int bonus = run ? run->distanceScorePlus : 0;
  Write(totalScore, ToString(std::floor(p ? p->score : 0), "F0"));
  Write(totalDistance, ToString(km, "F2"));
  Write(totalNearMiss, ToString(n, "F0"));
  Write(totalOverspeed, ToString(h, "F1"));
  Write(totalOppositeDirection, ToString(o, "F1"));
  Write(totalDistanceMoney, ToString(m.distance, "F0"));
  Write(totalNearMissMoney, ToString(m.nearMiss, "F0"));
  Write(totalOverspeedMoney, ToString(m.overspeed, "F0"));
  Write(totalOppositeDirectionMoney, ToString(m.opposite, "F0"));
  Write(totalMoney, ToString(coins::Sum(m.sum(), bonus), "F0"));
  // Credit exactly what the panel shows: each figure's coins once, the opposite-direction coins
  // included; the distance bonus in the total was paid by the run controller.
  coins::Earn(m.sum());
  shown_ = true;
  gameObject()->BroadcastMessage("Animate");
  gameObject()->BroadcastMessage("GetNumberhere");
}
