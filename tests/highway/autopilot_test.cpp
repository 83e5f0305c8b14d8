// The autopilot on the real day highway: whole runs in each mode, and single manoeuvres with the
// traffic placed by hand — holding speed and lane, passing wide or close, the oncoming side of a
// two-way road, getting out of an oncoming car's way, the bomb's speed — and that it drives only
// through the pedals, wheel and nitrous, and only when the bus is the player's to drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/game_options.h"
#include "content/highway/templates.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/prefs/player_prefs.h"
#include "highway/autopilot.h"
#include "highway/gameplay_handler.h"
#include "highway/player_handler.h"
#include "highway/traffic_car.h"
#include "highway/traffic_pooling.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"
#include "vehicle/gvm.h"
#include "vehicle/ui/mobile_buttons.h"

using namespace engine;

namespace {

constexpr float kLanes[4] = {-6.625f, -2.875f, 2.875f, 6.625f};
constexpr float kOuterLine = 8.5f;  // m from the centre line: the outer edge of the outer lanes

class AutopilotDriving : public ::testing::Test {
 protected:
  void SetUp() override { content::RegisterScenes(); }

  // The day highway in `mode` with the autopilot on, from a fresh store; `traffic` false leaves
  // the pool empty for cars placed by hand. Returns once the bus is in the autopilot's hands.
  void Start(int mode, bool traffic = true) {
    PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, mode);
    content::GameOptions::Current().autopilot = true;
    h.engine.LoadNow(*SceneManager::Find(2));
    pool = TROVA_ZR_TrafficPooling::Instance();
    ASSERT_TRUE(pool);
    if (!traffic) pool->trafficCars.clear();  // the pool makes its cars before its first frame
    pilot = FindObjectOfType<Autopilot>();
    ASSERT_TRUE(pilot);
    h.Seconds(4.3);
    bus = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
    ASSERT_TRUE(bus);
    ASSERT_TRUE(bus->canControl);
    player = TROVA_ZR_PlayerHandler::Instance();
  }
  // A traffic car at lane `lane`, `ahead` m in front of the bus, at `speed` m/s; oncoming when
  // `facing` is -1. It keeps its lane.
  TROVA_ZR_TrafficCar* Place(int lane, float ahead, float speed, int facing = 1) {
    auto t = Resources::FindTemplate(content::TrafficTemplateNames()[0]);
    GameObject* g = Instantiate(*t);
    auto* car = g->GetComponent<TROVA_ZR_TrafficCar>();
    const Vector3 at{kLanes[lane], g->transform()->position().y, Bus().z + ahead};
    const Quaternion rot = facing < 0 ? Quaternion::Euler(0, 180, 0) : Quaternion::identity();
    g->transform()->SetPositionAndRotation(at, rot);
    car->rigid->SetPosition(at);
    car->rigid->SetRotation(rot);
    car->rigid->SetVelocity(rot * Vector3::forward() * speed);
    car->currentLine = lane;
    car->maximumSpeed = car->_maximumSpeed = speed / 0.8f;  // it cruises at 80 % of its top speed
    pool->_trafficCars.emplace_back(car);
    h.Frame();
    car->CancelInvoke("ChangeLines");
    return car;
  }
  Vector3 Bus() const { return bus->transform()->position(); }
  // Runs `seconds`, keeping the widest sideways excursion and the lowest speed.
  void Drive(double seconds) {
    for (double t = 0; t < seconds; t += 0.02) {
      h.Frame();
      if (!bus) return;
      widest = std::max(widest, std::fabs(Bus().x));
      slowest = std::min(slowest, bus->speed);
    }
  }
  int Hits() const { return pilot->collisions + (player ? player->crashes : 0); }

  lrtest::Harness h;
  TROVA_ZR_TrafficPooling* pool = nullptr;
  Autopilot* pilot = nullptr;
  TROVA_GVM_CarControllerV3* bus = nullptr;
  TROVA_ZR_PlayerHandler* player = nullptr;
  float widest = 0, slowest = 1e9f;
};

TEST_F(AutopilotDriving, OnAnOpenRoadItHoldsItsSpeedInTheMiddleOfItsLane) {
  Start(0, false);
  Drive(30);
  EXPECT_NEAR(bus->speed, pilot->targetSpeed, 3);
  EXPECT_NEAR(Bus().x, kLanes[2], 0.15f);
  EXPECT_EQ(pilot->laneChanges, 0);
  // The pedals it works are the on-screen controls' range, and it holds the wheel steady.
  EXPECT_GE(bus->gasInput, 0.0f);
  EXPECT_LE(bus->gasInput, 1.0f);
  EXPECT_EQ(bus->brakeInput, 0.0f);
  EXPECT_LT(std::fabs(bus->steerInput), 0.05f);
  EXPECT_EQ(bus->boostInput, 1.0f);  // no nitrous on this bus
}

TEST_F(AutopilotDriving, ItPassesASlowCarWideOrCloseAsTold) {
  struct Case {
    const char* what;
    float chance;
    bool nearMiss;
  } cases[] = {{"wide", 0, false}, {"close", 1, true}};
  for (const Case& c : cases) {
    Start(0, false);
    pilot->nearMissChance = c.chance;
    Drive(15);  // up to speed first
    TROVA_ZR_TrafficCar* slow = Place(2, 150, 10);
    float closest = 1e9f;
    bool passed = false;
    // Until it is well past (the pool then takes the car away to place it ahead again).
    for (double t = 0; t < 25 && !passed; t += 0.02) {
      h.Frame();
      const Vector3 s = slow->transform()->position();
      if (std::fabs(s.z - Bus().z) < 3) closest = std::min(closest, std::fabs(s.x - Bus().x));
      passed = Bus().z > s.z + 12;
    }
    EXPECT_TRUE(passed) << c.what;
    EXPECT_FALSE(slow->immobilized) << c.what;
    EXPECT_EQ(Hits(), 0) << c.what;
    EXPECT_GE(pilot->laneChanges, 1) << c.what;
    // Side by side, centre to centre: a wide pass keeps the lanes apart, a close one comes within
    // the side rays' 2 m of the bus's middle plus the car's half-width.
    if (c.nearMiss) {
      EXPECT_LT(closest, 2 + 0.95f) << c.what;
      ASSERT_TRUE(player);
      EXPECT_GE(player->nearMisses, 1) << c.what;
    } else {
      EXPECT_GT(closest, 3.0f) << c.what;
      ASSERT_TRUE(player);
      EXPECT_EQ(player->nearMisses, 0) << c.what;
    }
  }
}

TEST_F(AutopilotDriving, OnATwoWayRoadItKeepsToTheOncomingSideAndGetsOutOfTheWayOfOncomingCars) {
  Start(1, false);
  Drive(8);
  EXPECT_LT(Bus().x, 0.0f) << "on the oncoming half once it is open";
  const int lane = Bus().x < -4.75f ? 0 : 1;
  TROVA_ZR_TrafficCar* oncoming = Place(lane, 250, 14, -1);
  float closest = 1e9f;
  bool met = false;
  for (double t = 0; t < 10 && !met; t += 0.02) {
    h.Frame();
    const Vector3 o = oncoming->transform()->position();
    if (std::fabs(o.z - Bus().z) < 8) closest = std::min(closest, std::fabs(o.x - Bus().x));
    met = o.z < Bus().z - 10;
  }
  EXPECT_TRUE(met);
  EXPECT_EQ(Hits(), 0);
  EXPECT_GT(closest, 2.5f);
  Drive(10);
  EXPECT_LT(Bus().x, 0.0f) << "and back on the oncoming half";
  EXPECT_GT(pilot->oncomingSeconds, 12);
}

TEST_F(AutopilotDriving, ABombBusStaysAboveTheBombsSpeedOnceArmedPassingSlowCars) {
  Start(3, false);
  Drive(12);
  ASSERT_TRUE(player);
  ASSERT_TRUE(player->bombTriggered);
  slowest = 1e9f;
  for (int lane : {2, 1, 3}) {
    Place(lane, 140, 9);
    Drive(10);
  }
  EXPECT_GT(slowest, 80);
  EXPECT_EQ(player->bombHealth, 100);
  EXPECT_FALSE(player->gameOver);
}

TEST_F(AutopilotDriving, ItLeavesTheControlsAloneWhileTheBusIsNotThePlayersToDrive) {
  Start(0, false);
  Drive(2);
  TROVA_GVM::SetControl(bus, false);
  bus->gasInput = 0.25f, bus->brakeInput = 0.5f, bus->steerInput = -0.75f, bus->boostInput = 1;
  h.Frames(10);
  EXPECT_EQ(bus->gasInput, 0.25f);
  EXPECT_EQ(bus->brakeInput, 0.5f);
  EXPECT_EQ(bus->steerInput, -0.75f);
  TROVA_GVM::SetControl(bus, true);
  bus->SetAIController(true);  // someone else drives it
  h.Frames(10);
  EXPECT_EQ(bus->steerInput, -0.75f);
  bus->SetAIController(false);
  h.Frames(10);
  EXPECT_NE(bus->steerInput, -0.75f);  // its own again
}

// The autopilot sits in the bus's driver seat: the keyboard's throttle (which the on-screen gas
// pedal listens to) reaches the controls but not the bus, so the run goes exactly as without it.
// Once it is switched off, and in a run without it, the same key drives the bus. Each run is a
// fresh engine on the day highway with an empty traffic pool.
std::vector<Vector3> PathWithThrottle(bool autopilot, bool throttle, float* speedAfter = nullptr) {
  lrtest::Harness h;
  content::RegisterScenes();
  PlayerPrefs::SetInt(PrefKeys::SelectedModeIndex, 0);
  content::GameOptions::Current().autopilot = autopilot;
  h.engine.LoadNow(*SceneManager::Find(2));
  TROVA_ZR_TrafficPooling::Instance()->trafficCars.clear();
  h.Seconds(4.3);
  TROVA_GVM_CarControllerV3* bus = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
  auto* pilot = FindObjectOfType<Autopilot>();
  auto* controls = TROVA_GVM_MobileButtons::Instance();
  EXPECT_TRUE(bus && bus->canControl && controls);
  EXPECT_EQ(pilot != nullptr, autopilot);
  if (!bus || !controls) return {};
  EXPECT_EQ(bus->seat.driver(), autopilot ? static_cast<Component*>(pilot) : controls);
  h.input().SetKey(KeyCode::W, throttle);
  std::vector<Vector3> path;
  for (int i = 0; i < 200; ++i) {
    h.Frame();
    path.push_back(bus->transform()->position());
  }
  if (throttle) {
    EXPECT_GT(controls->gasInput, 0.9f) << "the gas pedal sees the key";
  }
  if (autopilot) {
    // Switched off, it gives up the seat and the controls drive: the key opens the throttle.
    pilot->SetEnabled(false);
    h.input().SetKey(KeyCode::W, true);
    h.Seconds(0.5);
    EXPECT_EQ(bus->seat.driver(), controls);
    EXPECT_EQ(bus->gasInput, 1.0f);
  } else {
    EXPECT_EQ(bus->gasInput, throttle ? 1.0f : 0.0f);
  }
  if (speedAfter) *speedAfter = bus->speed;
  return path;
}

TEST(AutopilotSeat, TheKeyboardsThrottleChangesNothingWhileItDrivesAndDrivesWithoutIt) {
  const std::vector<Vector3> free = PathWithThrottle(true, false), pressed = PathWithThrottle(true, true);
  ASSERT_EQ(free.size(), pressed.size());
  ASSERT_FALSE(free.empty());
  for (size_t i = 0; i < free.size(); ++i) {
    ASSERT_EQ(pressed[i].z, free[i].z) << "frame " << i;
    ASSERT_EQ(pressed[i].x, free[i].x) << "frame " << i;
  }
  float coasting = 0, driven = 0;
  PathWithThrottle(false, false, &coasting);
  PathWithThrottle(false, true, &driven);
  EXPECT_GT(driven, coasting + 10);
}

// Whole runs in traffic from a fresh store, each of the four modes: it stays on the road, keeps
// the run going (no third counted hit, no exploded bomb), and drives each mode its way.
TEST_F(AutopilotDriving, WholeRunsInEveryMode) {
  struct Case {
    int mode;
    const char* name;
    double seconds;
  } cases[] = {{0, "one-way", 100}, {1, "two-way", 100}, {2, "time attack", 106}, {3, "bomb", 100}};
  for (const Case& c : cases) {
    Start(c.mode);
    widest = 0;
    Drive(c.seconds - 4.3);
    ASSERT_TRUE(player) << c.name;
    // On the lanes; a bomb bus boxed in may take to the paved shoulder, but never beyond it nor
    // as far as the run's own 10 m put-back.
    EXPECT_LT(widest, c.mode == 3 ? 10.0f : kOuterLine) << c.name;
    EXPECT_EQ(pilot->offRoadSeconds, 0) << c.name;
    if (c.mode != 3) {
      EXPECT_EQ(pilot->shoulderSeconds, 0) << c.name;
    }
    EXPECT_GT(pilot->drivenSeconds, 0.95f * (c.seconds - 4.3)) << c.name;
    EXPECT_GT(pilot->distance / pilot->drivenSeconds * 3.6f, 60) << c.name << ": km/h on average";
    EXPECT_GE(player->nearMisses, 1) << c.name;
    switch (c.mode) {
      case 2:
        EXPECT_TRUE(player->gameOver) << c.name;
        EXPECT_STREQ(player->endReason(), "clock") << c.name;
        break;
      case 3:
        EXPECT_TRUE(player->bombTriggered) << c.name;
        EXPECT_FALSE(player->gameOver) << c.name;
        break;
      case 1:
        EXPECT_GT(pilot->oncomingSeconds, 0.3f * pilot->drivenSeconds) << c.name;
        [[fallthrough]];
      default:
        EXPECT_FALSE(player->gameOver) << c.name;
        EXPECT_FALSE(player->offerOpen()) << c.name;
        break;
    }
  }
}

}  // namespace
