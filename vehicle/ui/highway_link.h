#pragma once
// What the highway head-up display reads of a highway run. The highway code builds on the
// vehicle, so the vehicle cannot name the run's classes; the content layer, which knows both,
// installs the link (content/ui/highway_link.cpp) and the display asks it. With no link installed
// the display has no player to show and leaves its texts alone.
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

// The player's run as the display shows it.
struct TROVA_GVM_HighwayFigures {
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

class TROVA_GVM_HighwayLink {
 public:
  enum class Mode { OneWay = 0, TwoWay = 1, TimeAttack = 2, Bomb = 3 };

  virtual ~TROVA_GVM_HighwayLink() = default;
  // Calls `fn` with every player handler that spawns while `owner` lives; returns an id.
  virtual int SubscribeSpawned(const engine::Object* owner, std::function<void(engine::Component*)> fn) = 0;
  virtual void UnsubscribeSpawned(int id) = 0;
  // The figures of `player`; false when it is not a highway player handler.
  virtual bool Read(const engine::Component& player, TROVA_GVM_HighwayFigures& out) const = 0;
  // The scene's run mode (one-way when there is no run controller).
  virtual Mode mode() const = 0;

  // One link for the process (installing again replaces it; null removes it).
  static void Install(std::shared_ptr<TROVA_GVM_HighwayLink> link);
  static TROVA_GVM_HighwayLink* installed();
};
