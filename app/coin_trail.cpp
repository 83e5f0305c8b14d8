// The coins' trail for --report: every change of the balance as the run goes, with the game time
// and the scene it happened in, so a scripted session (a purchase in the garage, a run on the
// highway, the way back) shows where each coin went.
#include <memory>

#include <nlohmann/json.hpp>

#include "app/hooks.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/run_report.h"
#include "player_data/pref_keys.h"

namespace app {

namespace {
struct CoinTrail {
  nlohmann::json entries = nlohmann::json::array();
  int last = 0;
  bool started = false;
};
}  // namespace

void TrackCoins(engine::Engine& engine) {
  auto trail = std::make_shared<CoinTrail>();
  engine.services.Set(trail);
  // Looked at once a frame, after the input and before anything of the frame runs: a change made
  // in a frame shows at the next, under the scene it was made in unless that frame loaded another.
  engine.inputHandled.Add([trail, &engine] {
    const int coins = engine::PlayerPrefs::GetInt(PrefKeys::Currency);
    if (trail->started && coins == trail->last) return;
    trail->entries.push_back({{"t", engine.time.time},
                              {"scene", engine.activeScene().name()},
                              {"coins", coins},
                              {"change", trail->started ? coins - trail->last : 0}});
    trail->last = coins;
    trail->started = true;
  });
  engine::RunReport::AddSection("coins", [trail] { return trail->entries; });
}

}  // namespace app
