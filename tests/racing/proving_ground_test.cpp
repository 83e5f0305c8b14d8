// The race proving ground as a tester meets it: every race template and the motorbike drive whole
// laps with the lap driver without leaving the road, the buses pull as their highway siblings do,
// and a bus on its roof keeps its telemetry finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "content/game_options.h"
#include "content/racing/race_proving_ground.h"
#include "content/racing/race_vehicles.h"
#include "content/scenes.h"
#include "engine/services/telemetry.h"
#include "racing/lap_driver.h"
#include "tests/racing/race_rig.h"

using namespace engine;
using namespace CVLN;

namespace {

class ProvingGround : public ::testing::Test {
 protected:
  lrtest::Harness h;
  void SetUp() override { content::RegisterScenes(); }
  RaceVehicle* Load(int racer, bool autopilot) {
    content::GameOptions::Current().bus = racer;
    content::GameOptions::Current().autopilot = autopilot;
    h.engine.LoadNow(*SceneManager::Find("race-proving-ground"));
    GameObject* player = GameObject::FindWithTag("Player");
    return player ? player->GetComponent<RaceVehicle>() : nullptr;
  }
};

bool OnTheRoad(const RaceVehicle& v) {
  for (const auto& w : v.wheelsComponent) {
    const TROVA_Wheels* wheel = w.get();
    if (!wheel || !wheel->currentPhysicMaterial) continue;  // airborne for a moment over a kerb
    const std::string& surface = wheel->currentPhysicMaterial->name;
    if (surface != "Asphalt" && surface != "Kerb") return false;
  }
  return true;
}

TEST_F(ProvingGround, EveryRaceVehicleLapsWithTheLapDriverWithoutLeavingTheRoad) {
  const auto& all = content::RaceTunings();
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].name);
    RaceVehicle* v = Load(static_cast<int>(i), true);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->gameObject()->name, all[i].name + "(Clone)");
    auto* driver = v->GetComponent<LapDriver>();
    ASSERT_TRUE(driver);
    EXPECT_TRUE(v->seat.IsDriver(*driver) || v->seat.empty());  // takes it as the scene wakes
    int offRoad = 0;
    float lowest = 1;
    for (int step = 0; step < 50 * 130 && driver->laps < 1; ++step) {
      h.Frame();
      if (!OnTheRoad(*v)) ++offRoad;
      lowest = std::min(lowest, Vector3::Dot(v->transform()->up(), Vector3::up()));
      ASSERT_TRUE(v->transform()->position().IsFinite());
    }
    EXPECT_TRUE(v->seat.IsDriver(*driver));
    EXPECT_EQ(driver->laps, 1);
    EXPECT_EQ(offRoad, 0);
    EXPECT_EQ(driver->offRoadSeconds, 0);
    EXPECT_LT(driver->maxOffset, 4.0f);
    EXPECT_GT(lowest, 0.9f);  // no bus rolls onto two wheels, no motorbike falls
    ASSERT_EQ(driver->lapTimes.size(), 1u);
    EXPECT_GT(driver->lapTimes[0], 30);
    if (all[i].motorbike) {
      // It leaned into the bends within its limit.
      EXPECT_LE(std::fabs(v->leanAngle()), 40.0f);
    }
  }
}

TEST_F(ProvingGround, TheMotorbikeLeansIntoEveryBendOfALapAndStaysUpright) {
  RaceVehicle* v = Load(7, true);
  ASSERT_TRUE(v);
  auto* driver = v->GetComponent<LapDriver>();
  float most = 0, worstRoll = 0;
  int wrongWay = 0;
  for (int step = 0; step < 50 * 100 && driver->laps < 1; ++step) {
    h.Frame();
    const float lean = v->leanAngle();
    most = std::max(most, std::fabs(lean));
    ASSERT_LE(std::fabs(lean), 40.0f);
    worstRoll = std::max(worstRoll, std::fabs(Mathf::DeltaAngle(0, v->transform()->eulerAngles().z)));
    // Steering hard one way, it leans that way (positive lean tips left).
    const float yawRate = v->transform()->InverseTransformDirection(v->rigid->angularVelocity()).y;
    if (std::fabs(yawRate) > 0.4f && std::fabs(lean) > 10 && lean * yawRate > 0) ++wrongWay;
  }
  EXPECT_EQ(driver->laps, 1);
  EXPECT_GT(most, 15);
  EXPECT_EQ(wrongWay, 0);
  EXPECT_LT(worstRoll, 1.0f);
}

TEST_F(ProvingGround, HeavyBusesPullSlowerThanTheCoachGT) {
  // Seconds from a standstill to 60 km/h on the start straight at full throttle.
  auto toSixty = [&](int racer) {
    RaceVehicle* v = Load(racer, false);
    v->seat.Leave(*v->seat.driver());
    GameObject* g = GameObject::Create("Pedal");
    auto* pedal = g->AddComponent<racetest::HeldInputs>();
    pedal->racer = v;
    pedal->SetEnabled(false);
    pedal->SetEnabled(true);
    pedal->inputs.motor = 1;
    h.Frames(2);
    for (int step = 0; step < 50 * 40; ++step) {
      h.Frame();
      if (v->currentSpeed >= 60) return static_cast<float>(step) * 0.02f;
    }
    return 1e9f;
  };
  const float city = toSixty(0), van = toSixty(2), decker = toSixty(4), gt = toSixty(6);
  EXPECT_LT(van, gt);
  EXPECT_LT(gt, city);
  EXPECT_LT(city, decker);
  EXPECT_LT(decker, 20);
}

TEST_F(ProvingGround, ABusOnItsRoofKeepsItsTelemetryFinite) {
  const std::string path = ::testing::TempDir() + "race_roof.csv";
  ASSERT_TRUE(Telemetry::Open(path));
  RaceVehicle* v = Load(0, false);
  ASSERT_TRUE(v);
  h.Frames(5);
  // Over onto the roof, dropped from a little height, then every control worked at once.
  v->rigid->SetPosition(v->transform()->position() + Vector3{0, 4, 0});
  v->rigid->SetRotation(Quaternion::Euler(0, 90, 180));
  v->seat.Leave(*v->seat.driver());
  GameObject* g = GameObject::Create("Everything");
  auto* all = g->AddComponent<racetest::HeldInputs>();
  all->racer = v;
  all->SetEnabled(false);
  all->SetEnabled(true);
  const RacerInputs inputs[] = {{.motor = 1, .steer = 1, .nitro = true}, {.brake = 1, .steer = -1, .handbrake = 1}, {}, {.motor = 1}};
  for (const RacerInputs& in : inputs) {
    all->inputs = in;
    h.Seconds(2.5);
  }
  EXPECT_GT(std::fabs(Mathf::DeltaAngle(0, v->transform()->eulerAngles().z)), 150);  // still on its roof
  Telemetry::Close();

  std::ifstream file(path);
  std::string header, line;
  std::getline(file, header);
  for (const char* column : {"t", "currentSpeed", "currentGear", "motorInput", "brakeInput", "steerInput", "handbrakeInput",
                             "nitroCapacity", "reversing", "x", "y", "z", "yaw", "roll"})
    EXPECT_NE(std::string(",").append(header).append(",").find(std::string(",").append(column).append(",")), std::string::npos)
        << column;
  const size_t columns = static_cast<size_t>(std::count(header.begin(), header.end(), ',')) + 1;
  int rows = 0;
  while (std::getline(file, line)) {
    ++rows;
    std::stringstream cells(line);
    std::string cell;
    size_t n = 0;
    while (std::getline(cells, cell, ',')) {
      ++n;
      ASSERT_FALSE(cell.empty()) << "row " << rows << " column " << n;  // the telemetry writes nothing for a NaN
      ASSERT_TRUE(std::isfinite(std::stod(cell))) << "row " << rows << " column " << n;
    }
    ASSERT_EQ(n, columns) << "row " << rows;
  }
  EXPECT_GT(rows, 400);
  std::remove(path.c_str());
}

}  // namespace
