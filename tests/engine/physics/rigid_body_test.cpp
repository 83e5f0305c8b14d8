// Rigid bodies: the damping law, force modes, gravity, kinematic bodies, constraints, teleports,
// refusal of non-finite input, centre of mass, sleeping and interpolation.
#include <cmath>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace lrtest {
namespace {

RigidBody* FloatingBox(float mass = 1) {
  RigidBody* rb = DynamicBox("Box", {0, 10, 0}, {1, 1, 1}, mass);
  rb->useGravity = false;
  return rb;
}

TEST_F(PhysicsTest, DragFollowsTheOneDampingLaw) {
  // v ← v / (1 + c·dt) every step, for linear and angular drag alike.
  for (float c : {0.0f, 0.5f, 2.0f, 10.0f}) {
    SCOPED_TRACE(c);
    Harness local;
    RigidBody* rb = nullptr;
    local.Load([&](Scene&) {
      rb = FloatingBox();
      rb->drag = c;
      rb->angularDrag = c;
    });
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularVelocity({0, 5, 0});
    local.Frames(25);
    const double k = std::pow(1.0 + c * kDt, -25.0);
    EXPECT_NEAR(rb->velocity().x, 10.0 * k, 1e-4 * 10.0);
    EXPECT_NEAR(rb->angularVelocity().y, 5.0 * k, 1e-4 * 5.0);
  }
}

TEST_F(PhysicsTest, FallingWithDragEndsAtGravityOverDrag) {
  Harness h;
  RigidBody* rb = nullptr;
  h.Load([&](Scene&) {
    rb = DynamicBox("Box", {0, 1000, 0});
    rb->drag = 2;
  });
  h.Seconds(10);
  // v ← v / (1 + c·dt) + g·dt has its fixed point at g·(1/c + dt).
  EXPECT_NEAR(rb->velocity().y, -9.81f * (1 / 2.0f + kDt), 1e-3f);
}

TEST_F(PhysicsTest, ForceModesOverOneStep) {
  // A 2 kg body (inertia 2 kg·m² about each axis) given (4, 0, 0) once.
  struct Case {
    ForceMode mode;
    float expected;  // m/s (and rad/s) after one step
  } cases[] = {{ForceMode::Force, 4.0f / 2.0f * kDt},
               {ForceMode::Acceleration, 4.0f * kDt},
               {ForceMode::Impulse, 4.0f / 2.0f},
               {ForceMode::VelocityChange, 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Harness local;
    RigidBody* rb = nullptr;
    local.Load([&](Scene&) {
      rb = FloatingBox(2);
      rb->angularDrag = 0;
    });
    rb->SetInertiaTensor({2, 2, 2});
    rb->AddForce({4, 0, 0}, c.mode);
    rb->AddTorque({4, 0, 0}, c.mode);
    local.Frame();
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity().x, c.expected, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
    local.Frame();  // forces last one step; velocity changes stay
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f);
  }
}

TEST_F(PhysicsTest, ForceAtAPointAndRelativeTorqueTurnTheRightWay) {
  Harness h;
  RigidBody* rb = nullptr;
  RigidBody* turned = nullptr;
  h.Load([&](Scene&) {
    rb = FloatingBox(1);
    rb->angularDrag = 0;
    turned = DynamicBox("Turned", {10, 10, 0});
    turned->useGravity = false;
    turned->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // own x = world −z
  });
  rb->SetInertiaTensor({1, 1, 1});
  // Pushing +z at a point 1 m to the right (+x) turns the box about −y (r × F = x × z = −y).
  rb->AddForceAtPosition({0, 0, 1}, rb->worldCenterOfMass() + Vector3{1, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb->angularVelocity().y, -1, 1e-5f);
  EXPECT_NEAR(rb->velocity().z, 1, 1e-5f);
  turned->AddRelativeTorque({1, 0, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(turned->angularVelocity().z, -1, 1e-5f);
  EXPECT_NEAR(turned->angularVelocity().x, 0, 1e-5f);
}

TEST_F(PhysicsTest, GravityCanBeSwitchedOffPerBody) {
  Harness h;
  RigidBody* falls = nullptr;
  RigidBody* floats = nullptr;
  h.Load([&](Scene&) {
    falls = DynamicBox("Falls", {0, 100, 0});
    floats = DynamicBox("Floats", {5, 100, 0});
    floats->useGravity = false;
  });
  h.Seconds(1);
  // Semi-implicit Euler over 50 steps: 9.81 · 0.02² · 50 · 51 / 2 = 5.003 m.
  EXPECT_NEAR(falls->position().y, 100 - 5.003f, 0.01f);
  EXPECT_FLOAT_EQ(floats->position().y, 100);
  floats->useGravity = true;
  h.Frames(10);
  EXPECT_LT(floats->velocity().y, -1.5f);
}

TEST_F(PhysicsTest, KinematicBodiesPushButAreNotPushed) {
  Harness h;
  RigidBody* pusher = nullptr;
  RigidBody* crate = nullptr;
  RigidBody* dropped = nullptr;
  h.Load([&](Scene&) {
    Ground();
    pusher = DynamicBox("Pusher", {0, 0.5f, 0}, {1, 1, 1}, 1);
    pusher->isKinematic = true;
    crate = DynamicBox("Crate", {1.5f, 0.5f, 0}, {1, 1, 1}, 1);
    dropped = DynamicBox("Dropped", {0.8f, 3, 0}, {0.5f, 0.5f, 0.5f}, 50);
  });
  for (int i = 1; i <= 50; ++i) {
    pusher->MovePosition({i * 0.02f, 0.5f, 0});  // 1 m/s along +x
    h.Frame();
  }
  EXPECT_NEAR(pusher->position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(pusher->position().y, 0.5f, 1e-5f) << "a 50 kg box landed on it";
  EXPECT_GT(crate->position().x, 1.5f + 0.4f) << "the crate was pushed";
  EXPECT_NEAR(dropped->position().y, 1.25f, 0.05f) << "the dropped box rests on the pusher";
  EXPECT_EQ(pusher->transform()->position(), pusher->position());
}

TEST_F(PhysicsTest, TurningKinematicOnStopsTheBody) {
  Harness h;
  RigidBody* rb = nullptr;
  h.Load([&](Scene&) { rb = DynamicBox("Bus", {0, 50, 0}); });
  h.Frames(20);
  const Vector3 frozenAt = rb->position();
  rb->isKinematic = true;
  h.Frames(20);
  EXPECT_EQ(rb->position(), frozenAt);
  EXPECT_EQ(rb->velocity(), Vector3{});
  rb->isKinematic = false;
  rb->SetVelocity({0, 0, 5});
  h.Frames(10);
  EXPECT_NEAR(rb->position().z - frozenAt.z, 1.0f, 0.01f);
}

TEST_F(PhysicsTest, ConstraintsFreezeWorldPositionsAndOwnRotations) {
  struct Case {
    RigidbodyConstraints freeze;
    Vector3 push;        // velocity change, m/s
    Vector3 spin;        // angular velocity change about the body's own axes, rad/s
    Vector3 moved;       // 1 where the position may change, world axes
    Vector3 turned;      // 1 where the rotation may change, own axes
  } cases[] = {
      {RigidbodyConstraints::FreezePositionY, {1, 1, 1}, {}, {1, 0, 1}, {1, 1, 1}},
      {RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ, {1, 1, 1}, {}, {0, 1, 0}, {1, 1, 1}},
      {RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ, {}, {1, 1, 1}, {1, 1, 1}, {0, 1, 0}},
      {RigidbodyConstraints::FreezeRotation, {}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
      {RigidbodyConstraints::FreezeAll, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.freeze));
    Harness local;
    RigidBody* rb = nullptr;
    local.Load([&](Scene&) {
      rb = FloatingBox();
      rb->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // own axes differ from world axes
      rb->constraints = c.freeze;
      rb->angularDrag = 0;
    });
    local.Frame();
    const Vector3 p0 = rb->position();
    const Quaternion q0 = rb->rotation();
    rb->AddForce(c.push, ForceMode::VelocityChange);
    rb->AddRelativeTorque(c.spin, ForceMode::VelocityChange);
    rb->AddForceAtPosition({0, 0, 3}, rb->worldCenterOfMass() + Vector3{0, 1, 0}, ForceMode::Impulse);
    local.Frames(10);
    const Vector3 dp = rb->position() - p0;
    for (int a = 0; a < 3; ++a) {
      if (c.moved[a] == 0) {
        EXPECT_NEAR(dp[a], 0, 1e-5f) << "axis " << a;
      }
    }
    // Turning about the body's own axes: the rotation change seen in the body's first frame.
    const Quaternion d = Quaternion::Inverse(q0) * rb->rotation();
    float angle;
    Vector3 axis;
    d.ToAngleAxis(angle, axis);
    for (int a = 0; a < 3; ++a) {
      if (c.turned[a] == 0 && angle > 1e-3f) {
        EXPECT_NEAR(axis[a], 0, 1e-3f) << "own axis " << a;
      }
    }
  }
}

// A motorbike frozen about its roll axis turns and pitches freely but must never roll: each step's
// turn lies in the body's own x-y plane. (Bullet's gyroscopic term used to throw such a body round
// the frozen axis by tens of degrees in one step.)
TEST_F(PhysicsTest, ABodyFrozenAboutOneAxisNeverTurnsAboutIt) {
  Harness h;
  RigidBody* rb = nullptr;
  h.Load([&](Scene&) {
    rb = DynamicBox("Bike", {0, 10, 0}, {0.5f, 0.7f, 1.9f}, 250);
    rb->useGravity = false;
    rb->angularDrag = 0;
    rb->constraints = RigidbodyConstraints::FreezeRotationZ;
  });
  h.Frame();
  rb->AddRelativeTorque({0.6f, 1.5f, 0}, ForceMode::VelocityChange);
  Quaternion last = rb->rotation();
  for (int step = 0; step < 100; ++step) {
    h.Frame();
    float angle;
    Vector3 axis;
    (Quaternion::Inverse(last) * rb->rotation()).ToAngleAxis(angle, axis);
    ASSERT_LT(std::fabs(axis.z * angle), 0.05f) << "step " << step;  // degrees about its own z
    last = rb->rotation();
  }
}

TEST_F(PhysicsTest, AngularVelocityIsClampedToItsMaximum) {
  Harness h;
  RigidBody* rb = nullptr;
  h.Load([&](Scene&) {
    rb = FloatingBox();
    rb->maxAngularVelocity = 2.5f;
    rb->angularDrag = 0;
  });
  rb->SetAngularVelocity({0, 20, 0});
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 2.5f, 1e-5f);
  rb->AddTorque({0, 1000, 0});
  h.Frames(5);
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 2.5f, 1e-4f);
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsAndKeepsVelocity) {
  Harness h;
  RigidBody* rb = nullptr;
  h.Load([&](Scene&) { rb = FloatingBox(); });
  rb->SetVelocity({0, 0, 20});
  h.Frames(5);
  rb->transform()->SetPositionAndRotation({3, 2, 100}, Quaternion::identity());
  h.Frame();
  EXPECT_NEAR(rb->position().z, 100 + 20 * kDt, 1e-4f);
  EXPECT_NEAR(rb->position().x, 3, 1e-6f);
  EXPECT_NEAR(rb->velocity().z, 20, 1e-5f);
  // SetPosition acts at once, for the body, its transform and queries.
  rb->SetPosition({-50, 2, 0});
  EXPECT_EQ(rb->transform()->position(), (Vector3{-50, 2, 0}));
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({-50, 10, 0}, Vector3::down(), hit, 20));
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);
}

TEST_F(PhysicsTest, NonFiniteInputIsRefusedWithALogLine) {
  const float nan = std::nanf("");
  const float inf = INFINITY;
  struct Case {
    const char* what;
    std::function<void(RigidBody&)> act;
  } cases[] = {
      {"velocity", [&](RigidBody& rb) { rb.SetVelocity({nan, 0, 0}); }},
      {"angular velocity", [&](RigidBody& rb) { rb.SetAngularVelocity({0, inf, 0}); }},
      {"force", [&](RigidBody& rb) { rb.AddForce({0, nan, 0}); }},
      {"impulse", [&](RigidBody& rb) { rb.AddForce({inf, 0, 0}, ForceMode::Impulse); }},
      {"force at a point", [&](RigidBody& rb) { rb.AddForceAtPosition({1, 0, 0}, {nan, 0, 0}); }},
      {"torque", [&](RigidBody& rb) { rb.AddTorque({nan, nan, nan}); }},
      {"relative torque", [&](RigidBody& rb) { rb.AddRelativeTorque({0, 0, -inf}); }},
      {"position", [&](RigidBody& rb) { rb.SetPosition({0, nan, 0}); }},
      {"move target", [&](RigidBody& rb) { rb.MovePosition({inf, 0, 0}); }},
      {"transform", [&](RigidBody& rb) { rb.transform()->SetPosition({nan, 0, 0}); }},
      {"centre of mass", [&](RigidBody& rb) { rb.SetCenterOfMass({0, nan, 0}); }},
      {"mass", [&](RigidBody& rb) { rb.mass = nan; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness local;
    RigidBody* rb = nullptr;
    local.Load([&](Scene&) { rb = FloatingBox(); });
    rb->SetVelocity({1, 0, 0});
    LogCapture log;
    c.act(*rb);
    local.Frames(3);
    EXPECT_EQ(log.lines().size(), 1u) << (log.lines().empty() ? "" : log.lines().front().text);
    EXPECT_TRUE(log.lines().empty() || log.lines()[0].level == LogLevel::Error);
    EXPECT_TRUE(rb->position().IsFinite());
    EXPECT_TRUE(rb->transform()->position().IsFinite());
    EXPECT_NEAR(rb->velocity().x, 1, 1e-6f);
    EXPECT_NEAR(rb->position().x, 3 * kDt, 1e-5f);
    EXPECT_EQ(rb->angularVelocity(), Vector3{});
  }
}

TEST_F(PhysicsTest, CentreOfMassFollowsTheCollidersUntilSet) {
  Harness h;
  RigidBody* rb = nullptr;
  h.Load([&](Scene&) {
    GameObject* g = GameObject::Create("Body");
    g->transform()->SetPosition({0, 10, 0});
    g->AddComponent<BoxCollider>()->size = {1, 1, 1};  // 1 m³ at the origin
    GameObject* tail = GameObject::Create("Tail", g->transform());
    tail->transform()->SetLocalPosition({3, 0, 0});
    tail->AddComponent<BoxCollider>()->size = {2, 1, 1};  // 2 m³ at x = 3
    rb = g->AddComponent<RigidBody>();
    rb->useGravity = false;
  });
  h.Frame();
  EXPECT_NEAR(rb->centerOfMass().x, 2.0f, 1e-5f);  // (0·1 + 3·2) / 3
  // A push through the centre of mass does not turn the body; the same push at the origin does.
  rb->AddForceAtPosition({0, 0, 1}, rb->worldCenterOfMass(), ForceMode::Impulse);
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 0, 1e-6f);
  // Moving the centre leaves the object where it is.
  const Vector3 before = rb->position();
  rb->SetCenterOfMass({0, -0.5f, 0});
  EXPECT_EQ(rb->centerOfMass(), (Vector3{0, -0.5f, 0}));
  EXPECT_NEAR(Vector3::Distance(rb->position(), before), 0, 1e-5f);
  EXPECT_NEAR(rb->worldCenterOfMass().y, before.y - 0.5f, 1e-5f);
  h.Frame();
  EXPECT_NEAR(rb->worldCenterOfMass().y - rb->position().y, -0.5f, 1e-5f);
  rb->ResetCenterOfMass();
  EXPECT_NEAR(rb->centerOfMass().x, 2.0f, 1e-5f);
}

TEST_F(PhysicsTest, RestingBodiesFallAsleepAndWake) {
  Harness h;
  RigidBody* rb = nullptr;
  h.Load([&](Scene&) {
    Ground();
    rb = DynamicBox("Crate", {0, 0.6f, 0});
  });
  h.Seconds(4);
  EXPECT_TRUE(rb->IsSleeping());
  rb->AddForce({0, 0, 50}, ForceMode::Impulse);
  EXPECT_FALSE(rb->IsSleeping());
  h.Frames(5);
  EXPECT_GT(rb->position().z, 0.1f);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(PhysicsTest, InterpolationBlendsTheTransformBetweenSteps) {
  // Frames of 0.01 s: a physics step every second frame. The body moves at 1 m/s along x.
  struct Case {
    RigidbodyInterpolation mode;
    float shownAfterThreeFrames;  // transform x; the simulation stands at 0.02
  } cases[] = {{RigidbodyInterpolation::None, 0.02f},
               {RigidbodyInterpolation::Interpolate, 0.01f},
               {RigidbodyInterpolation::Extrapolate, 0.03f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Harness local(0.01);
    RigidBody* rb = nullptr;
    local.Load([&](Scene&) {
      rb = FloatingBox();
      rb->interpolation = c.mode;
      rb->transform()->SetPosition({0, 10, 0});
    });
    rb->SetVelocity({1, 0, 0});
    local.Frames(3);
    EXPECT_NEAR(rb->position().x, 0.02f, 1e-5f);
    EXPECT_NEAR(rb->transform()->position().x, c.shownAfterThreeFrames, 1e-5f);
    local.Frames(1);  // a step: the simulation goes on from the truth, not from what was shown
    EXPECT_NEAR(rb->position().x, 0.04f, 1e-5f);
    // Code moving the transform still teleports.
    rb->transform()->SetPosition({7, 10, 0});
    local.Frames(2);
    EXPECT_NEAR(rb->position().x, 7.02f, 1e-5f);
  }
}

}  // namespace
}  // namespace lrtest
