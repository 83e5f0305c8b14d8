// The body shell's lean (computed, and on its sprung joint), suspension arms, and the box truck's
// towed trailer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/chassis/chassis.h"
#include "vehicle/chassis/suspension_arm.h"
#include "vehicle/chassis/truck_trailer.h"

using namespace engine;

namespace {

class Chassis : public vtest::BusTest {
 protected:
  // The settings with the chassis lean of one kind or the other.
  std::shared_ptr<TROVA_GVM_Settings> Lean(bool jointed) {
    auto s = vtest::UseControlScheme(TROVA_GVM_Settings::ControllerType::Keyboard);
    s->dontUseChassisJoint = !jointed;
    return s;
  }
  static TROVA_GVM_Chassis* ShellOf(TROVA_GVM_CarControllerV3& bus) {
    return bus.chassis ? bus.chassis->GetComponent<TROVA_GVM_Chassis>() : nullptr;
  }
};

constexpr int kTruck = 9;  // the proving ground's box truck

}  // namespace

TEST_F(Chassis, EveryBusShellLeansIntoATurnAndComesBackLevel) {
  Lean(false);
  TROVA_GVM_CarControllerV3* bus = Ground(0);
  TROVA_GVM_Chassis* shell = ShellOf(*bus);
  ASSERT_TRUE(shell) << "the vehicle gives its chassis object the component";
  EXPECT_EQ(shell->carController.get(), bus);
  EXPECT_EQ(shell->rigid.get(), bus->rigid());
  bus->chassisHorizontalLean = 6;
  Throttle(1);
  ASSERT_TRUE(RunUntil([&] { return bus->speed > 45; }, 30));
  EXPECT_EQ(shell->chassisHorizontalLean, 6);  // the vehicle's gains, copied each frame
  Steer(1);
  float most = 0;
  for (int i = 0; i < 100; ++i) {
    h.Frame();
    most = std::max(most, std::fabs(shell->horizontalLean));
    EXPECT_LE(std::fabs(shell->horizontalLean), 5.0f);
    EXPECT_LE(std::fabs(shell->verticalLean), 5.0f);
  }
  EXPECT_GT(most, 0.5f);
  // The shell's roll is what the lean says; the body it hangs from is untouched.
  const Vector3 e = shell->transform()->localEulerAngles();
  EXPECT_NEAR(Mathf::DeltaAngle(0, e.z), shell->horizontalLean, 1e-3f);
  EXPECT_NEAR(Mathf::DeltaAngle(0, e.x), shell->verticalLean, 1e-3f);
  Steer(0);
  h.Seconds(4);
  EXPECT_LT(std::fabs(shell->horizontalLean), 0.2f);
}

TEST_F(Chassis, OnItsJointTheShellSwaysWhileTheBusCollidesAsBefore) {
  Lean(true);
  TROVA_GVM_CarControllerV3* bus = Ground(0);
  // A collider on the shell: it must end up on the vehicle body, not on the swaying shell.
  Transform* panel = bus->chassis->transform()->Find("Body");
  auto* bumper = panel->gameObject()->AddComponent<BoxCollider>();
  bumper->center = {0, 0.45f, 5.9f};
  bumper->size = {2.4f, 0.3f, 0.3f};
  const Vector3 bumperAt = bus->transform()->InverseTransformPoint(panel->TransformPoint(bumper->center));
  const Vector3 bumperSize = bumper->size;  // the shell's own collider goes; its copy stays
  h.Frames(3);
  TROVA_GVM_Chassis* shell = ShellOf(*bus);
  Transform* jointObject = shell->transform()->parent();
  ASSERT_TRUE(jointObject && jointObject->parent() == bus->transform());
  auto* joint = jointObject->gameObject()->GetComponent<ConfigurableJoint>();
  ASSERT_TRUE(joint);
  EXPECT_TRUE(joint->isBuilt());
  EXPECT_EQ(joint->connectedBody.get(), bus->rigid());
  EXPECT_FALSE(joint->autoConfigureConnectedAnchor);
  auto* jointBody = jointObject->gameObject()->GetComponent<RigidBody>();
  EXPECT_LT(Vector3::Distance(jointBody->centerOfMass(), bus->rigid()->centerOfMass() + Vector3::up()), 1e-4f);
  // The copy under "Colliders" is where the bumper was, on the bus body.
  EXPECT_TRUE(shell->GetComponentsInChildren<Collider>(true).empty());
  Transform* copies = bus->transform()->Find("Colliders");
  ASSERT_TRUE(copies);
  auto* copy = copies->GetComponentInChildren<BoxCollider>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->size, bumperSize);
  EXPECT_LT(Vector3::Distance(bus->transform()->InverseTransformPoint(copy->transform()->TransformPoint(copy->center)), bumperAt), 1e-3f);
  EXPECT_EQ(copy->attachedRigidbody(), bus->rigid());

  // Braking hard from speed the shell dips its nose, then settles back.
  bus->minimumSpeed = 1;
  Throttle(1);
  ASSERT_TRUE(RunUntil([&] { return bus->speed > 60; }, 30));
  Throttle(-1);
  float dip = 0;
  for (int i = 0; i < 60; ++i) {
    h.Frame();
    dip = std::max(dip, std::fabs(joint->currentAngles().x));
  }
  EXPECT_GT(dip, 0.5f);
  EXPECT_LT(dip, 8.0f);
  Throttle(0);
  h.Seconds(5);
  EXPECT_LT(std::fabs(joint->currentAngles().x), 0.3f);
  EXPECT_LT(std::fabs(joint->currentAngles().z), 0.3f);
  EXPECT_NEAR(joint->currentAngles().y, 0, 0.05f);  // it never turns
}

TEST_F(Chassis, WithoutAJointTemplateTheShellJustStaysPutAndItIsSaidOnce) {
  auto s = Lean(true);
  s->chassisJoint = nullptr;
  LogCapture log;
  Ground(0);
  h.Frames(3);
  TROVA_GVM_CarControllerV3* bus = Ground(1);  // the next scene, another bus
  h.Frames(3);
  EXPECT_EQ(log.Count("Vehicle settings have no chassisJoint template: the body shells do not lean"), 1);
  EXPECT_EQ(ShellOf(*bus)->transform()->parent(), bus->transform());
}

TEST_F(Chassis, ReEnabledTheJointBodySkipsOneStepOfSmoothing) {
  Lean(true);
  TROVA_GVM_CarControllerV3* bus = Ground(0);
  h.Frames(3);
  TROVA_GVM_Chassis* shell = ShellOf(*bus);
  auto* body = shell->transform()->parent()->gameObject()->GetComponent<RigidBody>();
  ASSERT_EQ(body->interpolation, RigidbodyInterpolation::Interpolate);
  shell->SetEnabled(false);
  shell->SetEnabled(true);
  EXPECT_EQ(body->interpolation, RigidbodyInterpolation::None);
  h.Frames(2);
  EXPECT_EQ(body->interpolation, RigidbodyInterpolation::Interpolate);
}

TEST_F(Chassis, SuspensionArmsFollowTheirWheels) {
  TROVA_GVM_CarControllerV3* bus = Ground(0);
  h.Frames(30);  // settled on its springs: the arms start from the resting pose
  TROVA_GVM_WheelCollider* wheel = bus->FrontLeftWheelCollider;
  Transform* holder = wheel->transform()->parent();
  GameObject* slider = GameObject::Create("Damper", holder);
  slider->transform()->SetLocalPosition({-0.6f, 0.8f, 3.3f});
  auto* slide = slider->AddComponent<TROVA_GVM_SuspensionArm>();
  slide->wheelcollider = wheel;
  slide->suspensionType = TROVA_GVM_SuspensionArm::SuspensionType::Position;
  slide->axis = TROVA_GVM_SuspensionArm::Axis::Y;
  GameObject* swinger = GameObject::Create("Wishbone", holder);
  swinger->transform()->SetLocalPosition({-0.4f, 0.5f, 3.3f});
  auto* swing = swinger->AddComponent<TROVA_GVM_SuspensionArm>();
  swing->wheelcollider = wheel;
  swing->suspensionType = TROVA_GVM_SuspensionArm::SuspensionType::Rotation;
  swing->axis = TROVA_GVM_SuspensionArm::Axis::Z;
  h.Frames(2);
  const float start = slide->totalSuspensionDistance;
  // Lift the bus and let it drop: in the air the wheels hang at full travel.
  bus->rigid()->SetPosition(bus->transform()->position() + Vector3{0, 1.5f, 0});
  bus->rigid()->SetVelocity({});
  h.Frames(8);
  Vector3 pos;
  Quaternion rot;
  wheel->wheelCollider()->GetWorldPose(pos, rot);
  const float offset = wheel->wheelCollider()->transform()->InverseTransformPoint(pos).y - start;
  EXPECT_LT(offset, -0.05f);
  EXPECT_NEAR(slider->transform()->localPosition().y, 0.8f + offset, 1e-3f);
  EXPECT_NEAR(Mathf::DeltaAngle(0, swinger->transform()->localEulerAngles().z), offset * 150 - 30, 1e-2f);
}

TEST_F(Chassis, TheBoxTruckTowsItsTrailerOnItsOwnWheels) {
  TROVA_GVM_CarControllerV3* truck = Ground(kTruck);
  ASSERT_TRUE(truck);
  auto* trailer = truck->GetComponentInChildren<TROVA_GVM_TruckTrailer>();
  ASSERT_TRUE(trailer);
  h.Frames(3);
  EXPECT_EQ(trailer->carController(), truck);
  EXPECT_EQ(trailer->antiRoll, truck->antiRollFrontHorizontal);
  EXPECT_EQ(trailer->leftWheelColliders.size(), 2u);
  EXPECT_EQ(trailer->rightWheelColliders.size(), 2u);
  auto* hitch = trailer->GetComponent<ConfigurableJoint>();
  ASSERT_TRUE(hitch && hitch->isBuilt());
  auto gap = [&] {
    return Vector3::Distance(trailer->transform()->TransformPoint(hitch->anchor),
                             truck->transform()->TransformPoint(hitch->connectedAnchor));
  };
  Throttle(1);
  float worst = 0, pulled = 0;
  RunUntil(
      [&] {
        worst = std::max(worst, gap());
        pulled = std::max(pulled, trailer->wheelColliders[0]->motorTorque);
        return truck->speed > 60;
      },
      40);
  EXPECT_GT(truck->speed, 60);
  EXPECT_LT(worst, 0.05f);
  EXPECT_NEAR(pulled, truck->engineTorque / 10, 1.0f);  // full throttle: a tenth of the engine's torque
  // Round a bend: the trailer follows, its wheels on the ground and its centre of mass where COM says.
  Steer(0.6f);
  h.Seconds(4);
  EXPECT_LT(gap(), 0.05f);
  EXPECT_GT(std::fabs(hitch->currentAngles().y), 1.0f);
  for (const auto& w : trailer->wheelColliders) EXPECT_TRUE(w->isGrounded());
  EXPECT_LT(Vector3::Distance(trailer->rigid()->centerOfMass(), trailer->transform()->InverseTransformPoint(trailer->COM->position())), 1e-4f);
  EXPECT_LT(std::fabs(Mathf::DeltaAngle(0, trailer->transform()->eulerAngles().z)), 4.0f);  // level
}

TEST_F(Chassis, InReverseTheTrailerWheelsPushBackwards) {
  TROVA_GVM_CarControllerV3* truck = Ground(kTruck);
  truck->minimumSpeed = 0.5f;
  h.Frames(10);
  Throttle(-1);  // the brake pedal at a standstill picks reverse, then drives backwards
  ASSERT_TRUE(RunUntil([&] { return truck->direction == -1; }, 3));
  h.Seconds(1);
  auto* trailer = truck->GetComponentInChildren<TROVA_GVM_TruckTrailer>();
  EXPECT_LT(trailer->wheelColliders[0]->motorTorque, 0);
}

TEST_F(Chassis, ATrailerWithUnevenWheelsIsToldOfOnceAndPairsWhatItCan) {
  TROVA_GVM_CarControllerV3* truck = Ground(kTruck);
  auto* trailer = truck->GetComponentInChildren<TROVA_GVM_TruckTrailer>();
  trailer->wheelColliders.pop_back();  // before its start: three wheels
  LogCapture log;
  h.Frames(20);
  EXPECT_EQ(trailer->leftWheelColliders.size() + trailer->rightWheelColliders.size(), 3u);
  int told = 0;
  for (const LogLine& l : log.lines()) told += l.text.find("only the pairs get anti-roll bars") != std::string::npos;
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(trailer->transform()->position().IsFinite());
}
