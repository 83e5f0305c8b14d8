// The game's daily-reward claim as a process of its own, built with the calendar's fault points:
//   claim_child PREFS_FILE UTC_SECONDS
// opens the save, builds the calendar and its handler as the menu does, presses the claim button
// once and quits (saving as the game does). LR_FAULT_POINT=<name> in the environment kills it at
// that point of the claim. Exit status: 0 a prize was paid, 10 nothing was due, 2 bad use.
#include <cstdlib>
#include <string>

#include "career/my_rewards.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/wall_clock.h"
#include "engine/ui/build.h"
#include "player_data/pref_keys.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int paid = 10;
  {
    engine::Engine e;
    engine::InstallPrefs(e, engine::PrefsStore::Open(argv[1]));
    engine::WallClock::Install(std::make_shared<engine::FixedWallClock>(std::strtoll(argv[2], nullptr, 10)));
    engine::SceneManager::Register(1, "Menu", [](engine::Scene&) {
      engine::ui::Canvas* canvas = engine::ui::CreateCanvas("Menu");
      const DailyRewardsPanel panel = BuildDailyRewardsPanel(canvas->transform());
      auto* rewards = panel.calendar->gameObject()->AddComponent<MyRewards>();
      rewards->rewardtext = panel.rewardText;
      rewards->calendar = panel.calendar;
      panel.calendar->onClaimPrize.AddListener(rewards, [rewards](int day) { rewards->OnClaimPrizeDailyRewards(day); });
    });
    e.LoadNow(*engine::SceneManager::Find(1));
    e.Frame();
    const int before = engine::PlayerPrefs::GetInt(PrefKeys::Currency);
    if (engine::GameObject* claim = engine::GameObject::Find("ClaimButton")) engine::Input::Press(*claim);
    e.Frame();
    if (engine::PlayerPrefs::GetInt(PrefKeys::Currency) != before) paid = 0;
  }
  return paid;
}
