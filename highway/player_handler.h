#pragma once
// The player's run on the highway, on every player bus: distance, score, near misses and combos,
// high-speed and opposite-direction time, the time-attack clock and the bomb, counted traffic hits
// with the continue offer, the reset of a stalled or strayed bus, and the run's three events.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"
#include "highway/results/dynamic_score_displayer.h"
#include "highway/road_pooling.h"
#include "vehicle/car_controller.h"
#include "vehicle/highway_hooks.h"

class TROVA_ZR_GamePlayHandler;

class TROVA_ZR_PlayerHandler : public HighwayPlayer {
 public:
  engine::Handle<TROVA_GVM_CarControllerV3> carController;
  engine::Handle<TROVA_ZR_RoadPooling> roadPooling;
  engine::Handle<engine::RigidBody> rigid;
  bool gameOver = false;
  float score = 0;
  float timeLeft = 100;  // s of the time-attack clock
  int combo = 0;
  float speed = 0;       // km/h
  float distance = 0;    // km
  float highSpeedCurrent = 0, highSpeedTotal = 0;                   // s
  float opposideDirectionCurrent = 0, opposideDirectionTotal = 0;   // s
  int count = 0;         // counted traffic hits since the last reset
  int money = 0;         // coins from traffic hits this run
  int crashes = 0;
  std::vector<engine::Handle<engine::GameObject>> hi, W, dashboard, hands;
  engine::Handle<engine::GameObject> needle, needle1;
  bool colliding = true;
  bool revive = false;
  engine::Handle<engine::ui::Text> ReviveMoneytext;
  engine::Vector3 previousPosition;
  std::string currentTrafficCarNameLeft, currentTrafficCarNameRight;
  int nearMisses = 0;
  float comboTime = 0;
  bool bombTriggered = false;
  float bombHealth = 100;

  // OnPlayerSpawned (from HighwayPlayer): raised with this handler when it is enabled.
  static inline engine::Event<TROVA_ZR_PlayerHandler*, int, TROVA_ZR_DynamicScoreDisplayer::Side> OnNearMiss;
  static inline engine::Event<TROVA_ZR_PlayerHandler*> OnPlayerDied;

  // The enabled handler of the player's bus (those of the menu's buses sleep), or null.
  static TROVA_ZR_PlayerHandler* Instance() { return instance_.get(); }
  // The handler behind a spawn event's player (null for any other kind of highway player).
  static TROVA_ZR_PlayerHandler* Of(HighwayPlayer* player) { return dynamic_cast<TROVA_ZR_PlayerHandler*>(player); }
  HighwayFigures Figures() const override;
  int minimumSpeedForGainScore() const;
  int minimumSpeedForHighSpeed() const;
  bool gameStarted() const;
  // The continue offer is open: the bus is frozen and waits for a paid continue or the clock.
  bool offerOpen() const { return offerOpen_; }
  // What ended the run: "clock", "crashes", "bomb", or "none" while it goes on.
  const char* endReason() const { return endReason_; }

  void OnGameOver(float delayTime);           // ends the run once (the delay is not used)
  void CheckNearMisshere();                   // the side rays' near misses and the high beam's flash
  void CheckStatushere();                     // puts a stopped or strayed bus back on the road
  void getallessentials();                    // collects the bus parts that blink after a hit
  void GetRigidhere();                        // lets the bus move again (body not kinematic)
  // A continue was bought: the offer closes at once (its countdown stops, as it would on seeing
  // `revive` at its next step), so the next hit counts and a second press buys nothing.
  void TakeContinue();

  engine::Routine box();          // re-opens the hit gate 0.3 s after a counted hit
  engine::Routine WaitforFail();  // the continue offer's 4 s countdown; ends the run unless paid
  engine::Routine wait2();        // puts the bus back 20 m after a hit or a continue, then blinks it
  engine::Routine again();        // blinks the bus for 2.1 s

  const engine::MethodTable* methods() const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& col) override;

 private:
  static inline engine::SceneInstance<TROVA_ZR_PlayerHandler> instance_;
  void ScoreNearMiss(TROVA_ZR_DynamicScoreDisplayer::Side side);
  void SideRay(engine::Vector3 direction, std::string& remembered, TROVA_ZR_DynamicScoreDisplayer::Side side);
  void Show(bool visible);
  // Ends the run for `reason` unless it has ended already: the first reason stands.
  void EndRun(const char* reason);
  int selectedModeIndex_ = 0;
  bool offerOpen_ = false;
  const char* endReason_ = "none";
};

// The bomb on the bomb bus: its lamp blinks and its timer beeps faster as the bomb's health runs
// out.
class TROVA_ZR_Bomb : public engine::Component {
 public:
  engine::Handle<TROVA_ZR_PlayerHandler> handler;
  engine::Handle<engine::Light> bombLight;
  float signalTimer = 0;
  engine::Handle<engine::AudioSource> bombTimerAudioSource;

  void Start() override;
  void FixedUpdate() override;
};
