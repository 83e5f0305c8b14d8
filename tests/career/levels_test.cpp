// The level shop's five screens: prices, the not-enough-coins case, "Level%02d" keys, a double
// tap, the confirmation's two seconds, and bought slots staying unlocked after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "career/level_unlock.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/build.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

int ShopCoins() { return PlayerPrefs::GetInt(PrefKeys::Currency); }

// One unlock screen s (0..4) in a scene: four locks, four buy buttons and the two pop-ups.
struct ShopScreen {
  LevelUnlockScreen* screen = nullptr;
  GameObject *bought = nullptr, *poor = nullptr;
  ui::Image* locks[4] = {};
  ui::Button* buys[4] = {};

  ShopScreen(lrtest::Harness& h, int s) {
    h.Load([this, s](Scene&) {
      ui::Canvas* canvas = ui::CreateCanvas("Canvas");
      GameObject* g = GameObject::Create("Screen", canvas->transform());
      switch (s) {
        case 0: screen = g->AddComponent<TROVA_LevelUnlock>(); break;
        case 1: screen = g->AddComponent<TROVA_LevelUnlock1>(); break;
        case 2: screen = g->AddComponent<TROVA_LevelUnlock2>(); break;
        case 3: screen = g->AddComponent<TROVA_LevelUnlock3>(); break;
        default: screen = g->AddComponent<TROVA_LevelUnlock4>(); break;
      }
      Handle<ui::Image>* l[] = {&screen->Image, &screen->Image1, &screen->Image2, &screen->Image3};
      Handle<ui::Button>* b[] = {&screen->button1, &screen->button2, &screen->button3, &screen->button4};
      for (int n = 0; n < 4; ++n) {
        locks[n] = ui::CreateImage("Lock" + std::to_string(n + 1), canvas->transform(), {});
        buys[n] = ui::CreateButton("Buy" + std::to_string(n + 1), canvas->transform(), {}, "BUY");
        *l[n] = locks[n];
        *b[n] = buys[n];
      }
      bought = GameObject::Create("Bought", canvas->transform());
      poor = GameObject::Create("Poor", canvas->transform());
      bought->SetActive(false);
      poor->SetActive(false);
      screen->popupbought = bought;
      screen->popupnotenoughmoney = poor;
    });
    h.Frame();
  }
  void Buy(int slot) const {
    switch (slot) {
      case 1: screen->buyScene1(); break;
      case 2: screen->buyScene2(); break;
      case 3: screen->buyScene3(); break;
      default: screen->buyScene4(); break;
    }
  }
  bool Locked(int slot) const { return locks[slot - 1]->gameObject()->activeSelf() && buys[slot - 1]->gameObject()->activeSelf(); }
};

}  // namespace

TEST(LevelShop, EverySlotOfEveryScreenCostsItsPriceAndStoresItsOwnKey) {
  // Slot n of screen s is level 4 s + n at 1000 n coins: the balance at the price buys it and
  // leaves 0, a coin short shows the pop-up and changes nothing.
  for (int s = 0; s < LevelUnlockScreen::kScreens; ++s) {
    for (int n = 1; n <= 4; ++n) {
      for (int shortBy : {0, 1}) {
        SCOPED_TRACE("screen " + std::to_string(s) + " slot " + std::to_string(n) + " short by " + std::to_string(shortBy));
        lrtest::Harness h;
        ShopScreen shop(h, s);
        const int level = 4 * s + n;
        char key[24];
        std::snprintf(key, sizeof key, "Level%02d", level);
        EXPECT_EQ(shop.screen->LevelOf(n), level);
        PlayerPrefs::SetInt(PrefKeys::Currency, 1000 * n - shortBy);
        shop.Buy(n);
        h.Frame();
        if (shortBy == 0) {
          EXPECT_EQ(ShopCoins(), 0);
          EXPECT_EQ(PlayerPrefs::GetInt(key), 1);
          EXPECT_FALSE(shop.Locked(n));
          EXPECT_TRUE(shop.bought->activeSelf());
          EXPECT_FALSE(shop.poor->activeSelf());
          EXPECT_FALSE(PlayerPrefs::store()->hasUnsavedChanges()) << "the coins and the level are saved together";
        } else {
          EXPECT_EQ(ShopCoins(), 1000 * n - 1);
          EXPECT_FALSE(PlayerPrefs::HasKey(key));
          EXPECT_TRUE(shop.Locked(n));
          EXPECT_TRUE(shop.poor->activeSelf());
          EXPECT_FALSE(shop.bought->activeSelf());
        }
        // The other slots are untouched.
        for (int other = 1; other <= 4; ++other) {
          if (other != n) {
            EXPECT_TRUE(shop.Locked(other));
          }
        }
      }
    }
  }
}

TEST(LevelShop, ADoubleTapChargesOnceAndALevelBoughtElsewhereUnlocksOnTheNextFrame) {
  lrtest::Harness h;
  ShopScreen shop(h, 0);
  PlayerPrefs::SetInt(PrefKeys::Currency, 5000);
  // Both taps land before the button hides (the same frame).
  shop.Buy(2);
  shop.Buy(2);
  EXPECT_EQ(ShopCoins(), 3000);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Level(2)), 1);
  // Bought on another screen or by another path: no lock on the next frame, and no charge on a tap.
  PlayerPrefs::SetInt(PrefKeys::Level(4), 1);
  EXPECT_TRUE(shop.Locked(4));
  h.Frame();
  EXPECT_FALSE(shop.Locked(4));
  shop.Buy(4);
  EXPECT_EQ(ShopCoins(), 3000);
  // The first level is not free.
  shop.Buy(1);
  EXPECT_EQ(ShopCoins(), 2000);
}

TEST(LevelShop, TheConfirmationClosesTwoSecondsAfterTheFirstPurchaseOrWithItsScreen) {
  lrtest::Harness h;
  ShopScreen shop(h, 4);
  PlayerPrefs::SetInt(PrefKeys::Currency, 10000);
  shop.Buy(1);
  h.Seconds(1.0);
  shop.Buy(2);  // a second routine; the first still closes the pop-up on time
  EXPECT_TRUE(shop.bought->activeSelf());
  h.Seconds(0.9);
  EXPECT_TRUE(shop.bought->activeSelf());
  h.Seconds(0.2);
  EXPECT_FALSE(shop.bought->activeSelf());
  EXPECT_EQ(ShopCoins(), 10000 - 1000 - 2000);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Level(17)), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Level(18)), 1);
  // Put away while it is up (another screen shown, the menu closed): it does not stay up for good.
  shop.Buy(3);
  EXPECT_TRUE(shop.bought->activeSelf());
  shop.screen->gameObject()->SetActive(false);
  EXPECT_FALSE(shop.bought->activeSelf());
  // The not-enough-coins pop-up stays until its own close control.
  PlayerPrefs::SetInt(PrefKeys::Currency, 0);
  shop.screen->gameObject()->SetActive(true);
  shop.Buy(4);
  h.Seconds(5);
  EXPECT_TRUE(shop.poor->activeSelf());
}

TEST(LevelShop, BoughtSlotsStayUnlockedAfterARestartOfTheGame) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lr_levels_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path db = dir / "prefs.db";
  std::filesystem::remove(db);
  {
    lrtest::Harness h;
    InstallPrefs(h.engine, PrefsStore::Open(db));
    ShopScreen shop(h, 2);
    PlayerPrefs::SetInt(PrefKeys::Currency, 4000);
    shop.Buy(1);  // level 9
    shop.Buy(3);  // level 11
    EXPECT_EQ(ShopCoins(), 0);
  }
  {
    lrtest::Harness h;
    InstallPrefs(h.engine, PrefsStore::Open(db));
    ShopScreen shop(h, 2);
    h.Frame();
    EXPECT_EQ(ShopCoins(), 0);
    EXPECT_FALSE(shop.Locked(1));
    EXPECT_TRUE(shop.Locked(2));
    EXPECT_FALSE(shop.Locked(3));
    EXPECT_TRUE(shop.Locked(4));
    EXPECT_EQ(PlayerPrefs::GetInt("Level09"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Level11"), 1);
  }
  std::filesystem::remove_all(dir);
}

TEST(LevelShop, EachScreenIsFoundThroughItsOwnAccessor) {
  lrtest::Harness h;
  ShopScreen shop(h, 3);
  EXPECT_EQ(TROVA_LevelUnlock3::Instance(), shop.screen);
  EXPECT_EQ(TROVA_LevelUnlock::Instance(), nullptr);
  EXPECT_EQ(TROVA_LevelUnlock4::Instance(), nullptr);
}
