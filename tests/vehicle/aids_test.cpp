// Driving aids, boost, fuel and heat, and the highway helpers.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/vehicle/vehicle_fixture.h"

using namespace engine;
using vtest::BusSetup;
using vtest::MakeBus;
using vtest::MakeGround;

namespace {
class Aids : public vtest::VehicleTest {
 protected:
  TROVA_GVM_CarControllerV3* Bus() {
    MakeGround();
    BusSetup s;
    s.minimumSpeed = 1;
    auto* bus = MakeBus(s);
    h.Frames(30);
    return bus;
  }
  // Drives straight at full throttle until `kmh`.
  void DriveTo(TROVA_GVM_CarControllerV3* bus, float kmh) {
    h.input().SetAxis("Vertical", 1);
    RunUntil([&] { return bus->speed >= kmh; }, 60);
  }
};
}  // namespace

TEST_F(Aids, AbsReleasesABrakeAtTheSlipThreshold) {
  auto* bus = Bus();
  DriveTo(bus, 60);
  bus->ABS = true;
  h.input().SetAxis("Vertical", -1);
  int released = 0, applied = 0;
  RunUntil(
      [&] {
        WheelHit hit;
        WheelCollider* fl = bus->FrontLeftWheelCollider->wheelCollider();
        fl->GetGroundHit(hit);
        (fl->brakeTorque == 0 ? released : applied) += bus->speed > 25;
        return bus->speed < 25;
      },
      20);
  EXPECT_GT(released, 0);  // full brake locks the wheels: the aid lets go now and then
  EXPECT_GT(applied, 0);
  // The test: |forward slip| × clamp01(B) against the threshold.
  TROVA_GVM_WheelCollider* w = bus->FrontLeftWheelCollider;
  bus->ABSThreshold = 10;  // unreachable: nothing released
  w->ApplyBrakeTorque(1000);
  EXPECT_EQ(w->wheelCollider()->brakeTorque, 1000.0f);
  EXPECT_FALSE(bus->ABSAct);
  // With the handbrake pulled the wheels brake without anti-lock.
  bus->ABSThreshold = 0;
  bus->speed = 50;
  bus->handbrakeInput = 1;
  w->ApplyBrakeTorque(1000);
  EXPECT_EQ(w->wheelCollider()->brakeTorque, 1000.0f);
  bus->handbrakeInput = 0;
  w->ApplyBrakeTorque(1000);
  EXPECT_EQ(w->wheelCollider()->brakeTorque, 0.0f);
  EXPECT_TRUE(bus->ABSAct);
}

TEST_F(Aids, TcsCutsTorqueUnderWheelspinAndNeverBelowAHundredRpm) {
  auto* bus = Bus();
  bus->TCS = true;
  bus->clutchInput = 0;
  TROVA_GVM_WheelCollider* w = bus->RearLeftWheelCollider;
  // At a standstill the wheel turns below 100 rpm: the request passes unchanged.
  bus->gasInput = 1;
  w->ApplyMotorTorque(bus->engineTorque);
  const float untouched = w->wheelCollider()->motorTorque;
  EXPECT_FALSE(bus->TCSAct);
  EXPECT_GT(untouched, 0.0f);
  // Launch hard: the driven wheels spin up and the aid takes torque away.
  bus->engineTorque = 60000;
  h.input().SetAxis("Vertical", 1);
  bool acted = false;
  RunUntil([&] { return acted = acted || bus->TCSAct; }, 5);
  EXPECT_TRUE(acted);
}

TEST_F(Aids, EspBrakesTheWheelThatTurnsTheBusBack) {
  auto* bus = Bus();
  bus->ESP = true;
  bus->speed = 80;
  // Understeer with the front sliding right (positive sideways slip): brake the rear right.
  bus->underSteering = true;
  bus->overSteering = false;
  bus->frontSlip = 0.6f;
  bus->handbrakeInput = 0;
  bus->brakeInput = 0;
  for (auto* w : {&bus->RearLeftWheelCollider, &bus->RearRightWheelCollider}) {
    bus->isSleeping = true;  // the step's own friction work is not under test here
    (*w)->FixedUpdate();
  }
  const float e = bus->brakeTorque * bus->ESPStrength;
  EXPECT_FLOAT_EQ(bus->RearRightWheelCollider->wheelCollider()->brakeTorque, e * 0.6f);
  EXPECT_EQ(bus->RearLeftWheelCollider->wheelCollider()->brakeTorque, 0.0f);
  // Oversteer with the rear sliding left: brake the front left.
  bus->underSteering = false;
  bus->overSteering = true;
  bus->rearSlip = -0.5f;
  for (auto* w : {&bus->FrontLeftWheelCollider, &bus->FrontRightWheelCollider}) (*w)->FixedUpdate();
  EXPECT_FLOAT_EQ(bus->FrontLeftWheelCollider->wheelCollider()->brakeTorque, e * 0.5f);
  EXPECT_EQ(bus->FrontRightWheelCollider->wheelCollider()->brakeTorque, 0.0f);
  // The check itself: axle slips against the threshold.
  bus->ESPCheck();
  EXPECT_FALSE(bus->ESPAct);  // driving straight: no slip
}

TEST_F(Aids, AntiRollHoldsTheBodyLevelUnderASidePush) {
  // A steady side push high on the body, as in a long corner: the bars, pushing by the travel
  // difference across each axle, hold the roll smaller.
  auto roll = [&](float stiffness) {
    auto* bus = Bus();
    bus->antiRollFrontHorizontal = bus->antiRollRearHorizontal = stiffness;
    float r = 0;
    for (int i = 0; i < 100; ++i) {
      RigidBody* b = bus->rigid();
      b->AddForceAtPosition(Vector3::right() * (b->mass * 3), b->worldCenterOfMass() + Vector3::up() * 1.5f);
      h.Frame();
      r = Mathf::DeltaAngle(0, bus->transform()->eulerAngles().z);
    }
    DestroyImmediate(bus->gameObject());
    return std::fabs(r);
  };
  const float free = roll(0), barred = roll(200000);
  std::cout << "[ measure ] roll under a 0.3 g side push: " << free << " deg free, " << barred << " deg with bars\n";
  EXPECT_GT(free, 0.5f);
  EXPECT_LT(barred, free * 0.7f);
}

TEST_F(Aids, NitrousUseRegenerationAndEmpty) {
  auto* bus = Bus();
  bus->useNOS = true;
  bus->boostInput = 2.5f;
  bus->fuelInput = 1;
  const float dt = Time::fixedDeltaTime();
  struct Case {
    const char* what;
    float gas, nosBefore, regenBefore, nosAfter;
    float boost;  // effective boost factor
  };
  const Case cases[] = {
      {"boosting at full throttle uses 25 a second", 1.0f, 50, 10, 50 - 25 * dt, 2.5f},
      {"at 0.6 throttle: boosted but nothing used", 0.6f, 50, 0, 50, 2.5f},
      {"below half throttle: no boost", 0.3f, 50, 0, 50, 1.0f},
      {"empty (5 or less): no boost, and regeneration waits", 1.0f, 5, 0, 5, 1.0f},
      {"regenerates after 3 s without boosting", 0.0f, 50, 3.5f, 50 + 25 / 1.5f * dt, 1.0f},
      {"not before", 0.0f, 50, 2.0f, 50, 1.0f},
  };
  for (const Case& c : cases) {
    bus->gasInput = c.gas;
    bus->minGasInput = 0;
    bus->NoS = c.nosBefore;
    bus->NoSRegenerateTime = c.regenBefore;
    const bool holding = c.gas > 0;
    bus->boostInput = holding ? 2.5f : 1.0f;
    EXPECT_FLOAT_EQ(bus->_boostInput(), c.boost) << c.what;
    bus->NOS();
    EXPECT_NEAR(bus->NoS, c.nosAfter, 1e-4f) << c.what;
  }
}

TEST_F(Aids, FuelAndHeat) {
  auto* bus = Bus();
  const float dt = Time::fixedDeltaTime();
  bus->engineRPM = 5000;
  bus->fuelTank = 10;
  bus->fuelConsumptionRate = 0.1f;
  bus->Fuel();
  EXPECT_NEAR(bus->fuelTank, 10 - 0.5f * 0.1f * dt, 1e-5f);
  bus->fuelTank = 0.0001f;
  bus->Fuel();
  EXPECT_EQ(bus->fuelTank, 0.0f);
  // An empty tank stops the engine and no throttle reaches the wheels.
  EXPECT_EQ(bus->_fuelInput(), 0.0f);
  EXPECT_FALSE(bus->engineRunning);

  bus->engineHeat = 50;
  bus->EngineHeat();
  EXPECT_NEAR(bus->engineHeat, 50 + 0.5f * dt - 0.1f * dt, 1e-4f);
  bus->engineHeat = 70;  // above the water threshold the radiator cools too
  bus->EngineHeat();
  EXPECT_NEAR(bus->engineHeat, 70 + 0.5f * dt - dt - 0.1f * dt, 1e-4f);
  bus->engineHeat = 200;
  bus->EngineHeat();
  EXPECT_EQ(bus->engineHeat, 120.0f);
  bus->engineRPM = 0;
  bus->engineHeat = 15;
  bus->EngineHeat();
  EXPECT_EQ(bus->engineHeat, 15.0f);
}

TEST_F(Aids, HandlingLevelMapsToTheSteeringHelperGain) {
  auto* bus = Bus();
  const float cases[][2] = {{4, 0.22f}, {0, -0.3f}, {10, 1.0f}, {14, 1.0f}, {-3, -0.3f}, {5, 0.35f}};
  for (const auto& c : cases) {
    bus->highwaySteeringHelper = c[0];
    bus->HighwaySteeringHelperStrength();
    EXPECT_NEAR(bus->steerHelperLinearVelStrength, c[1], 1e-5f) << c[0];
    EXPECT_EQ(bus->steerHelperAngularVelStrength, bus->steerHelperLinearVelStrength);
  }
}

TEST_F(Aids, TractionHelperAndSteeringHelperKeepTheNumbersFinite) {
  auto* bus = Bus();
  bus->tractionHelper = true;
  // At a standstill the body's velocity has no direction: no NaN may come of it.
  bus->rigid()->SetVelocity({});
  bus->TractionHelper();
  EXPECT_TRUE(std::isfinite(bus->angle));
  for (auto* w : {&bus->FrontLeftWheelCollider, &bus->FrontRightWheelCollider})
    EXPECT_TRUE(std::isfinite((*w)->tractionHelpedSidewaysStiffness));
  bus->SteerHelper();
  bus->SteerHelper();
  EXPECT_TRUE(bus->rigid()->velocity().IsFinite());
  EXPECT_TRUE(bus->rigid()->angularVelocity().IsFinite());
}

namespace {
struct TestRoad : HighwayRoad {};
struct TestRun : HighwayRun {};
}  // namespace

TEST_F(Aids, HighwayResetAndBrakingHelper) {
  MakeGround();
  auto* road = GameObject::Create("Road")->AddComponent<TestRoad>();
  auto* run = GameObject::Create("Run")->AddComponent<TestRun>();
  BusSetup s;
  auto* bus = MakeBus(s);
  h.Frames(30);
  ASSERT_EQ(bus->roadPooling.get(), road);
  struct Case {
    const char* what;
    bool started;
    Vector3 at;
    float speedKmh;
    bool reset;
  };
  const Case cases[] = {
      {"before the run starts nothing happens", false, {0, 0.05f, 50}, 2, false},
      {"slow bus on the road goes back, rolling", true, {3, 0.05f, 50}, 2, true},
      {"strayed beyond 10 m of the middle", true, {12, 0.05f, 80}, 60, true},
      {"fast and on the road: left alone", true, {3, 0.05f, 100}, 60, false},
  };
  for (const Case& c : cases) {
    run->gameStarted = c.started;
    bus->rigid()->SetPosition(c.at);
    bus->transform()->SetPosition(c.at);
    bus->rigid()->SetVelocity(Vector3::forward() * (c.speedKmh / 3.6f));
    bus->speed = c.speedKmh;
    bus->RoadWidthCheck();
    const Vector3 p = bus->rigid()->position();
    if (c.reset) {
      EXPECT_NEAR(p.x, 0, 1e-4f) << c.what;
      EXPECT_NEAR(p.y, 2, 1e-4f) << c.what;
      EXPECT_NEAR(p.z, c.at.z + 10, 1e-3f) << c.what;
      EXPECT_NEAR(bus->rigid()->velocity().z, 0.5f * bus->minimumSpeed, 1e-4f) << c.what;
    } else {
      EXPECT_NEAR(p.x, c.at.x, 1e-4f) << c.what;
    }
  }
  // The braking helper: an extra deceleration from the raw pedal, only above the minimum speed.
  run->gameStarted = true;
  bus->rigid()->SetPosition({0, 1, 300});
  bus->transform()->SetPosition({0, 1, 300});
  bus->rigid()->SetVelocity({0, 0, 20});
  bus->speed = 72;
  bus->brakeInput = 1;
  bus->HighwayBrakingHelper();
  h.engine.Frame();  // the acceleration acts in the step
  EXPECT_LT(bus->rigid()->velocity().z, 20.0f - 0.9f * bus->highwayBrakingHelper * Time::fixedDeltaTime());
}

// ---- on the proving ground, with a real bus ----

namespace {
class AidsOnBus : public vtest::BusTest {};
}  // namespace

TEST_F(AidsOnBus, FullLockAtEightyRollsLessWithTheAidsOn) {
  auto turn = [&](bool aids) {
    TROVA_GVM_CarControllerV3* bus = Ground(4);  // the double-decker: tall and heavy
    if (!aids) {
      bus->antiRollFrontHorizontal = bus->antiRollRearHorizontal = bus->antiRollVertical = 0;
      bus->steeringHelper = bus->ESP = bus->tractionHelper = false;
    } else {
      bus->ESP = true;
    }
    h.input().SetAxis("Vertical", 1);
    RunUntil([&] { return bus->speed >= 80; }, 60);
    h.input().SetAxis("Vertical", 0);
    h.input().SetAxis("Horizontal", 1);
    float roll = 0;
    int airborne = 0;
    for (int i = 0; i < 150; ++i) {
      h.Frame();
      roll = std::max(roll, std::fabs(Mathf::DeltaAngle(0, bus->transform()->eulerAngles().z)));
      for (auto* w : {&bus->FrontLeftWheelCollider, &bus->FrontRightWheelCollider, &bus->RearLeftWheelCollider,
                      &bus->RearRightWheelCollider})
        airborne += (*w)->wheelCollider()->isGrounded() ? 0 : 1;
    }
    h.input().SetAxis("Horizontal", 0);
    return std::make_pair(roll, airborne);
  };
  const auto on = turn(true);
  const auto off = turn(false);
  std::cout << "[ measure ] full lock at 80 km/h: roll " << on.first << " deg with aids (" << on.second
            << " wheel-steps off the ground), " << off.first << " deg without (" << off.second << ")\n";
  EXPECT_EQ(on.second, 0);
  EXPECT_GT(off.first, on.first * 1.25f);
}

TEST_F(AidsOnBus, NitrousGetsFromSixtyToAHundredSooner) {
  auto sprint = [&](bool nitrous) {
    TROVA_GVM_CarControllerV3* bus = Ground(0);
    bus->useNOS = true;
    h.input().SetAxis("Vertical", 1);
    RunUntil([&] { return bus->speed >= 60; }, 60);
    h.input().SetKey(KeyCode::F, nitrous);
    const double start = h.engine.time.time;
    RunUntil([&] { return bus->speed >= 100; }, 60);
    h.input().SetKey(KeyCode::F, false);
    return static_cast<float>(h.engine.time.time - start);
  };
  const float with = sprint(true), without = sprint(false);
  std::cout << "[ measure ] 60-100 km/h: " << with << " s with nitrous, " << without << " s without\n";
  EXPECT_LT(with, without * 0.85f);
}
