#pragma once
// The one seam between the vehicle and the highway run it may be driving in. The highway code
// builds on the vehicle, so the vehicle cannot name the run's classes; instead the highway's road
// pool, run controller and player handler derive from these, and the vehicle (its helpers, the
// head-up display) finds them by type or hears of them by the spawn event. A scene without them
// (the proving ground, the garage) is not a highway: the vehicle skips what needs them.
#include "engine/core/component.h"
#include "engine/core/event.h"

// The endless road (TROVA_ZR_RoadPooling).
class HighwayRoad : public engine::Component {
 public:
  // Half-width of the road, m: beyond x = ±roadWidth the front wheels stop steering outwards.
  float roadWidth = 13.5f;
};

// The run controller (TROVA_ZR_GamePlayHandler): the run's mode and whether it has started.
class HighwayRun : public engine::Component {
 public:
  // The highway's modes, by the index "SelectedModeIndex" stores (4, free driving, is run as
  // one-way by the controller and read by the player handler alone).
  enum class Mode { OneWay = 0, TwoWay = 1, TimeAttack = 2, Bomb = 3 };

  Mode mode = Mode::OneWay;
  bool gameStarted = false;  // control has been handed to the player
};

// The player's run as the head-up display shows it.
struct HighwayFigures {
  float score = 0;
  float speed = 0;                     // km/h
  float distance = 0;                  // km
  float highSpeedCurrent = 0;          // s of the current stretch above the high-speed threshold
  float oppositeDirectionCurrent = 0;  // s of the current stretch on the oncoming side
  float timeLeft = 0;                  // s on the time-attack clock
  int combo = 0;                       // near misses in the running combo
  bool bombTriggered = false;
  float bombHealth = 100;              // 0 .. 100
};

// The player's run on the bus (TROVA_ZR_PlayerHandler).
class HighwayPlayer : public engine::Component {
 public:
  // Raised when a player's run component is enabled (the bus has spawned into a run).
  static inline engine::Event<HighwayPlayer*> OnPlayerSpawned;

  virtual HighwayFigures Figures() const = 0;
};
