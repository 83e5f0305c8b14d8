// The drivetrain as a driver meets it: gear tables, the automatic gearbox through the gears, braking
// and downshifts, the minimum-speed rules, reverse, top-speed changes, and the faults mended.
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "tests/vehicle/vehicle_fixture.h"

using namespace engine;
using vtest::BusSetup;
using vtest::MakeBus;
using vtest::MakeGround;

class Drivetrain : public vtest::VehicleTest {};


TEST_F(Drivetrain, GearTablesFromTopSpeed) {
  MakeGround();
  BusSetup s;
  s.maxspeed = 220;
  auto* bus = MakeBus(s);
  ASSERT_TRUE(bus);
  bus->gearShiftingThreshold = 0.85f;
  bus->SetTorqueCurves();
  const float tops[] = {40.33f, 80.67f, 121.0f, 161.33f, 201.67f, 242.0f};
  const float ups[] = {31.17f, 62.33f, 93.5f, 124.67f, 155.83f};
  ASSERT_EQ(bus->maxSpeedForGear.size(), 6u);
  ASSERT_EQ(bus->targetSpeedForGear.size(), 5u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(bus->maxSpeedForGear[i], tops[i], 0.01f);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(bus->targetSpeedForGear[i], ups[i], 0.01f);
  // First gear peaks at 2.5 and has nothing left at its top; higher gears end at 0.15 and go to -3.
  const auto& c0 = bus->engineTorqueCurve[0];
  EXPECT_NEAR(c0.Evaluate(0), 2.0f, 1e-4f);
  EXPECT_NEAR(c0.Evaluate(bus->maxSpeedForGear[0] / 5), 2.5f, 1e-4f);
  EXPECT_NEAR(c0.Evaluate(bus->maxSpeedForGear[0]), 0.0f, 1e-4f);
  EXPECT_NEAR(c0.Evaluate(500), 0.0f, 1e-4f);
  const auto& c3 = bus->engineTorqueCurve[3];
  EXPECT_NEAR(c3.Evaluate(220 * 4 / 6.0f), 0.15f, 1e-4f);
  EXPECT_NEAR(c3.Evaluate(2 * 220 * 4 / 6.0f), -3.0f, 1e-4f);
  EXPECT_NEAR(c3.Evaluate(1000), -3.0f, 1e-4f);
}

TEST_F(Drivetrain, FullThrottleClimbsEveryGearInOrder) {
  MakeGround();
  BusSetup s;
  s.minimumSpeed = 1;  // no highway creep: the throttle alone drives
  auto* bus = MakeBus(s);
  h.Frames(50);  // settle on the springs
  struct Shift {
    int from, to;
    float speed, target;
    int step;
  };
  std::vector<Shift> shifts;
  std::vector<int> changeSteps;
  int gear = bus->currentGear, step = 0, changeStart = -1, topGearStep = -1;
  float topSpeed = 0, gasDuringChange = 0;
  bool wasChanging = false;
  h.input().SetAxis("Vertical", 1);
  RunUntil(
      [&] {
        ++step;
        topSpeed = std::max(topSpeed, bus->speed);
        if (bus->changingGear) gasDuringChange = std::max(gasDuringChange, bus->_gasInput());
        if (bus->changingGear && !wasChanging) changeStart = step;
        if (!bus->changingGear && wasChanging) changeSteps.push_back(step - changeStart);
        wasChanging = bus->changingGear;
        if (bus->currentGear != gear) {
          shifts.push_back({gear, bus->currentGear, bus->speed, 0, step});
          gear = bus->currentGear;
          if (gear == bus->totalGears - 1) topGearStep = step;
        }
        return topGearStep >= 0 && step - topGearStep > 1500;  // 30 s in top gear
      },
      150);
  ASSERT_EQ(shifts.size(), 5u) << "top speed " << topSpeed;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(shifts[i].from, i);
    EXPECT_EQ(shifts[i].to, i + 1);
  }
  // A change lasts the shift delay (0.35 s = 17.5 steps) with no throttle.
  for (int n : changeSteps) {
    EXPECT_GE(n, 17);
    EXPECT_LE(n, 19);
  }
  EXPECT_EQ(gasDuringChange, 0.0f);
  std::cout << "[ measure ] top speed " << topSpeed << " km/h of " << bus->maxspeed << "\n";
  EXPECT_LE(topSpeed, bus->maxspeed * 1.03f);
  EXPECT_GT(topSpeed, bus->maxspeed * 0.85f);
}

TEST_F(Drivetrain, UpshiftsAtTheFirstStepPastNinetyPercent) {
  MakeGround();
  BusSetup s;
  s.minimumSpeed = 1;
  auto* bus = MakeBus(s);
  h.Frames(50);
  h.input().SetAxis("Vertical", 1);
  float before = 0;
  int checked = 0;
  RunUntil(
      [&] {
        if (bus->changingGear && checked == bus->currentGear) {
          // The change began in the step that first saw the speed reach 90 % of the upshift speed.
          const float trigger = 0.9f * bus->targetSpeedForGear[static_cast<size_t>(bus->currentGear)];
          EXPECT_GE(bus->speed, trigger);
          EXPECT_LT(before, trigger);
          ++checked;
        }
        before = bus->speed;
        return checked >= 3;
      },
      60);
  EXPECT_EQ(checked, 3);
}

TEST_F(Drivetrain, BrakingFromSpeedDownshiftsInOrder) {
  MakeGround();
  BusSetup s;
  s.minimumSpeed = 1;
  auto* bus = MakeBus(s);
  h.Frames(50);
  h.input().SetAxis("Vertical", 1);
  ASSERT_TRUE(RunUntil([&] { return bus->currentGear >= 3 && !bus->changingGear; }, 90));
  h.input().SetAxis("Vertical", -1);
  std::vector<int> gears{bus->currentGear};
  RunUntil(
      [&] {
        if (bus->currentGear != gears.back()) gears.push_back(bus->currentGear);
        return bus->speed < 2;
      },
      60);
  for (size_t i = 1; i < gears.size(); ++i) EXPECT_EQ(gears[i], gears[i - 1] - 1);
  EXPECT_EQ(gears.back(), 0);
}

TEST_F(Drivetrain, MinimumSpeedRules) {
  MakeGround();
  BusSetup s;
  s.minimumSpeed = 20;
  auto* bus = MakeBus(s);
  h.Frames(50);
  // Released from standstill with no pedal the bus drives itself up towards the minimum speed...
  h.Frames(250);
  EXPECT_GT(bus->speed, 10.0f);
  // ...and the brake pedal does nothing at or below it.
  h.input().SetAxis("Vertical", -1);
  h.Frame();
  EXPECT_LE(bus->speed, 20.0f);
  EXPECT_EQ(bus->_brakeInput(), 0.0f);
  EXPECT_EQ(bus->_handbrakeInput(), 0.0f);
  // A nearly empty throttle (fuel 0.25 or less) gives no drive whatever the pedal.
  bus->fuelInput = 0.25f;
  h.input().SetAxis("Vertical", 1);
  h.Frame();
  EXPECT_EQ(bus->_gasInput(), 0.0f);
}

TEST_F(Drivetrain, ReverseEngagesAfterTheShiftDelayAndLeavesWhenReleased) {
  MakeGround();
  BusSetup s;
  s.minimumSpeed = 0.5f;
  auto* bus = MakeBus(s);
  h.Frames(60);
  h.input().SetAxis("Vertical", -1);
  // The pedal is read in the frame's updates; the gearbox acts at the next physics step.
  ASSERT_TRUE(RunUntil([&] { return bus->changingGear; }, 0.1f));
  EXPECT_EQ(bus->direction, 1);
  int steps = 0;
  ASSERT_TRUE(RunUntil([&] { return ++steps, bus->direction == -1; }, 1));
  EXPECT_NEAR(steps, 17, 1);  // one gear-change delay
  EXPECT_EQ(bus->currentGear, 0);
  h.Frames(100);  // the brake pedal drives it backwards
  EXPECT_LT(Vector3::Dot(bus->rigid()->velocity(), bus->transform()->forward()), -1.0f);
  // Off the pedal, and on the other one (which brakes while reversing): it stops and leaves reverse.
  h.input().SetAxis("Vertical", 1);
  ASSERT_TRUE(RunUntil([&] { return bus->direction == 1; }, 10));
  EXPECT_EQ(bus->currentGear, 0);
}

TEST_F(Drivetrain, ChangingTopSpeedRebuildsTheTablesAndDropsToFirst) {
  MakeGround();
  BusSetup s;
  s.minimumSpeed = 1;
  auto* bus = MakeBus(s);
  h.Frames(50);
  h.input().SetAxis("Vertical", 1);
  ASSERT_TRUE(RunUntil([&] { return bus->currentGear == 3; }, 90));
  bus->maxspeed = 180;
  h.Frame();
  EXPECT_EQ(bus->currentGear, 0);
  EXPECT_NEAR(bus->maxSpeedForGear.back(), 1.1f * 180, 0.01f);
  EXPECT_EQ(bus->orgMaxSpeed, 180.0f);
}

TEST_F(Drivetrain, GearCountFaultsAreMended) {
  MakeGround();
  BusSetup s;
  s.totalGears = 0;
  LogCapture cap;
  auto* bus = MakeBus(s);
  EXPECT_TRUE(cap.Contains("You are trying to set your vehicle gear to 0 or below! Why you trying to do this???"));
  EXPECT_EQ(bus->totalGears, 1);
  EXPECT_TRUE(bus->targetSpeedForGear.empty());
  // A one-gear vehicle drives: its clutch reads the gear's top instead of a missing upshift speed.
  h.input().SetAxis("Vertical", 1);
  h.Frames(300);
  EXPECT_GT(bus->speed, 10.0f);
  // A new gear count with an unchanged top speed still gets a curve per gear.
  bus->totalGears = 4;
  h.Frame();
  EXPECT_EQ(bus->engineTorqueCurve.size(), 4u);
  EXPECT_EQ(bus->maxSpeedForGear.size(), 4u);
  EXPECT_EQ(bus->targetSpeedForGear.size(), 3u);
}

TEST_F(Drivetrain, RevLimiterOpensTheClutchAndIgnoresTheBrake) {
  MakeGround();
  BusSetup s;
  auto* bus = MakeBus(s);
  h.Frames(20);
  bus->useRevLimiter = true;
  bus->engineRPM = bus->maxEngineRPM;
  bus->RevLimiter();
  EXPECT_TRUE(bus->cutGas);
  bus->speed = 100;
  bus->brakeInput = 1;
  EXPECT_EQ(bus->_brakeInput(), 0.0f);
  EXPECT_EQ(bus->_gasInput(), 0.0f);
  bus->Clutch();
  EXPECT_EQ(bus->clutchInput, 1.0f);
  bus->engineRPM = bus->maxEngineRPM * 0.96f;
  bus->RevLimiter();
  EXPECT_TRUE(bus->cutGas);  // between 95 % and the red line it holds
  bus->engineRPM = bus->maxEngineRPM * 0.9f;
  bus->RevLimiter();
  EXPECT_FALSE(bus->cutGas);
}

