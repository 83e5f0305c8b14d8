// Traffic cars and the traffic pool.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collision.h"
#include "tests/highway/highway_fixture.h"

using namespace engine;
using htest::BoxCar;
using Mode = TROVA_ZR_GamePlayHandler::Mode;

namespace {
class Traffic : public htest::HighwayTest {
 protected:
  // One car on lane 2 at z, facing +z, with everything else as a pool would have it.
  TROVA_ZR_TrafficCar* Car(float z, float maximumSpeed = 20, const char* name = "Car") {
    GameObject* g = Instantiate(BoxCar(name, maximumSpeed), {htest::kLanes[2], 0, z}, Quaternion::identity());
    auto* car = g->GetComponent<TROVA_ZR_TrafficCar>();
    car->currentLine = 2;
    return car;
  }
  float Speed(TROVA_ZR_TrafficCar* c) { return c->rigid->velocity().magnitude(); }
};
}  // namespace

TEST_F(Traffic, ALoneCarSettlesAtItsDesiredSpeedAndStopsBehindABlocker) {
  MakePool({});
  TROVA_ZR_TrafficCar* car = Car(0, 20);
  h.Seconds(6);
  // Nothing ahead: the resting distance of 50 m gives 80 % of the top speed.
  EXPECT_NEAR(Speed(car), 16.0f, 0.3f);
  EXPECT_FALSE(car->brakingOn);

  // A blocker held still 40 m ahead: the car closes in, brakes and stops about 10 m behind it.
  TROVA_ZR_TrafficCar* blocker = Car(car->transform()->position().z + 40, 0, "Blocker");
  blocker->rigid->isKinematic = true;
  blocker->maximumSpeed = 0;
  h.Seconds(10);
  const float gap = blocker->transform()->position().z - car->transform()->position().z;
  EXPECT_LT(Speed(car), 0.3f);
  EXPECT_GT(gap, 8.0f);
  EXPECT_LT(gap, 13.0f);
  EXPECT_TRUE(car->brakingOn);
  EXPECT_GT(car->brakeLights[0]->intensity, 0.9f);
  EXPECT_FALSE(car->immobilized);  // it stopped short, never touched
}

TEST_F(Traffic, DesiredSpeedByGapTable) {
  MakePool({});
  TROVA_ZR_TrafficCar* car = Car(0, 20);
  h.Frame();
  const float cases[][2] = {{50, 16}, {10, 0}, {35, 10}, {60, 20}, {100, 20}, {0, 0}};
  for (const auto& c : cases) {
    car->distance = c[0];
    car->FixedUpdate();
    EXPECT_NEAR(car->desiredSpeed, c[1], 1e-4f) << "gap " << c[0];
  }
}

TEST_F(Traffic, HitsShortlyAfterPlacementAreForgivenLaterOnesImmobilise) {
  MakePool({});
  TROVA_ZR_TrafficCar* car = Car(0, 20);
  h.Seconds(1);
  car->OnReAligned();
  h.Seconds(0.3);
  car->OnCollisionEnter(Collision{});
  EXPECT_FALSE(car->immobilized);
  h.Seconds(0.3);  // 0.6 s since placement
  car->OnCollisionEnter(Collision{});
  EXPECT_TRUE(car->immobilized);
  EXPECT_EQ(car->signalsOn, TROVA_ZR_TrafficCar::SignalsOn::All);
  h.Seconds(8);
  EXPECT_LT(Speed(car), 0.5f);
  // Hazards blink on every lamp, half a second on, half off.
  int on = 0, off = 0;
  for (int i = 0; i < 50; ++i) {
    h.Frame();
    (car->signalLights[0]->intensity > 0.5f ? on : off)++;
    EXPECT_EQ(car->signalLights[0]->intensity, car->signalLights[1]->intensity);
  }
  EXPECT_NEAR(on, 25, 2);
  // A real bump immobilises a car: it does not brake for what is not traffic, so it drives into a
  // wall across its lane.
  TROVA_ZR_TrafficCar* other = Car(car->transform()->position().z + 100, 20, "Other");
  other->transform()->SetPosition({htest::kLanes[0], 0, other->transform()->position().z});
  other->rigid->SetPosition(other->transform()->position());
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->SetPosition({htest::kLanes[0], 1, other->transform()->position().z + 60});
  wall->AddComponent<BoxCollider>()->size = {4, 3, 1};
  h.Seconds(8);
  EXPECT_TRUE(other->immobilized);
  // Re-placing brings it back driving, with a new top speed in range.
  for (int i = 0; i < 50; ++i) {
    car->OnReAligned();
    EXPECT_FALSE(car->immobilized);
    EXPECT_GE(car->maximumSpeed, 20.0f);
    EXPECT_LE(car->maximumSpeed, 30.0f);
  }
}

TEST_F(Traffic, LaneChangesEndOnALaneAndNeverLeaveTheRoad) {
  MakePool({});
  TROVA_ZR_TrafficCar* car = Car(0, 20);
  h.Seconds(2);
  struct Case {
    int from;
    TROVA_ZR_TrafficCar::ChangingLines dir;
    int to;
  };
  const Case cases[] = {{2, TROVA_ZR_TrafficCar::ChangingLines::Right, 3},
                        {3, TROVA_ZR_TrafficCar::ChangingLines::Right, 3},  // no lane further right: ends at once
                        {3, TROVA_ZR_TrafficCar::ChangingLines::Left, 2},
                        {0, TROVA_ZR_TrafficCar::ChangingLines::Left, 0}};
  for (const Case& c : cases) {
    // Put it straight and at rest on the lane it starts from.
    car->currentLine = c.from;
    const Vector3 p{htest::kLanes[c.from], 0, car->transform()->position().z};
    car->rigid->SetPosition(p);
    car->rigid->SetRotation(Quaternion::identity());
    car->transform()->SetPositionAndRotation(p, Quaternion::identity());
    car->rigid->SetVelocity({0, 0, car->desiredSpeed});
    car->rigid->SetAngularVelocity({});
    h.Seconds(0.5);
    car->changingLines = c.dir;
    bool blinked = false;
    for (int i = 0; i < 600 && car->changingLines != TROVA_ZR_TrafficCar::ChangingLines::Straight; ++i) {
      h.Frame();
      blinked = blinked || car->signalsOn != TROVA_ZR_TrafficCar::SignalsOn::Off;
    }
    EXPECT_EQ(car->changingLines, TROVA_ZR_TrafficCar::ChangingLines::Straight);
    EXPECT_EQ(car->currentLine, c.to);
    EXPECT_EQ(blinked, c.from != c.to);
    EXPECT_LT(std::fabs(car->transform()->position().x - htest::kLanes[c.to]), 0.5f + 0.05f);
    EXPECT_EQ(car->signalsOn, TROVA_ZR_TrafficCar::SignalsOn::Off);
  }
}

TEST_F(Traffic, TwoWayCarsKeepTheirLanesAndIgnoreFlashes) {
  MakeRun(Mode::TwoWay);
  MakePool({});
  TROVA_ZR_TrafficCar* car = Car(0, 20);
  h.Seconds(1);
  car->gameObject()->SendMessage("ChangeLines");  // a player flashing the high beams
  h.Seconds(5);
  EXPECT_EQ(car->currentLine, 2);
  EXPECT_NEAR(car->transform()->position().x, htest::kLanes[2], 1e-3f);
  EXPECT_EQ(car->signalsOn, TROVA_ZR_TrafficCar::SignalsOn::Off);
}

namespace {
// Watches every placement and every car of a 12-car pool for 120 s of a camera at 30 m/s.
void PoolInvariants(htest::HighwayTest& t, lrtest::Harness& hh, Camera* cam, TROVA_ZR_TrafficPooling* pool, Mode mode) {
  cam->GetComponent<htest::Dolly>()->speed = 30;
  hh.Frame();
  ASSERT_EQ(pool->_trafficCars.size(), 12u);
  std::vector<float> lastZ(pool->_trafficCars.size(), 0);
  int placements = 0, outside = 0, offLane = 0, badDistance = 0, wrongFacing = 0;
  for (int f = 0; f < 6000; ++f) {
    hh.Frame();
    const float camZ = cam->transform()->position().z;
    for (size_t i = 0; i < pool->_trafficCars.size(); ++i) {
      TROVA_ZR_TrafficCar* c = pool->_trafficCars[i];
      if (!c->gameObject()->activeSelf()) continue;
      const Vector3 p = c->transform()->position();
      if (std::fabs(p.z - lastZ[i]) > 50) {  // just placed
        ++placements;
        // Whole metres 100..299 ahead of the camera (the camera moved before the pool looked,
        // and the car has not moved since: physics ran earlier in the frame).
        const float ahead = p.z - camZ;
        if (std::fabs(ahead - std::round(ahead)) > 0.01f || ahead < 100 - 0.01f || ahead > 299 + 0.01f) ++badDistance;
        bool lane = false;
        for (float x : htest::kLanes) lane = lane || std::fabs(p.x - x) < 1e-3f;
        offLane += lane ? 0 : 1;
        const bool facesCamera = Vector3::Dot(c->transform()->forward(), Vector3::back()) > 0.99f;
        if (mode == Mode::TwoWay && (p.x <= 0) != facesCamera) ++wrongFacing;
        if (mode != Mode::TwoWay && facesCamera) ++wrongFacing;
      }
      lastZ[i] = p.z;
      // After the pool's pass every active car lies between 15 m behind and 325 m ahead (less
      // what it drove in the step since).
      if (p.z < camZ - 15 - 1.0f || p.z > camZ + 325 + 1.0f) ++outside;
    }
  }
  (void)t;
  EXPECT_GT(placements, 40);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(offLane, 0);
  EXPECT_EQ(badDistance, 0);
  EXPECT_EQ(wrongFacing, 0);
}
}  // namespace

TEST_F(Traffic, ThePoolKeepsCarsAroundTheCameraOneWay) {
  MakeRun(Mode::OneWay);
  Camera* cam = MakeCamera({0, 5, -10});
  std::vector<Template> cars;
  for (int i = 0; i < 6; ++i) cars.push_back(BoxCar(("Car" + std::to_string(i)).c_str(), 14.0f + i));
  PoolInvariants(*this, h, cam, MakePool(cars, 2), Mode::OneWay);
}

TEST_F(Traffic, ThePoolKeepsCarsAroundTheCameraTwoWay) {
  MakeRun(Mode::TwoWay);
  Camera* cam = MakeCamera({0, 5, -10});
  std::vector<Template> cars;
  for (int i = 0; i < 6; ++i) cars.push_back(BoxCar(("Car" + std::to_string(i)).c_str(), 14.0f + i));
  PoolInvariants(*this, h, cam, MakePool(cars, 2), Mode::TwoWay);
}
