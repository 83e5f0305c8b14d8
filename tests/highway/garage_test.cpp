// The main menu and garage in the real scene 1: first start, browsing, buying, selecting, modes
// and best scores, the highway scene buttons behind the loading screen, the race fees, and the
// garage's upgrades, paints, wheels and extras with what they cost. Coins are read from the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/application.h"
#include "engine/ui/build.h"
#include "engine/ui/event_system.h"
#include "highway/assets/player_cars.h"
#include "highway/garage/mod_applier.h"
#include "highway/garage/mod_buttons.h"
#include "highway/garage/mod_handler.h"
#include "highway/menu/main_menu_handler.h"
#include "player_data/player_prefs_x.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"
#include "vehicle/gvm.h"

using namespace engine;

namespace {

int Coins() { return PlayerPrefs::GetInt(PrefKeys::Currency); }
bool IsShown(const char* name) { return GameObject::Find(name) != nullptr; }
std::string TextOf(const char* name) {
  GameObject* g = GameObject::Find(name);
  auto* t = g ? g->GetComponentInChildren<ui::Text>(true) : nullptr;
  return t ? t->text : "<none>";
}

class Garage : public ::testing::Test {
 protected:
  void SetUp() override { content::RegisterScenes(); }
  // Opens the menu with whatever the store holds (a fresh save when the test set nothing).
  TROVA_ZR_MainMenuHandler* Open() {
    h.engine.LoadNow(*SceneManager::Find(1));
    h.Frames(2);
    // The daily-reward calendar opens by itself when a prize is due; these tests close it.
    TryPress("CloseRewardsButton");
    h.Frame();
    return TROVA_ZR_MainMenuHandler::Instance();
  }
  // The menu with the privacy notice answered and `coins` in the purse.
  TROVA_ZR_MainMenuHandler* OpenWith(int coins) {
    PlayerPrefs::SetInt(PrefKeys::Privacy, 1);
    PlayerPrefs::SetInt(PrefKeys::Currency, coins);
    return Open();
  }
  bool Press(const char* name) {
    GameObject* g = GameObject::Find(name);
    if (!g) ADD_FAILURE() << "no active " << name;
    return g && Input::Press(*g);
  }
  // A tap that may find nothing to press (the second of a double tap).
  static void TryPress(const char* name) {
    if (GameObject* g = GameObject::Find(name)) Input::Press(*g);
  }
  TROVA_ZR_ModApplier* ShownApplier() const { return TROVA_ZR_ModHandler::ActiveApplier(); }
  lrtest::Harness h{1.0 / 60.0};
};

}  // namespace

TEST_F(Garage, AFreshSaveShowsAThousandCoinsThePrivacyNoticeAndTheFirstBus) {
  TROVA_ZR_MainMenuHandler* menu = Open();
  ASSERT_TRUE(menu);
  EXPECT_EQ(Coins(), 1000);
  EXPECT_EQ(TextOf("Coins"), "1000");
  EXPECT_TRUE(IsShown("PrivacyPolicy"));
  EXPECT_EQ(menu->carIndex, 0);
  EXPECT_EQ(TextOf("BusName"), "Vudiv Ira");
  // The first bus is free: owned on sight, so it offers selection, not a price.
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerCar1(Clone)Owned"), 1);
  EXPECT_TRUE(IsShown("SelectCarButton"));
  EXPECT_FALSE(IsShown("BuyCarButton"));
  for (std::string_view k : {PrefKeys::sinmul, PrefKeys::mullevel, PrefKeys::Privacy}) {
    EXPECT_TRUE(PlayerPrefs::HasKey(k)) << k;
    EXPECT_EQ(PlayerPrefs::GetInt(k, -1), 0) << k;
  }
  // Only the shown bus is active, a display copy: not the player's vehicle, not controllable,
  // engine off.
  EXPECT_EQ(FindObjectsOfType<TROVA_GVM_CarControllerV3>().size(), 1u);
  TROVA_GVM_CarControllerV3* bus = menu->currentCar;
  ASSERT_TRUE(bus);
  EXPECT_EQ(bus->gameObject()->name, "PlayerCar1(Clone)");
  EXPECT_FALSE(bus->canControl);
  EXPECT_FALSE(bus->engineRunning);
  EXPECT_FALSE(TROVA_GVM_SceneManager::Instance()->activePlayerVehicle);

  ASSERT_TRUE(Press("PrivacyOKButton"));
  h.Frame();
  EXPECT_FALSE(IsShown("PrivacyPolicy"));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Privacy), 1);
  // A stored choice is never overwritten by the first-start step.
  PlayerPrefs::SetInt(PrefKeys::Currency, 0);
  Open();
  EXPECT_EQ(Coins(), 0);
  EXPECT_FALSE(IsShown("PrivacyPolicy"));
}

TEST_F(Garage, BrowsingWrapsAroundAndABadStoredBusShowsTheFirst) {
  PlayerPrefs::SetInt(PrefKeys::SelectedPlayerCarIndex, 99);
  TROVA_ZR_MainMenuHandler* menu = OpenWith(1000);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->carIndex, 0);
  const int last = static_cast<int>(TROVA_ZR_PlayerCars::Instance()->cars.size()) - 1;
  ASSERT_TRUE(Press("PrevBusButton"));
  h.Frame();
  EXPECT_EQ(menu->carIndex, last);
  EXPECT_EQ(menu->currentCar->gameObject()->name, "PlayerCar7(Clone)");
  EXPECT_EQ(TextOf("BusName"), "Loader Truck");
  ASSERT_TRUE(Press("NextBusButton"));
  h.Frame();
  EXPECT_EQ(menu->carIndex, 0);
  ASSERT_TRUE(Press("NextBusButton"));
  h.Frame();
  EXPECT_EQ(TextOf("BusName"), "Coaster Bus");
  // A bus for sale shows its price and no select button.
  EXPECT_EQ(TextOf("BuyCarButton"), "BUY FOR\n3000");
  EXPECT_FALSE(IsShown("SelectCarButton"));
  // Every other bus waits inactive at the turntable.
  EXPECT_EQ(FindObjectsOfType<TROVA_GVM_CarControllerV3>().size(), 1u);
  // A name past the list keeps the one before it.
  menu->carIndex = 10;
  menu->CarNames();
  EXPECT_EQ(TextOf("BusName"), "Coaster Bus");
}

TEST_F(Garage, BuyingCostsThePriceNeverMoreThanTheBalanceAndOnlyOnce) {
  struct Case {
    int coins;
    bool bought;
    int after;
  };
  for (const Case c : {Case{3000, true, 0}, Case{2999, false, 2999}, Case{0, false, 0}, Case{10000, true, 7000}}) {
    SCOPED_TRACE(c.coins);
    PlayerPrefs::DeleteAll();
    OpenWith(c.coins);
    ASSERT_TRUE(Press("NextBusButton"));
    h.Frame();
    // Two taps in one frame: the second finds the bus owned (or the purse short) and pays nothing.
    ASSERT_TRUE(Press("BuyCarButton"));
    TryPress("BuyCarButton");
    h.Frame();
    EXPECT_EQ(Coins(), c.after);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerCar2(Clone)Owned"), c.bought ? 1 : 0);
    EXPECT_EQ(IsShown("SelectCarButton"), c.bought);
    EXPECT_EQ(IsShown("NotEnoughCoins"), !c.bought);
  }
  // Selecting: only an owned bus becomes the one driven.
  ASSERT_TRUE(Press("SelectCarButton"));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex), 1);
  ASSERT_TRUE(Press("NextBusButton"));
  h.Frame();
  TROVA_ZR_MainMenuHandler::Instance()->SelectCarhere();
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex), 1);
}

TEST_F(Garage, RaceFeesOpenTheLevelsAndChargeOnceWhenTheRaceStartsThreeSecondsBeforeItLoads) {
  struct Case {
    const char* button;
    int coins;
    const char* start;  // the level selection's button that starts the race (null: too few coins)
    int after, level, scene;
  };
  const Case cases[] = {{"EasyRace", 499, nullptr, 499, 0, 1},          {"EasyRace", 500, "ValleyCupButton", 0, 1, 7},
                        {"MediumRace", 1999, "ValleyCupButton", 999, 2, 7}, {"MediumRace", 999, nullptr, 999, 0, 1},
                        {"HardRace", 2000, "PlayLevel03", 0, 3, 11},       {"HardRace", 1999, nullptr, 1999, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.coins));
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(PrefKeys::Level(3), 1);
    OpenWith(c.coins);
    ASSERT_TRUE(Press("MultiPlayer"));
    h.Frame();
    ASSERT_TRUE(Press(c.button));
    h.Frame();
    EXPECT_EQ(IsShown("NotEnoughCoinsRace"), c.start == nullptr);
    EXPECT_EQ(IsShown("LevelSelection"), c.start != nullptr);
    // Choosing a difficulty costs nothing yet.
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::mullevel), 0);
    if (!c.start) {
      h.Seconds(4);
      EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
      continue;
    }
    ASSERT_TRUE(Press(c.start));
    h.Frame();
    EXPECT_EQ(Coins(), c.after);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::mullevel), c.level);
    EXPECT_TRUE(IsShown("LoadingScreen"));
    // A second tap while the race waits to load charges nothing.
    h.Seconds(1);
    TryPress(c.start);
    h.Frame();
    EXPECT_EQ(Coins(), c.after);
    h.Seconds(1.8);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1) << "the race waits three seconds";
    h.Seconds(0.5);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), c.scene);
    EXPECT_EQ(Coins(), c.after);
  }
}

TEST_F(Garage, TheLevelSelectionStartsOnlyBoughtLevelsAndLeavingItCostsNothing) {
  TROVA_ZR_MainMenuHandler* menu = OpenWith(5000);
  ASSERT_TRUE(Press("MultiPlayer"));
  h.Frame();
  ASSERT_TRUE(Press("MediumRace"));
  h.Frame();
  // Level 2 is for sale: no PLAY, and starting it by its scene does nothing.
  EXPECT_FALSE(IsShown("PlayLevel02"));
  EXPECT_TRUE(IsShown("BuyLevel02"));
  menu->PlayLevelhere(10);
  h.Seconds(4);
  EXPECT_EQ(Coins(), 5000);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  // Bought, it offers PLAY on the next frame.
  ASSERT_TRUE(Press("BuyLevel02"));
  h.Frame();
  EXPECT_EQ(Coins(), 3000);
  EXPECT_FALSE(IsShown("BuyLevel02"));
  EXPECT_TRUE(IsShown("PlayLevel02"));
  // Back to the difficulties: nothing charged for the difficulty chosen.
  ASSERT_TRUE(Press("LevelsBackButton"));
  h.Frame();
  EXPECT_TRUE(IsShown("RaceMenu"));
  EXPECT_FALSE(IsShown("LevelSelection"));
  EXPECT_EQ(Coins(), 3000);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::mullevel), 0);
}

TEST_F(Garage, TheShownBusWearsItsStoredLiveryOnItsBands) {
  PlayerPrefs::SetInt("x", 1);
  PlayerPrefs::SetInt("y", 9);  // out of range: the bands keep their paint
  TROVA_ZR_MainMenuHandler* menu = OpenWith(1000);
  h.Frame();
  auto band = [&] {
    GameObject* bus = menu->createdCars[static_cast<size_t>(menu->carIndex)];
    const auto* r = bus->transform()->FindDeep("Body")->gameObject()->GetComponent<Renderer>();
    return r->sharedMaterials[2]->name;
  };
  EXPECT_EQ(band(), "PlayerCar1/Livery1");
  const std::string own = [&] {
    menu->PositiveCarIndexhere();
    h.Frame();
    return band();
  }();
  EXPECT_EQ(own.find("Livery"), std::string::npos) << own;
  EXPECT_EQ(PlayerPrefs::GetInt("y"), 9);
}

TEST_F(Garage, ModesShowTheirBestScoresAndSceneButtonsLoadBehindTheLoadingScreen) {
  PlayerPrefs::SetInt(PrefKeys::bestScoreTwoWay, 4321);
  PlayerPrefs::SetInt(PrefKeys::bestScoreBomb, 77);
  TROVA_ZR_MainMenuHandler* menu = OpenWith(1000);
  ASSERT_TRUE(Press("SinglePlayer"));
  h.Frame();
  ASSERT_TRUE(IsShown("ModesMenu"));
  EXPECT_EQ(menu->bestScoreOneWay->text, "BEST SCORE\n0");
  EXPECT_EQ(menu->bestScoreTwoWay->text, "BEST SCORE\n4321");
  EXPECT_EQ(menu->bestScoreTimeLeft->text, "BEST SCORE\n0");
  EXPECT_EQ(menu->bestScoreBomb->text, "BEST SCORE\n77");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::sinmul), 0);
  // The play button again closes its menu; once more opens it.
  ASSERT_TRUE(Press("SinglePlayer"));
  h.Frame();
  EXPECT_FALSE(IsShown("ModesMenu"));
  ASSERT_TRUE(Press("SinglePlayer"));
  h.Frame();
  ASSERT_TRUE(Press("ModeTimeAttack"));
  h.Frame();
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedModeIndex), 2);
  EXPECT_FALSE(IsShown("ModesMenu"));
  ASSERT_TRUE(Press("SceneNight"));
  TryPress("SceneNight");
  h.Frame();
  EXPECT_TRUE(IsShown("LoadingScreen"));
  EXPECT_TRUE(menu->busy());
  const double pressed = Time::time();
  while (!menu->async && Time::time() < pressed + 5) h.Frame();
  ASSERT_TRUE(menu->async);
  EXPECT_GE(Time::time() - pressed, 2.99) << "the load starts after three seconds";
  // The loading screen shows the load's own progress: requested, ready, then the new scene.
  const auto load = menu->async;
  h.Frame();
  EXPECT_EQ(TextOf("LoadingText"), "0 %");
  std::vector<std::string> shown;
  for (int i = 0; i < 10 && SceneManager::GetActiveScene().buildIndex() == 1; ++i) {
    shown.push_back(TextOf("LoadingText"));
    h.Frame();
  }
  EXPECT_NE(std::find(shown.begin(), shown.end(), "90 %"), shown.end());
  EXPECT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 3);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex), 0);
}

TEST_F(Garage, MenusCloseOnASecondPressAndEscapeGoesBackThenAsksToQuit) {
  OpenWith(1000);
  ASSERT_TRUE(Press("GarageButton"));
  h.Frame();
  ASSERT_TRUE(IsShown("GarageMenu"));
  ASSERT_TRUE(Press("OptionsButton"));
  h.Frame();
  EXPECT_FALSE(IsShown("GarageMenu"));
  // The properties choose the options with image effects.
  EXPECT_TRUE(IsShown("OptionsMenuPP"));
  EXPECT_FALSE(IsShown("OptionsMenu"));
  h.input().SetKey(KeyCode::Escape, true);
  h.Frame();
  h.input().SetKey(KeyCode::Escape, false);
  h.Frame();
  EXPECT_FALSE(IsShown("OptionsMenuPP"));
  h.input().SetKey(KeyCode::Escape, true);
  h.Frame();
  h.input().SetKey(KeyCode::Escape, false);
  h.Frame();
  EXPECT_TRUE(IsShown("QuitPopup"));
  ASSERT_TRUE(Press("QuitNoButton"));
  h.Frame();
  EXPECT_FALSE(IsShown("QuitPopup"));
  EXPECT_FALSE(h.engine.quitRequested());
  ASSERT_TRUE(Press("QuitButton"));
  h.Frame();
  ASSERT_TRUE(Press("QuitYesButton"));
  h.Frame();
  EXPECT_TRUE(h.engine.quitRequested());
}

TEST_F(Garage, WebPagesOpenTheirSetAddresses) {
  OpenWith(1000);
  ASSERT_TRUE(Press("MoreButton"));
  h.Frame();
  for (const char* b : {"RateUsButton", "MoreGamesButton", "PrivacyPolicyButton", "OtherGameButton"}) ASSERT_TRUE(Press(b)) << b;
  const auto& opened = Application::platform().openedUrls;
  ASSERT_EQ(opened.size(), 4u);
  for (const std::string& url : opened) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
  EXPECT_NE(opened[0], opened[2]);
}

TEST_F(Garage, CameraZoomNarrowsTheViewAndHidesTheInterface) {
  TROVA_ZR_MainMenuHandler* menu = OpenWith(1000);
  Camera* cam = menu->mainCam;
  ASSERT_TRUE(cam);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
  ASSERT_TRUE(Press("ZoomInButton"));
  h.Seconds(2);
  EXPECT_LE(cam->fieldOfView, 30);
  EXPECT_GE(cam->fieldOfView, 29.9f);
  EXPECT_FALSE(IsShown("UICanvas"));
  EXPECT_TRUE(IsShown("ZoomOutButton"));
  EXPECT_FALSE(IsShown("ZoomInButton"));
  ASSERT_TRUE(Press("ZoomOutButton"));
  h.Seconds(2);
  EXPECT_GE(cam->fieldOfView, 40);
  EXPECT_TRUE(IsShown("UICanvas"));
  EXPECT_TRUE(IsShown("ZoomInButton"));
}

TEST_F(Garage, TheSirenShopShowsOnlyWithTheFirstBus) {
  OpenWith(1000);
  ASSERT_TRUE(Press("GarageButton"));
  h.Frame();
  EXPECT_TRUE(IsShown("ModificationPanel"));
  ASSERT_TRUE(Press("NextBusButton"));
  h.Frame();
  EXPECT_FALSE(IsShown("ModificationPanel"));
  // A bus not owned cannot be modified: the garage's body is hidden.
  EXPECT_FALSE(IsShown("ModsBody"));
}

TEST_F(Garage, SpeedUpgradesRaiseTheTopSpeedLevelByLevelAndStopChargingAtFive) {
  OpenWith(100000);
  ASSERT_TRUE(Press("GarageButton"));
  h.Frame();
  TROVA_ZR_ModApplier* ap = ShownApplier();
  ASSERT_TRUE(ap);
  TROVA_GVM_CarControllerV3* bus = ap->carController;
  const float base = ap->defMaxSpeed;
  int coins = Coins();
  for (int level = 1; level <= 5; ++level) {
    ASSERT_TRUE(Press("SpeedUpgradeButton"));
    h.Frame();
    coins -= 300;
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(ap->speedLevel(), level);
    EXPECT_FLOAT_EQ(bus->maxspeed, base + (220 - base) * static_cast<float>(level) / 5);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerCar1(Clone)SpeedLevel"), level);
  }
  EXPECT_EQ(TextOf("SpeedUpgradeButton/Face/PriceTag"), "UPGRADED");
  ASSERT_TRUE(Press("SpeedUpgradeButton"));
  h.Frame();
  EXPECT_EQ(Coins(), coins) << "the sixth press charges nothing";
  EXPECT_FLOAT_EQ(bus->maxspeed, 220);
  // Short of coins, even a full upgrade's button says so.
  PlayerPrefs::SetInt(PrefKeys::Currency, 10);
  ASSERT_TRUE(Press("SpeedUpgradeButton"));
  h.Frame();
  EXPECT_TRUE(IsShown("NotEnoughCoins"));
  EXPECT_EQ(Coins(), 10);
}

TEST_F(Garage, PaintsAreBoughtThenAppliedAndOrangeKeepsItsAlpha) {
  OpenWith(1000);
  ASSERT_TRUE(Press("GarageButton"));
  h.Frame();
  ASSERT_TRUE(Press("UpgradesTab"));  // closes the open class
  h.Frame();
  ASSERT_TRUE(Press("ColorsTab"));
  h.Frames(2);
  ASSERT_TRUE(IsShown("Colors"));
  // The free white is owned for this bus at once.
  EXPECT_EQ(TextOf("Color_White/Face/PriceTag"), "UNLOCKED");
  EXPECT_TRUE(PlayerPrefs::HasKey("PlayerCar1(Clone)OwnedColorWhite"));
  EXPECT_FALSE(PlayerPrefs::HasKey("PlayerCar2(Clone)OwnedColorWhite"));
  EXPECT_EQ(TextOf("Color_Orange/Face/PriceTag"), "200");
  TROVA_ZR_ModApplier* ap = ShownApplier();
  const Color before = ap->bodyColor;
  ASSERT_TRUE(Press("Color_Orange"));
  TryPress("Color_Orange");  // the second tap of the frame paints, it does not pay again
  h.Frame();
  EXPECT_EQ(Coins(), 800);
  EXPECT_TRUE(PlayerPrefs::HasKey("PlayerCar1(Clone)OwnedColorOrange"));
  h.Frame();
  EXPECT_EQ(TextOf("Color_Orange/Face/PriceTag"), "UNLOCKED");
  ASSERT_TRUE(Press("Color_Orange"));
  h.Frame();
  EXPECT_EQ(Coins(), 800);
  const Color stored = TROVA_PlayerPrefsX::GetColor("PlayerCar1(Clone)BodyColor");
  EXPECT_EQ(stored, (Color{1, 0.5f, 0, 1.5f}));
  EXPECT_EQ(ap->bodyColor, stored);
  EXPECT_FALSE(before == stored);
  EXPECT_EQ(ap->bodyRenderer->sharedMaterials[0]->color, stored);
  // Short of coins a colour button does nothing at all.
  PlayerPrefs::SetInt(PrefKeys::Currency, 50);
  ASSERT_TRUE(Press("Color_Pink"));
  h.Frame();
  EXPECT_EQ(Coins(), 50);
  EXPECT_FALSE(IsShown("NotEnoughCoins"));
  EXPECT_FALSE(PlayerPrefs::HasKey("PlayerCar1(Clone)OwnedColorPink"));
}

TEST_F(Garage, WheelsAreBoughtThenFittedOnEveryWheelWithoutPilingUp) {
  OpenWith(1000);
  ASSERT_TRUE(Press("GarageButton"));
  h.Frame();
  Press("UpgradesTab");
  h.Frame();
  ASSERT_TRUE(Press("WheelsTab"));
  h.Frames(2);
  EXPECT_EQ(TextOf("Wheel_0/Face/PriceTag"), "UNLOCKED");
  EXPECT_EQ(TextOf("Wheel_2/Face/PriceTag"), "600");
  ASSERT_TRUE(Press("Wheel_2"));
  h.Frame();
  EXPECT_EQ(Coins(), 400);
  EXPECT_TRUE(PlayerPrefs::HasKey("PlayerCar1(Clone)OwnedWheel2"));
  ASSERT_TRUE(Press("Wheel_2"));
  h.Frame();
  EXPECT_EQ(Coins(), 400);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerCar1(Clone)SelectedWheel", -1), 2);
  TROVA_ZR_ModApplier* ap = ShownApplier();
  auto fitted = [&](const char* name) {
    int n = 0;
    for (Transform* t : ap->GetComponentsInChildren<Transform>(true))
      if (t->gameObject()->name == name && t->gameObject()->activeInHierarchy()) ++n;
    return n;
  };
  EXPECT_EQ(fitted("Art/Wheel_Spoke6(Clone)"), 4);
  // The too-costly wheel shows the panel; the free one replaces the fitted copies.
  ASSERT_TRUE(Press("Wheel_4"));
  h.Frame();
  EXPECT_TRUE(IsShown("NotEnoughCoins"));
  EXPECT_EQ(Coins(), 400);
  ASSERT_TRUE(Press("NotEnoughCoinsOK"));
  ASSERT_TRUE(Press("Wheel_0"));
  h.Frame();
  EXPECT_EQ(fitted("Art/Wheel_Spoke6(Clone)"), 0);
  EXPECT_EQ(fitted("Art/Wheel_Steel8(Clone)"), 4);
}

TEST_F(Garage, TheSirenIsBoughtOnceThenSwitchesOnAndOffForFree) {
  OpenWith(2000);
  ASSERT_TRUE(Press("GarageButton"));
  h.Frame();
  TROVA_ZR_ModApplier* ap = ShownApplier();
  ASSERT_TRUE(Press("SirenUpgradeButton"));
  h.Frame();
  EXPECT_EQ(Coins(), 1200);
  EXPECT_TRUE(ap->isSirenPurchased);
  ASSERT_TRUE(ap->attachedFrontSiren && ap->attachedRearSiren);
  EXPECT_TRUE(ap->attachedFrontSiren->activeSelf());
  EXPECT_EQ(TextOf("SirenUpgradeButton/Face/State"), "ON");
  EXPECT_TRUE(TROVA_PlayerPrefsX::GetBool("PlayerCar1(Clone)Siren"));
  EXPECT_TRUE(TROVA_PlayerPrefsX::GetBool("PlayerCar1(Clone)SirenAttached"));
  ASSERT_TRUE(Press("SirenUpgradeButton"));
  h.Frame();
  EXPECT_EQ(Coins(), 1200);
  EXPECT_FALSE(ap->attachedFrontSiren->activeSelf());
  EXPECT_EQ(TextOf("SirenUpgradeButton/Face/State"), "OFF");
  EXPECT_FALSE(TROVA_PlayerPrefsX::GetBool("PlayerCar1(Clone)SirenAttached"));
  // Nitrous and turbo switch the vehicle's systems on.
  PlayerPrefs::SetInt(PrefKeys::Currency, 5000);
  ASSERT_TRUE(Press("NitrousUpgradeButton"));
  ASSERT_TRUE(Press("TurboUpgradeButton"));
  h.Frame();
  EXPECT_EQ(Coins(), 5000 - 1500 - 1200);
  EXPECT_TRUE(ap->carController->useNOS);
  EXPECT_TRUE(ap->carController->useTurbo);
  EXPECT_EQ(TextOf("NitrousUpgradeButton/Face/State"), "ON");
}

TEST_F(Garage, TheMenuWorksWithTheKeyboardAndAGameController) {
  OpenWith(1000);
  ui::EventSystem& events = ui::EventSystem::current();
  auto tap = [&](KeyCode k) {
    h.input().SetKey(k, true);
    h.Frame();
    h.input().SetKey(k, false);
    h.Frame();
  };
  auto selected = [&] {
    GameObject* g = events.currentSelectedGameObject();
    return g ? g->name : std::string("<none>");
  };
  // The first move chooses the top-left control: the play button.
  tap(KeyCode::DownArrow);
  EXPECT_EQ(selected(), "SinglePlayer");
  EXPECT_TRUE(IsShown("FocusFrame"));
  tap(KeyCode::DownArrow);
  EXPECT_EQ(selected(), "MultiPlayer");
  tap(KeyCode::UpArrow);
  tap(KeyCode::Return);
  ASSERT_TRUE(IsShown("ModesMenu"));
  // The controller: the stick moves along, A presses.
  h.input().SetAxis("Horizontal", 1);
  h.Frame();
  h.input().ClearAxis("Horizontal");
  h.Frame();
  EXPECT_EQ(selected(), "ModeOneWay");
  h.input().SetKey(KeyCode::JoystickButton0, true);
  h.Frame();
  h.input().SetKey(KeyCode::JoystickButton0, false);
  h.Frame();
  EXPECT_TRUE(IsShown("ScenesMenu"));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedModeIndex), 0);
  // Escape (or B) goes back a step.
  tap(KeyCode::Escape);
  EXPECT_TRUE(IsShown("ModesMenu"));
  h.input().SetKey(KeyCode::JoystickButton1, true);
  h.Frame();
  h.input().SetKey(KeyCode::JoystickButton1, false);
  h.Frame();
  EXPECT_FALSE(IsShown("ModesMenu"));
  // A dialog keeps the selection inside it.
  tap(KeyCode::Escape);
  ASSERT_TRUE(IsShown("QuitPopup"));
  tap(KeyCode::DownArrow);
  tap(KeyCode::RightArrow);
  EXPECT_TRUE(selected() == "QuitYesButton" || selected() == "QuitNoButton") << selected();
  // A mouse press puts the frame away.
  h.input().SetKey(KeyCode::Mouse0, true);
  h.Frame();
  h.input().SetKey(KeyCode::Mouse0, false);
  h.Frame();
  EXPECT_FALSE(IsShown("FocusFrame"));
}

// The upgrade law on a bus of its own (a template tuned to 160 km/h, 2 and 3 on the helpers).
TEST_F(Garage, LevelsRunFromTheTemplatesFiguresToTheUpgradesEnd) {
  content::RegisterScenes();
  auto bus = [&](float maxspeed) {
    TROVA_GVM_CarControllerV3* car = nullptr;
    h.Load([&](Scene&) {
      auto t = Resources::FindTemplate("PlayerCar1");
      GameObject* copy = Instantiate(*t, Vector3{}, Quaternion::identity());
      copy->SetActive(false);
      car = copy->GetComponent<TROVA_GVM_CarControllerV3>();
      car->maxspeed = maxspeed;
      car->highwaySteeringHelper = 2;
      car->highwayBrakingHelper = 3;
      copy->SetActive(true);
    });
    h.Frame();
    return car->GetComponent<TROVA_ZR_ModApplier>();
  };
  struct Case {
    int level;
    float speed, handling, brake;
  };
  for (const Case c : {Case{0, 160, 2, 3}, Case{1, 172, 2.4f, 3.2f}, Case{3, 196, 3.2f, 3.6f}, Case{5, 220, 4, 4}}) {
    PlayerPrefs::DeleteAll();
    TROVA_ZR_ModApplier* ap = bus(160);
    ap->SetSpeedLevel(c.level);
    ap->SetHandlingLevel(c.level);
    ap->SetBrakeLevel(c.level);
    ap->UpdateStats();
    EXPECT_NEAR(ap->carController->maxspeed, c.speed, 1e-3f) << c.level;
    EXPECT_NEAR(ap->carController->highwaySteeringHelper, c.handling, 1e-4f) << c.level;
    EXPECT_NEAR(ap->carController->highwayBrakingHelper, c.brake, 1e-4f) << c.level;
    // Past the end is ignored.
    ap->SetSpeedLevel(6);
    EXPECT_EQ(ap->speedLevel(), c.level);
  }
  // A template faster than the upgrades' end raises the end to its own speed: upgrading leaves it.
  PlayerPrefs::DeleteAll();
  TROVA_ZR_ModApplier* fast = bus(240);
  h.Frame();
  EXPECT_FLOAT_EQ(fast->maxUpgradeSpeed, 240);
  fast->SetSpeedLevel(2);
  fast->UpdateStats();
  EXPECT_FLOAT_EQ(fast->carController->maxspeed, 240);
  // A level stored outside 0..5 (a hand-edited save) is held to the range, and a stored wheel
  // outside the catalogue keeps the bus's own.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("PlayerCar1(Clone)SpeedLevel", 9);
  PlayerPrefs::SetInt("PlayerCar1(Clone)BrakeLevel", -4);
  PlayerPrefs::SetInt("PlayerCar1(Clone)SelectedWheel", 40);
  TROVA_ZR_ModApplier* odd = bus(160);
  EXPECT_EQ(odd->speedLevel(), 5);
  EXPECT_EQ(odd->brakeLevel(), 0);
  EXPECT_FLOAT_EQ(odd->carController->maxspeed, 220);
  EXPECT_FALSE(odd->selectedWheel);
  // An unpainted bus keeps its factory paint; the keys are written back as the bus is shown.
  EXPECT_EQ(odd->bodyColor, *odd->factoryBodyColor);
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerCar1(Clone)SpeedLevel"), 5);
}
