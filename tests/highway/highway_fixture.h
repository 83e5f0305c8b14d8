#pragma once
// Small highway scenes for tests: a camera that moves at a set speed, lanes, box traffic cars.
#include <gtest/gtest.h>

#include "content/layers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "highway/gameplay_handler.h"
#include "highway/road_pooling.h"
#include "highway/traffic_car.h"
#include "highway/traffic_pooling.h"
#include "tests/support/harness.h"

namespace htest {

inline constexpr float kLanes[4] = {-6.625f, -2.875f, 2.875f, 6.625f};

// Moves its object along +z at `speed` m/s of game time.
class Dolly final : public engine::Component {
 public:
  float speed = 0;
  void Update() override {
    transform()->Translate(engine::Vector3::forward() * (speed * engine::Time::deltaTime()), engine::Space::World);
  }
};

// The scene's run controller, standing in for a run: what traffic, the camera and the scoring read
// of it (mode, start flag, pause, the bonus in distanceScorePlus) is there, but it spawns no bus,
// runs no clock, takes no part in the run's events and has nothing of a run's end to settle.
class StandInRun final : public TROVA_ZR_GamePlayHandler {
 public:
  StandInRun() { runEndSettled_ = true; }
  void OnEnable() override { instance_.Claim(*this); }
  void OnDisable() override { instance_.Release(*this); }
  void Start() override {}
  void Update() override {}
};

// A box car (4.4 × 1.5 × 1.8 m) with the traffic component, on the traffic layer.
engine::Template BoxCar(const char* name, float maximumSpeed = 15);

class HighwayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  engine::Camera* MakeCamera(engine::Vector3 at = {0, 5, -10});
  TROVA_ZR_TrafficPooling* MakePool(const std::vector<engine::Template>& cars, int frequence = 1);
  TROVA_ZR_GamePlayHandler* MakeRun(TROVA_ZR_GamePlayHandler::Mode mode, bool started = true);
  lrtest::Harness h;
  std::vector<std::shared_ptr<const engine::Template>> keep_;
};

}  // namespace htest
