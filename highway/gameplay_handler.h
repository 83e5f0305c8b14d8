#pragma once
// The highway run controller: reads the chosen bus and mode, spawns the bus rolling and out of
// the player's hands, gives control after four seconds, and (with the player's run) pauses,
// offers continues and closes the run.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "vehicle/car_controller.h"
#include "vehicle/highway_hooks.h"

class TROVA_ZR_GamePlayHandler : public HighwayRun {
 public:
  enum class Mode { OneWay = 0, TwoWay = 1, TimeAttack = 2, Bomb = 3 };
  enum class DayOrNight { Day = 0, Night = 1, Rainy = 2, Snowy = 3 };

  DayOrNight dayOrNight = DayOrNight::Day;
  Mode mode = Mode::OneWay;
  engine::Handle<engine::Transform> spawnLocation;
  engine::Handle<engine::GameObject> player;
  int selectedCarIndex = 0, selectedModeIndex = 0;
  float minimumSpeed = 40;  // km/h: the bus enters the road at minimumSpeed / 1.75 m/s
  // gameStarted (from HighwayRun): control has been handed to the player.
  bool paused = false;
  int totalPlayedCount = 0;

  static inline engine::Event<> OnPaused;
  static inline engine::Event<> OnResumed;

  static TROVA_ZR_GamePlayHandler* Instance();

  void SpawnCarhere();
  engine::Routine WaitForGameStart();
  TROVA_GVM_CarControllerV3* playerVehicle() const;

  void Awake() override;
  void Start() override;
};
