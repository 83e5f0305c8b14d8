#pragma once
// The highway run controller: reads the chosen bus and mode, spawns the bus rolling and out of
// the player's hands, gives control after four seconds, shows distance milestones, pauses and
// resumes, sells continues after a crash, and when the run ends pays the distance bonus, keeps
// the mode's best score and offers a restart or the way back to the menu.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "highway/results/dynamic_score_displayer.h"
#include "vehicle/car_controller.h"
#include "vehicle/highway_hooks.h"

class TROVA_ZR_PlayerHandler;

class TROVA_ZR_GamePlayHandler : public HighwayRun {
 public:
  using Mode = HighwayRun::Mode;  // OneWay 0, TwoWay 1, TimeAttack 2, Bomb 3
  enum class DayOrNight { Day = 0, Night = 1, Rainy = 2, Snowy = 3 };
  using Materials = std::vector<std::shared_ptr<engine::Material>>;

  DayOrNight dayOrNight = DayOrNight::Day;
  // mode (from HighwayRun): the mode of this run, OneWay unless the stored index says 1 to 3.
  engine::Handle<engine::GameObject> gameplayCanvas, gameoverCanvas;
  engine::Handle<engine::Transform> spawnLocation;
  engine::Handle<engine::GameObject> player;
  int selectedCarIndex = 0, selectedModeIndex = 0;
  float minimumSpeed = 40;  // km/h: the bus enters the road at minimumSpeed / 1.75 m/s
  // gameStarted (from HighwayRun): control has been handed to the player.
  bool paused = false;
  int totalPlayedCount = 0;
  static inline engine::Event<> OnPaused;
  static inline engine::Event<> OnResumed;
  engine::Handle<engine::AudioSource> gameplaySoundtrack;
  engine::Handle<engine::GameObject> backgroundsound;
  // Livery paints of the seven player buses and of the bomb bus, by livery index.
  Materials mat, mat1, mat2, mat3, mat4, mat5, mat6, mat7bomb;
  int liveryMaterialIndex = 0;  // which of a painted part's materials the livery replaces
  int x = 0, y = 0, z = 0, a = 0, b = 0, c = 0, d = 0, bomb = 0;
  engine::Handle<engine::Renderer> rend;
  engine::Handle<engine::GameObject> tag1;
  engine::Handle<engine::GameObject> Distancetext, Distancetext1;
  engine::Handle<engine::GameObject> RevivePanel;
  engine::Handle<engine::ui::Text> reviveseconds, ReviveMoneytext;
  engine::Handle<engine::ui::Text> distanceScore;
  int distanceScorePlus = 0;
  engine::Handle<engine::AudioSource> CoinCollectSound, levelEnd;
  int crash = 0;
  engine::Handle<engine::ui::Text> tex;
  int ReviveCountforCoindeduction = 0;
  // A bus picked for this run alone (the command line's), standing in for the stored selection:
  // an index into the bus catalogue, -1 for none. The scene builder sets it.
  int overrideCarIndex = -1;

  static TROVA_ZR_GamePlayHandler* Instance() { return instance_.get(); }
  // What the next continue costs, by the continues already bought in this scene.
  static int RevivePrice(int bought);
  // The distance bonus for a run of `km`; 0 below 500 m.
  static int DistanceBonus(float km);
  // The run's end has been fully handled (bonus paid, score kept).
  bool runEndSettled() const { return runEndSettled_; }

  // Button actions.
  void PausedMenu();
  void RestartGame();
  void MainMenuGame();
  void Revive();

  void SpawnCarhere();  // spawns the chosen bus (the bomb bus in bomb runs) rolling, out of the player's hands
  void CoinsDeduct();   // a paid continue: closes the offer and puts the bus back on the road
  engine::Routine WaitForGameStart();             // hands the bus to the player after 4 s
  engine::Routine DistantText();                  // shows the milestone banner for 3 s
  engine::Routine OnGameOver(float delayTime);    // after `delayTime` s of real time: bonus, best score
  void ZR_PlayerHandler_OnPlayerSpawned(TROVA_ZR_PlayerHandler* player);
  void ZR_PlayerHandler_OnNearMiss(TROVA_ZR_PlayerHandler* player, int score, TROVA_ZR_DynamicScoreDisplayer::Side side);
  void ZR_PlayerHandler_OnPlayerDied(TROVA_ZR_PlayerHandler* player);
  TROVA_GVM_CarControllerV3* playerVehicle() const;

  const engine::MethodTable* methods() const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 protected:
  // A stand-in run controller (a small scene's, a test's) holds the accessor the same way, and
  // says whether it has anything left to settle.
  static inline engine::SceneInstance<TROVA_ZR_GamePlayHandler> instance_;
  bool runEndSettled_ = false;

 private:
  void PaintLivery();
  // The run's figures for `--report`.
  nlohmann::json ReportFigures() const;
  std::vector<int> subscriptions_;
  int loadedSub_ = 0;
  bool runEnded_ = false;
  bool bannerRunning_ = false;
  int coinsBefore_ = 0;
  std::string busTemplate_;
  mutable nlohmann::json lastRun_ = nlohmann::json::object();
};
