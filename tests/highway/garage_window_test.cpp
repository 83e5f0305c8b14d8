// The menu in a real window, worked by the mouse through SDL's own event queue: from the garage
// to a highway run, the way a player clicks there. Skipped without a display (run it under a
// virtual one: `xvfb-run -a build/release/tests/highway/test_highway_garage_gles
// --gtest_filter=GarageWindow*`).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/platform/windowed_run.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "highway/gameplay_handler.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

// A hand on the mouse: moves to the named control and clicks it, one step every few frames,
// pushing the events the next frame's pump delivers; it rides across scene changes.
class MouseHand final : public Component {
 public:
  std::vector<std::string> clicks;
  size_t next = 0;
  int wait = 20;
  int step = 0;
  bool reachedRun = false;
  std::string stuckOn;
  void Update() override {
    if (SceneManager::GetActiveScene().buildIndex() == 2) {
      const TROVA_ZR_GamePlayHandler* run = TROVA_ZR_GamePlayHandler::Instance();
      if (run && run->player && run->gameStarted) {
        reachedRun = true;
        Engine::Get().RequestQuit();
      }
      return;
    }
    if (--wait > 0 || next >= clicks.size()) return;
    GameObject* target = GameObject::Find(clicks[next]);
    if (!target) {
      // The calendar opens only when a prize is due; anything else missing is a fault.
      if (clicks[next] == "CloseRewardsButton") {
        ++next;
      } else {
        stuckOn = clicks[next];
        wait = 10;
      }
      return;
    }
    const Rect r = target->GetComponent<ui::RectTransform>()->screenRect();
    // SDL's window coordinates run down from the top.
    const int x = static_cast<int>(r.center().x), y = Screen::height() - 1 - static_cast<int>(r.center().y);
    SDL_Event e{};
    if (step == 0) {
      e.type = SDL_MOUSEMOTION;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.type = step == 1 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
    if (++step == 3) {
      step = 0;
      ++next;
      stuckOn.clear();
      wait = 12;
    } else {
      wait = 2;
    }
  }
};

}  // namespace

TEST(GarageWindow, TheMouseTakesThePlayerFromTheGarageToAHighwayRun) {
  const bool named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!named || !DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
  lrtest::Harness h(1.0 / 60.0);
  content::RegisterScenes();
  h.engine.LoadNow(*SceneManager::Find(1));
  GameObject* holder = GameObject::Create("Hand");
  DontDestroyOnLoad(holder);
  auto* hand = holder->AddComponent<MouseHand>();
  hand->clicks = {"PrivacyOKButton", "CloseRewardsButton", "SinglePlayer", "ModeOneWay", "SceneDay"};

  WindowRun run;
  run.window.vsync = false;
  run.seconds = 60;
  double clock = 0;
  std::string error;
  ASSERT_TRUE(RunInWindow(h.engine, run, clock, error)) << error;
  EXPECT_TRUE(hand->reachedRun) << "stuck at " << (hand->stuckOn.empty() ? "the end of the clicks" : hand->stuckOn);
  EXPECT_EQ(hand->next, hand->clicks.size());
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedModeIndex), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Privacy), 1);
}
