// The motorbike on flat asphalt: it leans into its turns within its limit, its body never rolls
// (so it never falls over), and it answers the racer's inputs like a car, without a handbrake.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/racing/race_rig.h"

using namespace engine;
using namespace CVLN;
using racetest::Rig;

namespace {

class RaceMotorbike : public ::testing::Test {
 protected:
  lrtest::Harness h;
  Rig rig;
  TROVA_Motorbike_Controller* bike = nullptr;

  void SetUp() override {
    h.Load([&](Scene&) {
      rig.Ground();
      bike = rig.Motorbike();
    });
    h.Frames(20);
  }
  racetest::HeldInputs& in() { return Rig::Inputs(*bike); }
  float Roll() const { return Mathf::DeltaAngle(0, bike->transform()->eulerAngles().z); }
  float Upright() const { return Vector3::Dot(bike->transform()->up(), Vector3::up()); }
};

TEST_F(RaceMotorbike, LeansIntoEachTurnWithinItsLimit) {
  struct Case {
    float steer;
    float leanSign;  // +1: tips left
  };
  for (const Case c : {Case{0.6f, -1}, Case{-0.6f, 1}, Case{1, -1}}) {
    SCOPED_TRACE(c.steer);
    racetest::Launch(*bike, 45);
    in().inputs = {.motor = 0.4f, .steer = c.steer};
    float most = 0;
    for (int step = 0; step < 150; ++step) {
      h.Frame();
      most = std::max(most, std::fabs(bike->lean));
      ASSERT_LE(std::fabs(bike->lean), bike->maxLeanAngle + 1e-3f);
    }
    EXPECT_GT(bike->lean * c.leanSign, 5);
    // The chassis carries the lean; the body itself stays level.
    EXPECT_NEAR(Mathf::DeltaAngle(0, bike->chassis->localEulerAngles().z), bike->lean, 0.01f);
    EXPECT_LT(std::fabs(Roll()), 0.5f);
    in().inputs = {};
    h.Seconds(2);
  }
}

TEST_F(RaceMotorbike, NeverFallsOverOnFlatGround) {
  // Full throttle, hard slaloms, stamping on the brake and nitro: the body never rolls.
  bike->enableNitro = true;
  const RacerInputs script[] = {{.motor = 1},
                                {.motor = 1, .steer = 1},
                                {.motor = 1, .steer = -1, .nitro = true},
                                {.brake = 1, .steer = 1},
                                {.motor = 1, .steer = -1},
                                {.brake = 1, .steer = -1}};
  float worst = 1;
  for (const RacerInputs& inputs : script) {
    in().inputs = inputs;
    for (int step = 0; step < 150; ++step) {
      h.Frame();
      worst = std::min(worst, Upright());
      ASSERT_LT(std::fabs(Roll()), 1.0f) << "step " << step;
      ASSERT_TRUE(bike->transform()->position().IsFinite());
    }
  }
  EXPECT_GT(worst, 0.98f);
  EXPECT_GT(bike->transform()->position().y, -0.1f);
}

TEST_F(RaceMotorbike, DrivesLikeACarWithoutAHandbrake) {
  in().inputs = {.motor = 1, .handbrake = 1};
  h.Seconds(3);
  EXPECT_GT(bike->currentSpeed, 30);
  EXPECT_EQ(bike->inputs().handbrake, 0);  // nothing to hold a motorbike with
  EXPECT_GT(bike->currentGear, 1);
  EXPECT_GT(bike->rearWheelCollider->motorTorque, 0);
  EXPECT_EQ(bike->frontWheelCollider->motorTorque, 0);
  // Braking to a stop and on into reverse, which the motorbike limits to a walking pace.
  in().inputs = {.brake = 1};
  h.Seconds(12);
  EXPECT_TRUE(bike->reversing);
  EXPECT_LE(bike->currentSpeed, 11);
}

TEST_F(RaceMotorbike, ItsWheelModelsRollAtTheSpeedItGoes) {
  GameObject* model = GameObject::Create("Rear model", bike->chassis.get());
  bike->rearWheelTransform = model->transform();
  in().inputs = {.motor = 0.3f};
  h.Seconds(3);
  in().inputs = {};
  // Coasting: one frame's turn of the model is the wheel's spin over that frame.
  const Quaternion before = model->transform()->localRotation();
  const float rpm = bike->rearWheelCollider->rpm();
  ASSERT_GT(rpm, 100);
  h.Frame();
  const float turned = Quaternion::Angle(before, model->transform()->localRotation());
  EXPECT_NEAR(turned, std::fmod(rpm / 60 * 360 * 0.02f, 360.0f), 1.0f);
}

TEST_F(RaceMotorbike, PlaybackLeavesTheLeanToTheRecording) {
  racetest::Launch(*bike, 45);
  in().inputs = {.motor = 0.4f, .steer = 0.8f};
  h.Seconds(1);
  const float lean = bike->lean;
  ASSERT_LT(lean, -3);
  bike->playingBack = true;
  in().inputs = {.motor = 0.4f, .steer = -0.8f};
  h.Seconds(1);
  EXPECT_EQ(bike->lean, lean);
}

}  // namespace
