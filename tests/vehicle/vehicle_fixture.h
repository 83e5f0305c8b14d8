#pragma once
// A flat asphalt ground and a box-bodied test bus on four wheels, built the way the bus templates
// are, for drivetrain and wheel tests that need no art.
#include <gtest/gtest.h>

#include <functional>

#include "content/surfaces.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "tests/support/harness.h"
#include "vehicle/car_controller.h"
#include "vehicle/gvm.h"
#include "vehicle/wheel_collider.h"

namespace vtest {

struct BusSetup {
  float mass = 12000;        // kg
  float length = 11.0f, width = 2.5f, height = 2.8f;
  float wheelbase = 6.0f, track = 2.1f, radius = 0.5f;
  float engineTorque = 10000;
  float brakeTorque = 12000;
  float maxspeed = 140;
  int totalGears = 6;
  float minimumSpeed = 20;
};

// The ground: one big static box, its top at y = 0, of the named surface.
engine::GameObject* MakeGround(float halfSize = 20000, const char* surface = "Asphalt", engine::Vector3 at = {});
// A strip of another surface lying on the ground (its top 1 cm above it).
engine::GameObject* MakeStrip(const char* surface, engine::Vector3 center, engine::Vector3 size);
TROVA_GVM_CarControllerV3* MakeBus(const BusSetup& setup, engine::Vector3 position = {0, 1.2f, 0},
                                   engine::Quaternion rotation = engine::Quaternion::identity());

// The drivetrain, aids and sound tests drive through the keyboard scheme (axes and keys read by
// the vehicle itself); the shipped settings choose the on-screen controls. These register a copy
// of the current settings with the given control for the current engine (before any vehicle or
// control reads it) and return it, for a test to change further.
std::shared_ptr<TROVA_GVM_Settings> UseControlScheme(TROVA_GVM_Settings::ControllerType scheme);
void UseKeyboardScheme();

// Sets up the ground's surfaces and the keyboard scheme.
class VehicleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs physics steps (one per frame) until `done` or `maxSeconds` of game time.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds);
  lrtest::Harness h;
};

// The proving ground loaded in `h` with the game's bus `index` (the catalogue's order, then the
// bomb bus) at the origin; returns it (the scene's player vehicle). The art and bus templates must
// be registered.
TROVA_GVM_CarControllerV3* LoadProvingGround(lrtest::Harness& h, int index);

// The game's own buses, built from their templates, on the proving ground under the keyboard
// scheme.
class BusTest : public VehicleTest {
 protected:
  void SetUp() override;
  TROVA_GVM_CarControllerV3* Ground(int index) { return LoadProvingGround(h, index); }
  void Throttle(float v) { h.input().SetAxis("Vertical", v); }
  void Steer(float v) { h.input().SetAxis("Horizontal", v); }
};

}  // namespace vtest
