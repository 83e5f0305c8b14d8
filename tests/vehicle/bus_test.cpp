// The game's buses on the proving ground: how they accelerate, right themselves and feel the
// ground, and how their wheels share torque and brakes.
#include <gtest/gtest.h>

#include <iostream>

#include "content/vehicles/proving_ground.h"
#include "engine/render/particles.h"
#include "tests/vehicle/vehicle_fixture.h"

using namespace engine;

namespace {
class Buses : public vtest::BusTest {};
}  // namespace

TEST_F(Buses, EveryBusClimbsTheGearsAndHoldsItsTopSpeed) {
  for (int index = 0; index < 7; ++index) {
    TROVA_GVM_CarControllerV3* bus = Ground(index);
    ASSERT_TRUE(bus);
    Throttle(1);
    std::vector<int> gears{bus->currentGear};
    float t100 = -1, top = 0;
    const double start = h.engine.time.time;
    RunUntil(
        [&] {
          if (bus->currentGear != gears.back()) gears.push_back(bus->currentGear);
          if (t100 < 0 && bus->speed >= 100) t100 = static_cast<float>(h.engine.time.time - start);
          top = std::max(top, bus->speed);
          return false;
        },
        60);
    std::cout << "[ measure ] " << bus->gameObject()->name << ": 0-100 km/h " << t100 << " s, top " << top << " of "
              << bus->maxspeed << " km/h after 60 s\n";
    EXPECT_EQ(gears, (std::vector<int>{0, 1, 2, 3, 4, 5})) << bus->gameObject()->name;
    EXPECT_LE(top, bus->maxspeed * 1.02f);
    EXPECT_GE(bus->maxspeed, 140.0f);
    EXPECT_LE(bus->maxspeed, 220.0f);
    // Heavy vehicles: no kart-like launches.
    EXPECT_GT(t100, 8.0f) << bus->gameObject()->name;
    EXPECT_LT(t100, 40.0f) << bus->gameObject()->name;
    // Stable: all wheels stayed down, nose level.
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(0, bus->transform()->eulerAngles().z)), 3.0f);
  }
}

TEST_F(Buses, ABusOnItsSideRightsItselfAfterThreeSeconds) {
  TROVA_GVM_CarControllerV3* bus = Ground(0);
  bus->minimumSpeed = 0.1f;  // no creeping start while it lies there
  h.Frames(20);
  RigidBody* body = bus->rigid();
  const Vector3 p = bus->transform()->position();
  body->SetPosition(p + Vector3{0, 1.6f, 0});
  body->SetRotation(Quaternion::Euler(0, 30, 90));
  body->SetVelocity({});
  body->SetAngularVelocity({});
  float tilted = 0;
  bool righted = false;
  RunUntil(
      [&] {
        const float roll = bus->transform()->eulerAngles().z;
        if (roll > 60 && roll < 300) {
          tilted += Time::deltaTime();
        } else if (tilted > 0) {
          righted = true;
        }
        return righted;
      },
      6);
  EXPECT_TRUE(righted);
  EXPECT_GT(tilted, 3.0f);  // not before its delay...
  EXPECT_LT(tilted, 3.5f);  // ...and not long after
  EXPECT_NEAR(bus->transform()->eulerAngles().y, 30.0f, 1.0f);  // heading kept
}

TEST_F(Buses, SandSlowsAndSlidesTheBus) {
  // The same launch and the same turn, once on asphalt and once on the sand strip.
  struct Run {
    float speedAfterCoast, sideSlip, turned;
  };
  auto drive = [&](float x) {
    TROVA_GVM_CarControllerV3* bus = Ground(0);
    bus->rigid()->SetPosition({x, 0.05f, 0});
    bus->transform()->SetPosition({x, 0.05f, 0});
    h.Frames(10);
    Throttle(1);
    RunUntil([&] { return bus->speed >= 60; }, 30);
    Throttle(0);
    bus->minimumSpeed = 0.1f;
    h.Frames(150);  // 3 s coasting
    Run r{bus->speed, 0, 0};
    const float yaw0 = bus->transform()->eulerAngles().y;
    Steer(1);
    for (int i = 0; i < 50; ++i) {
      h.Frame();
      for (auto* w : {&bus->FrontLeftWheelCollider, &bus->FrontRightWheelCollider})
        r.sideSlip = std::max(r.sideSlip, (*w)->wheelSlipAmountSideways);
    }
    r.turned = Mathf::DeltaAngle(yaw0, bus->transform()->eulerAngles().y);
    Steer(0);
    return r;
  };
  const Run asphalt = drive(0);
  const Run sand = drive((content::kSandX0 + content::kSandX1) / 2);
  std::cout << "[ measure ] after 3 s coasting from 60 km/h: asphalt " << asphalt.speedAfterCoast << " km/h, sand "
            << sand.speedAfterCoast << " km/h; one second of full lock turns it " << asphalt.turned << " deg on asphalt, "
            << sand.turned << " deg on sand (front slip " << asphalt.sideSlip << ", " << sand.sideSlip << ")\n";
  EXPECT_LT(sand.speedAfterCoast, asphalt.speedAfterCoast - 5);
  // Less grip: the front washes out and the bus turns less for the same lock.
  EXPECT_LT(sand.turned, asphalt.turned * 0.8f);
  EXPECT_GE(sand.sideSlip, asphalt.sideSlip);
}

TEST_F(Buses, TorqueSplitsByDriveTypeAndTheHandbrakeTakesTheRear) {
  TROVA_GVM_CarControllerV3* bus = Ground(0);
  h.Frames(20);
  bus->clutchInput = 0;
  auto torques = [&] {
    std::vector<float> q;
    for (auto* w : {&bus->FrontLeftWheelCollider, &bus->FrontRightWheelCollider, &bus->RearLeftWheelCollider,
                    &bus->RearRightWheelCollider}) {
      (*w)->wheelCollider()->motorTorque = 0;
      (*w)->FixedUpdate();
      q.push_back((*w)->wheelCollider()->motorTorque);
    }
    return q;
  };
  using WT = TROVA_GVM_CarControllerV3::WheelType;
  bus->_wheelTypeChoise = WT::BIASED;
  bus->biasedWheelTorque = 100;
  auto q = torques();
  EXPECT_EQ(q[0], 0.0f);
  EXPECT_EQ(q[1], 0.0f);
  EXPECT_GT(q[2], 0.0f);
  EXPECT_NEAR(q[2], q[3], q[2] * 0.02f);
  bus->biasedWheelTorque = 50;
  q = torques();
  EXPECT_NEAR(q[0], q[2], q[2] * 0.02f);  // a quarter each (each wheel reads the curve at its own speed)
  bus->_wheelTypeChoise = WT::FWD;
  q = torques();
  EXPECT_GT(q[0], 0.0f);
  EXPECT_EQ(q[2], 0.0f);

  // Handbrake: the rear brakes at 1.5 × brake torque; the fronts keep what they had.
  bus->_wheelTypeChoise = WT::RWD;
  bus->speed = 50;
  bus->brakeInput = 0.4f;
  bus->FrontLeftWheelCollider->FixedUpdate();
  const float frontBefore = bus->FrontLeftWheelCollider->wheelCollider()->brakeTorque;
  EXPECT_NEAR(frontBefore, bus->brakeTorque * 0.4f, 1.0f);
  bus->handbrakeInput = 1;
  bus->brakeInput = 0;
  for (auto* w : {&bus->FrontLeftWheelCollider, &bus->RearLeftWheelCollider}) (*w)->FixedUpdate();
  EXPECT_NEAR(bus->RearLeftWheelCollider->wheelCollider()->brakeTorque, bus->brakeTorque * 1.5f, 1.0f);
  EXPECT_EQ(bus->FrontLeftWheelCollider->wheelCollider()->brakeTorque, frontBefore);
}

TEST_F(Buses, TheLaterOfTwoRecordsForOneSurfaceWins) {
  TROVA_GVM_CarControllerV3* bus = Ground(0);
  h.Frames(20);
  auto ground = TROVA_GVM_GroundMaterials::Instance();
  ASSERT_TRUE(ground);
  auto extra = ground->frictions[0];  // asphalt again, at the end, with other grip
  extra.forwardStiffness = 0.42f;
  ground->frictions.push_back(extra);
  TROVA_GVM_WheelCollider* w = bus->RearLeftWheelCollider;
  EXPECT_EQ(w->GroundMaterialIndex(), static_cast<int>(ground->frictions.size()) - 1);
  w->Frictions();
  EXPECT_FLOAT_EQ(w->wheelCollider()->forwardFriction.stiffness, 0.42f);
  ground->frictions.pop_back();
}

TEST_F(Buses, ASlideThrowsUpWhatTheGroundIsMadeOf) {
  const std::pair<float, const char*> grounds[] = {{0, "TyreSmoke"}, {(content::kSandX0 + content::kSandX1) / 2, "SandDust"}};
  for (const auto& [x, dust] : grounds) {
    TROVA_GVM_CarControllerV3* bus = Ground(0);
    bus->rigid()->SetPosition({x, 0.05f, 0});
    bus->transform()->SetPosition({x, 0.05f, 0});
    h.Frames(10);
    Throttle(1);
    ASSERT_TRUE(RunUntil([&] { return bus->speed >= 60; }, 30));
    // Particles by kind over every wheel of the bus.
    auto particles = [&](const std::string& kind) {
      int n = 0;
      for (auto* p : bus->GetComponentsInChildren<ParticleSystem>())
        if (p->gameObject()->name == kind + "(Clone)") n += p->particleCount();
      return n;
    };
    EXPECT_EQ(particles(dust), 0) << "rolling on " << dust;
    Throttle(0);
    // A handbrake turn: the rear wheels lock and the tail steps out.
    h.input().SetKey(KeyCode::Space, true);
    Steer(1);
    h.Frames(40);
    h.input().SetKey(KeyCode::Space, false);
    Steer(0);
    EXPECT_GT(particles(dust), 0) << dust;
    for (const char* other : {"TyreSmoke", "GrassDust", "SandDust", "GravelDust"})
      if (std::string(other) != dust) {
        EXPECT_EQ(particles(other), 0) << other << " while sliding in " << dust;
      }
  }
}
