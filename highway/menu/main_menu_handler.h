#pragma once
// The main menu and garage (scene 1): the player browses the buses (one display copy of each
// catalogue bus, only the shown one active), buys and selects them, picks a highway mode (with
// each mode's best score) and a highway scene, or pays a race difficulty's entry fee; scenes
// load in the background behind the loading screen. It also shows the coin balance, the privacy
// notice, the quit confirmation and a camera zoom on the shown bus.
//
// Coins: every purchase is the spending pattern of highway/menu/purchase.h (allowed when the
// balance covers the price, never below zero, saved at once with what it bought). A fee, a
// purchase or a scene button pressed again while its wait or load runs does nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "vehicle/car_controller.h"

class TROVA_ZR_ModApplier;

class TROVA_ZR_MainMenuHandler : public engine::Component {
 public:
  // Race difficulties: entry fee (coins) and the "mullevel" value each writes.
  struct Difficulty {
    int fee;
    int level;
  };
  static constexpr Difficulty kEasy{500, 1}, kMedium{1000, 2}, kHard{2000, 3};
  static constexpr int kRaceScene = 7;
  static constexpr int kFirstLevelScene = 9;  // level n is build index 8 + n
  static constexpr float kLoadDelay = 3;  // s between a scene button (or a fee) and the load

  engine::Handle<engine::Transform> carSpawnLocation;
  std::vector<engine::Handle<engine::GameObject>> createdCars;  // one per catalogue bus
  engine::Handle<TROVA_GVM_CarControllerV3> currentCar;          // the shown bus's
  int carIndex = 0;                                               // the shown bus
  engine::Handle<engine::GameObject> optionsMenu, optionsMenu_PP, carSelectionMenu, modsSelectionMenu,
      sceneSelectionMenu, coinsMenu, creditsMenu, quitpopup, multimodepanel, MODELEVEL, loadingScreen;
  std::vector<engine::Handle<engine::GameObject>> Buttonstohide;
  std::shared_ptr<engine::AsyncOperation> async;  // the running scene load
  std::vector<engine::Handle<TROVA_GVM_CarControllerV3>> currentCarControllers;
  std::vector<engine::Handle<TROVA_ZR_ModApplier>> currentModAppliers;
  engine::Handle<engine::ui::Text> currency, bestScoreOneWay, bestScoreTwoWay, bestScoreTimeLeft, bestScoreBomb,
      busesName;
  engine::Handle<engine::GameObject> buyCarButton, selectCarButton, modCarPanel, notenoughmoney, NotEnoughmoney,
      PrivacyPolicy, UICanvas, zoonbuttonOn, zoombuttonoff, ModificationPanel;
  engine::Handle<engine::Camera> mainCam;
  bool ischecked = false, ischecked1 = false;  // zooming in, zooming out
  engine::Handle<engine::ui::Button> Single, Multiple;
  std::vector<std::shared_ptr<engine::ui::Sprite>> IMGsPRITES;
  engine::Handle<engine::AudioSource> mainMenuSoundtrack;

  // Our own: the loading screen's bar and figure, showing the background load's progress.
  engine::Handle<engine::ui::Image> loadingBar;
  engine::Handle<engine::ui::Text> loadingText;
  // Display names under the bus, by catalogue index.
  static const char* CarName(int index);

  static TROVA_ZR_MainMenuHandler* Instance() { return instance_.get(); }

  // Button actions.
  void BuyCar();
  void SelectCarhere();
  void PositiveCarIndexhere();
  void NegativeCarIndexhere();
  void EnableMenuhere(engine::GameObject* activeMenu);
  void EnableMenuSM();
  void SelectScenehere(int levelIndex);
  void SelectModehere(int _modeIndex);
  void multiplayerScene();
  // A difficulty opens the level selection (MODELEVEL) when the scene has one; its fee is charged
  // when a race starts from there (PlayLevelhere). Without a level selection the fee starts the
  // difficulty race (scene 7) at once.
  void easy();
  void medium();
  void hard();
  // Our own: starts the race of build index `buildIndex` (a bought level, 9..28, or the difficulty
  // race, 7) for the difficulty chosen last, charging its fee and writing its "mullevel".
  void PlayLevelhere(int buildIndex);
  // The difficulty chosen last (fee 0: none yet).
  Difficulty chosenDifficulty() const { return chosen_; }
  void QuitGame();
  void ExitGame();
  void noQuit();
  void press();
  void SingleMultiplayer();
  void Rateus();
  void MoreGames();
  void privacy();
  void DunehopAd();
  void OK();
  void back();
  void Mainmenu();
  void RewardScene();
  void zoomedCamOn();
  void zoomedCamOFF();
  void showinter();
  void show1inter();
  void showads();
  void show1banner() {}

  void CreateCarshere();
  void SpawnCar();
  void BestScoreshere();
  void CarNames();
  engine::Routine wait(int indexss);
  engine::Routine waitfor();
  engine::Routine zoombuttonOnfunc();
  engine::Routine zoombuttonOFFfunc();

  // The shown bus is owned (its ownership key is 1).
  bool ShownCarOwned() const;
  // A scene load or a paid race's wait is under way: scene, fee and purchase buttons do nothing.
  bool busy() const { return busy_; }

  const engine::MethodTable* methods() const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void PayFee(const Difficulty& d);
  void StartPaidRace(int buildIndex);
  engine::Routine ShowLoad();
  std::string OwnedKey(int index) const;
  static void Interstitial();
  static void Banner();
  static inline engine::SceneInstance<TROVA_ZR_MainMenuHandler> instance_;
  bool busy_ = false;
  int pendingFee_ = 0;  // the fee paid for the race about to load
  Difficulty chosen_{0, 0};
  int raceScene_ = kRaceScene;  // the paid race about to load
};
