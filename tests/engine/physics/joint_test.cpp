// Joints: a body held to the world or to another body, moves and turns locked, limited or free,
// sprung back to the pose it was joined in.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/joint.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {
class Joints : public lrtest::PhysicsTest {
 protected:
  lrtest::Harness h;
};
// For tests that make an engine of their own per case.
class FreshJoints : public lrtest::PhysicsTest {};
using M = ConfigurableJointMotion;
}  // namespace

TEST_F(Joints, ARodHeldToTheWorldSwingsAboutItsAnchor) {
  RigidBody* rod = nullptr;
  ConfigurableJoint* joint = nullptr;
  h.Load([&](Scene&) {
    // A 2 m rod lying along +x from the pivot at (0, 5, 0), held there by its end.
    rod = lrtest::DynamicBox("Rod", {1, 5, 0}, {2, 0.2f, 0.2f}, 5);
    joint = rod->gameObject()->AddComponent<ConfigurableJoint>();
    joint->anchor = {-1, 0, 0};
  });
  h.Frame();
  ASSERT_TRUE(joint->isBuilt());
  EXPECT_LT(Vector3::Distance(joint->connectedAnchor, {0, 5, 0}), 1e-4f);
  float lowest = 5;
  for (int i = 0; i < 150; ++i) {
    h.Frame();
    EXPECT_LT(Vector3::Distance(rod->transform()->TransformPoint({-1, 0, 0}), {0, 5, 0}), 0.02f) << i;
    lowest = std::min(lowest, rod->transform()->TransformPoint({1, 0, 0}).y);
  }
  EXPECT_LT(lowest, 3.1f);  // it swung down through the bottom
}

TEST_F(Joints, ATowedBodyFollowsItsHitch) {
  RigidBody *tractor = nullptr, *trailer = nullptr;
  ConfigurableJoint* hitch = nullptr;
  h.Load([&](Scene&) {
    lrtest::Ground();
    tractor = lrtest::DynamicBox("Tractor", {0, 0.5f, 0}, {2, 1, 4}, 2000);
    trailer = lrtest::DynamicBox("Trailer", {0, 0.5f, -5}, {2, 1, 4}, 1000);
    hitch = trailer->gameObject()->AddComponent<ConfigurableJoint>();
    hitch->connectedBody = tractor;
    hitch->anchor = {0, 0, 2.5f};  // half a metre in front of the trailer, half behind the tractor
    hitch->angularXMotion = ConfigurableJointMotion::Free;
    hitch->angularZMotion = ConfigurableJointMotion::Locked;
  });
  h.Frame();
  ASSERT_TRUE(hitch->isBuilt());
  EXPECT_LT(Vector3::Distance(hitch->connectedAnchor, {0, 0, -2.5f}), 1e-4f);
  // Pull away hard and swing round to the right, the trailer dragging on the ground.
  float worst = 0;
  for (int i = 0; i < 250; ++i) {
    tractor->AddRelativeForce({0, 0, 30000});
    if (i > 80) tractor->AddRelativeTorque({0, 6000, 0});
    h.Frame();
    const Vector3 a = trailer->transform()->TransformPoint({0, 0, 2.5f});
    const Vector3 b = tractor->transform()->TransformPoint({0, 0, -2.5f});
    worst = std::max(worst, Vector3::Distance(a, b));
  }
  EXPECT_LT(worst, 0.03f);
  EXPECT_GT(trailer->transform()->position().z, 20);
  // It turned behind the tractor without rolling against it.
  const Vector3 e = hitch->currentAngles();
  EXPECT_GT(std::fabs(e.y), 5);
  EXPECT_LT(std::fabs(e.z), 0.5f);
}

TEST_F(FreshJoints, ASprungTurnComesBackToTheRestPoseAndALimitStopsIt) {
  struct Row {
    const char* what;
    ConfigurableJointMotion roll;
    float most;  // largest roll, degrees
  } rows[] = {{"sprung", ConfigurableJointMotion::Free, 20}, {"sprung and limited to 5 degrees", ConfigurableJointMotion::Limited, 5}};
  for (const Row& r : rows) {
    lrtest::Harness own;
    RigidBody* shell = nullptr;
    ConfigurableJoint* joint = nullptr;
    own.Load([&](Scene&) {
      shell = lrtest::DynamicBox("Shell", {0, 3, 0}, {2, 1, 4}, 100);
      shell->useGravity = false;
      joint = shell->gameObject()->AddComponent<ConfigurableJoint>();
      joint->angularXMotion = ConfigurableJointMotion::Locked;
      joint->angularYMotion = ConfigurableJointMotion::Locked;
      joint->angularZMotion = r.roll;
      joint->angularZLimit = 5;
      joint->angularYZDrive = {20000, 400};
    });
    own.Frame();
    shell->SetAngularVelocity({0, 0, 4});  // a hard knock into a roll
    float most = 0;
    for (int i = 0; i < 50; ++i) {
      own.Frame();
      most = std::max(most, std::fabs(joint->currentAngles().z));
    }
    EXPECT_GT(most, 3) << r.what;
    EXPECT_LE(most, r.most) << r.what;
    own.Seconds(3);
    EXPECT_LT(std::fabs(joint->currentAngles().z), 0.3f) << r.what;  // back at rest
    EXPECT_LT(Quaternion::Angle(shell->rotation(), Quaternion::identity()), 0.3f) << r.what;
  }
}

TEST_F(FreshJoints, JoinedBodiesPassThroughEachOtherUnlessAskedToCollide) {
  for (bool collide : {false, true}) {
    lrtest::Harness own;
    RigidBody *a = nullptr, *b = nullptr;
    own.Load([&](Scene&) {
      a = lrtest::DynamicBox("A", {0, 0, 0}, {2, 1, 2}, 1);
      a->isKinematic = true;
      b = lrtest::DynamicBox("B", {0, 3, 0}, {1, 1, 1}, 1);
      auto* j = b->gameObject()->AddComponent<ConfigurableJoint>();
      j->connectedBody = a;
      j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Free;  // joined, held by nothing
      j->enableCollision = collide;
    });
    own.Seconds(2);
    const float y = b->transform()->position().y;
    if (collide) {
      EXPECT_NEAR(y, 1.0f, 0.05f) << "lands on A";
    } else {
      EXPECT_LT(y, -5) << "falls through A";
    }
  }
}

TEST_F(Joints, ABodyLeavingTheWorldDropsTheJointAndComingBackRejoinsIt) {
  RigidBody *a = nullptr, *b = nullptr;
  ConfigurableJoint* joint = nullptr;
  h.Load([&](Scene&) {
    a = lrtest::DynamicBox("A", {0, 5, 0}, {1, 1, 1}, 1);
    a->isKinematic = true;
    b = lrtest::DynamicBox("B", {2, 5, 0}, {1, 1, 1}, 1);
    joint = b->gameObject()->AddComponent<ConfigurableJoint>();
    joint->connectedBody = a;
  });
  h.Frame();
  ASSERT_TRUE(joint->isBuilt());
  a->SetEnabled(false);
  h.Frames(3);
  EXPECT_FALSE(joint->isBuilt());
  EXPECT_LT(b->transform()->position().y, 5);  // let go: it falls
  a->SetEnabled(true);
  b->SetPosition({2, 5, 0});
  b->SetVelocity({});
  h.Frame();
  EXPECT_TRUE(joint->isBuilt());
  h.Frames(20);
  EXPECT_NEAR(b->transform()->position().y, 5, 0.01f);  // held again
  // With its partner destroyed, a joint holds its body to the world where it is.
  Destroy(a->gameObject());
  h.Frames(20);
  EXPECT_TRUE(joint->isBuilt());
  EXPECT_NEAR(b->transform()->position().y, 5, 0.01f);
  b->SetEnabled(false);
  h.Frame();
  EXPECT_FALSE(joint->isBuilt());
}
