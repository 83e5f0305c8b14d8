#pragma once
// The race proving ground's own helpers: a driver that works a racer from the keyboard, a game
// controller or a --script (the race's player input is a component of its own, for races), and a
// chase camera behind the racer.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "racing/race_vehicle.h"

namespace content {

// Holds the racer's seat and drives it each frame from the "Vertical" (throttle up, brake down),
// "Horizontal" (steering) and "Jump" (handbrake) axes and the nitro keys (Left Shift, F), the
// game controller's triggers, stick and A/B buttons. Braking cancels the throttle.
class DeviceDriver final : public engine::Component {
 public:
  engine::Handle<CVLN::RaceVehicle> racer;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

// Rides `distance` metres behind and `height` above the racer, looking a little ahead of it,
// smoothed on real time; further back the faster the racer goes.
class RacerCamera final : public engine::Component {
 public:
  engine::Handle<CVLN::RaceVehicle> racer;
  float distance = 9;      // m at rest
  float height = 3.2f;     // m
  float lookHeight = 1.2f; // m above the racer's origin
  float smoothing = 5;     // 1/s
  float distancePerSpeed = 0.04f;  // extra m per m/s
  // Follows the racer tagged "Player" once there is one (a race spawns it after the scene wakes),
  // placed far enough behind it to see over it.
  bool followPlayer = false;

  // Distance, height and aim to suit the racer: behind a bus by its length, close to a motorbike.
  void FitTo(const CVLN::RaceVehicle& racer);

  void Start() override;
  void LateUpdate() override;
};

}  // namespace content
