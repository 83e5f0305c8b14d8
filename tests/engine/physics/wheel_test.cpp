// The wheel collider: friction curve shape, suspension at rest, driving, braking, handbrake slides,
// turning circles, airborne wheels, sprung masses and bitwise repeatability.
#include <cmath>
#include <cstring>
#include <iostream>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace lrtest {
namespace {

float CompressionFraction(const WheelCollider* w) { return w->compression() / w->suspensionDistance; }

// Wheel rim speed against the car's forward ground speed.
float RollError(const TestCar& car, const WheelCollider* w) {
  const float rim = w->rpm() / 9.5492966f * w->radius;
  const float ground = car.forwardSpeed();
  return std::fabs(rim - ground) / std::max(std::fabs(ground), 1e-3f);
}

// Holds the car at a speed with rear-wheel torque and steers its front wheels.
class Driver final : public Component {
 public:
  TestCar car;
  float targetSpeed = 0;  // m/s
  float steer = 0;        // degrees
  float gain = 800;       // N·m per m/s of speed error
  void FixedUpdate() override {
    const float torque = std::clamp((targetSpeed - car.forwardSpeed()) * gain, -600.0f, 600.0f);
    car.rl->motorTorque = car.rr->motorTorque = torque;
    car.fl->steerAngle = car.fr->steerAngle = steer;
  }
};

TEST(WheelFrictionCurve, TwoPieceShapeScaledByStiffness) {
  const WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};
  struct Case {
    float slip, value;
  } cases[] = {
      {0.0f, 0.0f},     // no slip, no force
      {0.2f, 1.5f},     // half way up: t(2 − t) = 0.75, times stiffness 2
      {0.4f, 2.0f},     // extremum
      {0.6f, 1.5f},     // half way down the smoothstep: (1 + 0.5) / 2
      {0.8f, 1.0f},     // asymptote
      {3.0f, 1.0f},     // flat beyond
      {-0.4f, 2.0f},    // only the size of the slip counts
  };
  for (const Case& k : cases) EXPECT_NEAR(c.Evaluate(k.slip), k.value, 1e-5f) << "slip " << k.slip;
  // Zero slope at the extremum and at the asymptote, positive on the way up, 2·value/slip at 0.
  EXPECT_NEAR(c.Slope(0.4f), 0, 1e-5f);
  EXPECT_NEAR(c.Slope(0.8f), 0, 1e-5f);
  EXPECT_NEAR(c.Slope(0.0f), 2 * 1.0f / 0.4f * 2.0f, 1e-4f);
  EXPECT_LT(c.Slope(0.6f), 0);
  EXPECT_EQ(c.Slope(5.0f), 0);
}

TEST_F(PhysicsTest, CarSettlesAtTheSpringTargetWithinOneSecond) {
  Harness h;
  TestCar car;
  h.Load([&](Scene&) {
    Ground();
    car = TestCar::Build();
  });
  float settledAt = -1;
  for (int step = 1; step <= 100; ++step) {
    h.Frame();
    bool atTarget = std::fabs(car.body->velocity().y) < 0.02f;
    for (const WheelCollider* w : car.all) atTarget = atTarget && std::fabs(CompressionFraction(w) - 0.5f) < 0.02f;
    if (!atTarget) settledAt = -1;
    else if (settledAt < 0) settledAt = step * kDt;
  }
  ASSERT_GT(settledAt, 0) << "not settled after 1 s";
  std::cout << "[ measure ] settled at the spring target after " << settledAt << " s\n";
  for (const WheelCollider* w : car.all) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->sprungMass(), 375, 0.5f);
    EXPECT_NEAR(CompressionFraction(w), 0.5f, 0.005f);
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, 375 * 9.81f, 40);  // carries its share of the weight
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    EXPECT_EQ(hit.collider->name(), "Ground");
  }
  EXPECT_NEAR(car.body->position().y, TestCar::kRestHeight, 0.01f);
}

TEST_F(PhysicsTest, MotorTorqueAcceleratesAndTheWheelsRollWithTheGround) {
  Harness h;
  TestCar car;
  h.Load([&](Scene&) {
    Ground();
    car = TestCar::Build();
  });
  h.Seconds(1);
  for (WheelCollider* w : car.all) w->motorTorque = 100;  // 250 N of push per wheel
  h.Seconds(5);
  // 1000 N on 1500 kg (and four 20 kg wheels to spin up): about 0.65 m/s².
  EXPECT_NEAR(car.forwardSpeed(), 3.25f, 0.15f);
  EXPECT_NEAR(car.body->velocity().x, 0, 0.01f);
  float worst = 0;
  for (const WheelCollider* w : car.all) {
    worst = std::max(worst, RollError(car, w));
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0) << "driving torque makes positive slip";
    EXPECT_NEAR(hit.forwardDir.z, 1, 1e-3f);
    EXPECT_NEAR(hit.sidewaysDir.x, 1, 1e-3f);
  }
  std::cout << "[ measure ] worst |ω·r − v| / v under motor torque: " << worst * 100 << " %\n";
  EXPECT_LT(worst, 0.02f);
}

TEST_F(PhysicsTest, HeavyWheelsOnAFlatToppedCurveDriveOffSmoothly) {
  // A bus: heavy wheels (800 kg of spin inertia each) and tyres whose grip stays at its peak
  // beyond a small slip. Launched from rest with more torque than the tyres can pass on at first,
  // the driven wheels must settle into a steady slip and push, not rattle between spinning and
  // gripping while the body stands still.
  Harness h(kDt);
  Ground();
  // Dropped from a metre up with the throttle already open: the wheels land spinning.
  TestCar car = TestCar::Build({0, TestCar::kRestHeight + 1.0f, 0});
  car.body->mass = 12000;
  for (WheelCollider* w : car.all) {
    w->mass = 800;
    w->suspensionSpring = {144000, 14400, 0.5f};
    w->forwardFriction = w->sidewaysFriction = {0.25f, 2, 2, 2, 1};
  }
  float lastSlip = 0;
  int signFlips = 0;
  for (int i = 0; i < 200; ++i) {
    car.rl->motorTorque = car.rr->motorTorque = 6000;
    h.Frame();
    WheelHit hit;
    if (!car.rl->GetGroundHit(hit) || i < 60) continue;  // count once it has landed and settled
    if (hit.forwardSlip * lastSlip < 0) ++signFlips;
    lastSlip = hit.forwardSlip;
  }
  // 12000 N·m over 0.4 m on 12000 kg, less what spins the heavy wheels up: about 2 m/s².
  EXPECT_GT(car.forwardSpeed(), 4.0f);
  EXPECT_EQ(signFlips, 0);
  EXPECT_GT(lastSlip, 0.0f);
}

TEST_F(PhysicsTest, BrakeTorqueStopsTheCarAndHoldsIt) {
  // A firm stop (no lock) and a panic stop (locked wheels, slip −1): both end at rest.
  for (float brake : {700.0f, 6000.0f}) {
    SCOPED_TRACE(brake);
    Harness h;
    TestCar car;
    h.Load([&](Scene&) {
      Ground();
      car = TestCar::Build();
    });
    h.Seconds(0.5);
    car.body->SetVelocity({0, 0, 15});
    h.Seconds(0.5);
    for (WheelCollider* w : car.all) w->brakeTorque = brake;
    h.Frames(10);
    WheelHit hit;
    ASSERT_TRUE(car.fl->GetGroundHit(hit));
    if (brake > 1000) {
      EXPECT_NEAR(hit.forwardSlip, -1, 0.01f) << "locked";
      EXPECT_EQ(car.fl->rpm(), 0);
    } else {
      EXPECT_LT(hit.forwardSlip, 0);
      EXPECT_GT(hit.forwardSlip, -0.4f) << "below the extremum: rolling";
    }
    h.Seconds(8);
    EXPECT_LT(car.speed(), 0.02f);
    const float z = car.body->position().z;
    h.Seconds(2);
    EXPECT_NEAR(car.body->position().z, z, 0.01f) << "held still";
    for (const WheelCollider* w : car.all) EXPECT_NEAR(w->rpm(), 0, 0.5f);
  }
}

TEST_F(PhysicsTest, HandbrakeOnTheRearMakesTheRearSlideWhileTheFrontHolds) {
  struct Run {
    float maxRearSlip = 0, maxFrontSlip = 0, yaw = 0;
  };
  auto drive = [](bool handbrake) {
    Harness h;
    TestCar car;
    Driver* d = nullptr;
    h.Load([&](Scene&) {
      Ground();
      car = TestCar::Build();
      d = car.body->gameObject()->AddComponent<Driver>();
      d->car = car;
    });
    d->targetSpeed = 10;  // 36 km/h
    h.Seconds(5);
    d->targetSpeed = 0;
    d->gain = 0;
    d->steer = 5;  // a gentle bend: about 0.35 g, well inside the tyres' grip
    if (handbrake) car.rl->brakeTorque = car.rr->brakeTorque = 6000;
    Run run;
    for (int i = 0; i < 100; ++i) {  // 2 s
      h.Frame();
      WheelHit rear, front;
      car.rl->GetGroundHit(rear);
      car.fl->GetGroundHit(front);
      run.maxRearSlip = std::max(run.maxRearSlip, std::fabs(rear.sidewaysSlip));
      run.maxFrontSlip = std::max(run.maxFrontSlip, std::fabs(front.sidewaysSlip));
    }
    run.yaw = car.body->rotation().eulerAngles().y;
    return run;
  };
  const Run plain = drive(false);
  const Run pulled = drive(true);
  std::cout << "[ measure ] rear sideways slip, steering only: " << plain.maxRearSlip
            << ", with the handbrake: " << pulled.maxRearSlip << "; front with the handbrake: " << pulled.maxFrontSlip
            << "\n";
  EXPECT_LT(plain.maxRearSlip, 0.1f);
  EXPECT_GT(pulled.maxRearSlip, 0.35f) << "the rear slides";
  EXPECT_GT(pulled.maxRearSlip, 3 * pulled.maxFrontSlip);
  EXPECT_LT(pulled.maxFrontSlip, 0.2f) << "the front stays below its extremum";
  // Sliding rear, steered right: the car spins further right than by steering alone.
  EXPECT_GT(pulled.yaw, plain.yaw);
}

TEST_F(PhysicsTest, SteeringTwentyDegreesAtTenKmhTurnsOnTheWheelbaseRadius) {
  Harness h;
  TestCar car;
  Driver* d = nullptr;
  h.Load([&](Scene&) {
    Ground();
    car = TestCar::Build();
    d = car.body->gameObject()->AddComponent<Driver>();
    d->car = car;
  });
  d->targetSpeed = 10 / 3.6f;
  d->steer = 20;
  h.Seconds(8);
  const float yawRate = std::fabs(car.body->angularVelocity().y);
  ASSERT_GT(yawRate, 0.05f);
  const float radius = car.speed() / yawRate;
  // Low speed, no slip: the rear axle circles at L / tan δ, the centre a little wider.
  const float rear = TestCar::kWheelbase / std::tan(20 * Mathf::Deg2Rad);
  const float expected = std::sqrt(rear * rear + 0.25f * TestCar::kWheelbase * TestCar::kWheelbase);
  std::cout << "[ measure ] turning radius " << radius << " m, from the wheelbase " << expected << " m ("
            << (radius / expected - 1) * 100 << " %)\n";
  EXPECT_NEAR(radius, expected, 0.15f * expected);
  EXPECT_NEAR(car.speed(), 10 / 3.6f, 0.1f);
  EXPECT_GT(car.body->angularVelocity().y, 0) << "positive steer turns right (clockwise seen from above)";
}

TEST_F(PhysicsTest, SlipSignsFollowTheirDefinitions) {
  struct Case {
    const char* what;
    float rearTorque;   // N·m on each rear wheel
    float rearBrake;    // N·m
    Vector3 push;       // m/s given to the settled car
    float minForward, maxForward, minSideways, maxSideways;  // the rear-left wheel's slips
  } cases[] = {
      {"wheelspin from rest", 3000, 0, {}, 0.4f, 100, -0.01f, 0.01f},
      {"locked while rolling", 0, 8000, {0, 0, 10}, -1.001f, -0.999f, -0.01f, 0.01f},
      {"sliding right", 0, 0, {3, 0, 0}, -0.05f, 0.05f, 0.5f, 100},
      {"sliding left", 0, 0, {-3, 0, 0}, -0.05f, 0.05f, -100, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    TestCar car;
    h.Load([&](Scene&) {
      Ground();
      car = TestCar::Build();
    });
    h.Seconds(1);
    car.body->SetVelocity(c.push);
    car.rl->motorTorque = car.rr->motorTorque = c.rearTorque;
    car.rl->brakeTorque = car.rr->brakeTorque = c.rearBrake;
    h.Frames(3);
    WheelHit hit;
    ASSERT_TRUE(car.rl->GetGroundHit(hit));
    EXPECT_GE(hit.forwardSlip, c.minForward);
    EXPECT_LE(hit.forwardSlip, c.maxForward);
    EXPECT_GE(hit.sidewaysSlip, c.minSideways);
    EXPECT_LE(hit.sidewaysSlip, c.maxSideways);
  }
}

TEST_F(PhysicsTest, AirborneWheelsReportNoGroundAndHangAtFullTravel) {
  Harness h;
  TestCar car;
  h.Load([&](Scene&) { car = TestCar::Build({0, 50, 0}); });
  car.rl->motorTorque = 50;
  h.Frames(5);
  for (const WheelCollider* w : car.all) {
    EXPECT_FALSE(w->isGrounded());
    WheelHit hit;
    hit.force = 123;
    EXPECT_FALSE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.point, Vector3{});
    EXPECT_EQ(hit.normal, Vector3{});
    EXPECT_EQ(hit.force, 0);
    EXPECT_EQ(hit.forwardSlip, 0);
    EXPECT_EQ(hit.sidewaysSlip, 0);
    EXPECT_FALSE(hit.collider);
    Vector3 pos;
    Quaternion rot;
    w->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, w->transform()->position().y - 0.3f, 1e-4f);
  }
  EXPECT_GT(car.rl->rpm(), 0) << "a driven wheel spins up in the air";
  EXPECT_EQ(car.fl->rpm(), 0);
}

TEST_F(PhysicsTest, SprungMassesBalanceAboutTheCentreOfMass) {
  Harness h;
  TestCar car;
  h.Load([&](Scene&) {
    Ground();
    car = TestCar::Build();
  });
  car.body->SetCenterOfMass({0, -0.2f, 0.65f});  // half way to the front axle
  h.Seconds(2);
  // Front wheels 0.65 m ahead of it, rear 1.95 m behind: 3 : 1.
  EXPECT_NEAR(car.fl->sprungMass(), 562.5f, 1);
  EXPECT_NEAR(car.fr->sprungMass(), 562.5f, 1);
  EXPECT_NEAR(car.rl->sprungMass(), 187.5f, 1);
  for (const WheelCollider* w : car.all) EXPECT_NEAR(CompressionFraction(w), 0.5f, 0.01f) << "still level";
}

TEST_F(PhysicsTest, NonFiniteWheelInputIsRefused) {
  Harness h;
  TestCar car;
  h.Load([&](Scene&) {
    Ground();
    car = TestCar::Build();
  });
  h.Seconds(1);
  LogCapture log;
  car.rl->motorTorque = std::nanf("");
  car.fl->steerAngle = INFINITY;
  h.Seconds(1);
  EXPECT_EQ(log.Count("WheelCollider 'RL': refused a non-finite torque, steer angle or size"), 1);
  EXPECT_EQ(log.Count("WheelCollider 'FL': refused a non-finite torque, steer angle or size"), 1);
  EXPECT_TRUE(car.body->position().IsFinite());
  EXPECT_LT(car.speed(), 0.01f);
}

// Same inputs, same poses after 1000 steps, to the bit.
std::vector<float> RunScript() {
  Harness h;
  TestCar car;
  std::vector<RigidBody*> boxes;
  h.Load([&](Scene&) {
    Ground();
    car = TestCar::Build();
    for (int i = 0; i < 6; ++i) boxes.push_back(DynamicBox("Box" + std::to_string(i), {i * 0.7f - 2, 3 + i * 1.1f, 12}));
  });
  for (int step = 0; step < 1000; ++step) {
    const float t = step * kDt;
    car.rl->motorTorque = car.rr->motorTorque = t < 8 ? 300 : -100;
    car.fl->steerAngle = car.fr->steerAngle = 15 * std::sin(t);
    car.rl->brakeTorque = car.rr->brakeTorque = t > 15 ? 2000 : 0;
    h.Frame();
  }
  std::vector<float> out;
  auto add = [&](const RigidBody* rb) {
    const Vector3 p = rb->position();
    const Quaternion q = rb->rotation();
    const Vector3 v = rb->velocity();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
  };
  add(car.body);
  for (const RigidBody* b : boxes) add(b);
  for (const WheelCollider* w : car.all) out.push_back(w->rpm());
  return out;
}

TEST_F(PhysicsTest, SameInputsGiveBitwiseSamePosesAfterAThousandSteps) {
  const std::vector<float> a = RunScript();
  const std::vector<float> b = RunScript();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  EXPECT_GT(std::fabs(a[2]), 5) << "the car went somewhere";
}

}  // namespace
}  // namespace lrtest
