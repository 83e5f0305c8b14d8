// The race car on flat asphalt: its limiter, nitro, slipstream, drift set-up, gearbox and driver
// seat, as a player or a race meets them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "tests/racing/race_rig.h"

using namespace engine;
using namespace CVLN;
using racetest::Rig;

namespace {

class RaceCar : public ::testing::Test {
 protected:
  lrtest::Harness h;
  Rig rig;
  TROVA_Car_Controller* car = nullptr;

  void Build(std::function<void()> more = {}) {
    h.Load([&](Scene&) {
      rig.Ground();
      car = rig.Car();
      if (more) more();
    });
  }
  racetest::HeldInputs& in() { return Rig::Inputs(*car); }
  float Speed() const { return car->speedMetresPerSecond() * 3.6f; }
};

TEST_F(RaceCar, TheLimiterHoldsTheTopSpeed) {
  Build([&] { car->topSpeed = 60; });
  in().inputs.motor = 1;
  float fastest = 0;
  for (int step = 0; step < 50 * 25; ++step) {
    h.Frame();
    fastest = std::max(fastest, car->currentSpeed);
  }
  // The limiter acts once the shown (whole) speed is over the limit, and puts the body back at
  // exactly the limit; in between the engine gains a fraction of a km/h a step.
  EXPECT_GE(car->currentSpeed, 60);
  EXPECT_LE(fastest, 61);
  EXPECT_GE(Speed(), 59.9f);
  EXPECT_LE(Speed(), 61.5f);
}

TEST_F(RaceCar, BrakingFromAStandstillReversesUpToTheReverseLimit) {
  Build([&] { car->maxReverseSpeed = 12; });
  h.Frames(20);
  in().inputs.brake = 1;
  h.Seconds(15);
  EXPECT_TRUE(car->reversing);
  EXPECT_FLOAT_EQ(car->speedLimit, 12);
  EXPECT_LT(car->velocityDir.z, -2);
  EXPECT_NEAR(car->currentSpeed, 12, 1);
}

TEST_F(RaceCar, NitroBurnsAndRefillsAtItsRatesAndAHeldSwitchOnAnEmptyTankStaysEmpty) {
  Build([&] {
    car->enableNitro = true;
    car->topSpeed = 400;  // nothing limits the burn
  });
  h.Frames(10);
  in().inputs = {.motor = 1, .nitro = true};
  h.Seconds(1);
  EXPECT_NEAR(car->nitroCapacity, 0.75f, 0.011f);  // 0.25 a second
  EXPECT_FLOAT_EQ(car->topSpeed, 420);              // raised by nitroAddedSpeed while burning
  h.Seconds(3.5);
  EXPECT_EQ(car->nitroCapacity, 0);
  h.Seconds(2);  // still held, still on the throttle: nothing burns and nothing comes back
  EXPECT_EQ(car->nitroCapacity, 0);
  EXPECT_FLOAT_EQ(car->topSpeed, 400);
  in().inputs.motor = 0;  // off the throttle with the switch held: still no refill
  h.Seconds(1);
  EXPECT_EQ(car->nitroCapacity, 0);
  in().inputs.nitro = false;
  h.Seconds(2);
  EXPECT_NEAR(car->nitroCapacity, 0.2f, 0.011f);  // 0.1 a second with the switch off
  h.Seconds(9);
  EXPECT_EQ(car->nitroCapacity, 1);
}

TEST(RaceNitro, PushesHarderThanTheEngineAlone) {
  auto gain = [&](bool nitro) {
    lrtest::Harness run;
    Rig r;
    TROVA_Car_Controller* c = nullptr;
    run.Load([&](Scene&) {
      r.Ground();
      c = r.Car();
      c->enableNitro = true;
      c->topSpeed = 300;
    });
    run.Frames(10);
    racetest::Launch(*c, 60);
    Rig::Inputs(*c).inputs = {.motor = 1, .nitro = nitro};
    run.Seconds(2);
    return c->speedMetresPerSecond() * 3.6f;
  };
  const float plain = gain(false), boosted = gain(true);
  // 5 m/s² for 2 s is 36 km/h more.
  EXPECT_NEAR(boosted - plain, 36, 4);
}

// How much faster (km/h) the test car is after a second at full throttle from `kmh`, with a
// second racer or a plain box `ahead` metres in front of its nose, moving at the same speed.
struct Draft {
  const char* what;
  float kmh;
  float ahead;      // m, 0: nothing ahead
  bool racer;       // a racer ahead, else a box on a body
  bool ignoreLayer; // the one ahead is on "IgnoreCollision"
  float throttle;
  bool pulls;
};

float GainBehind(const Draft& d) {
  lrtest::Harness h;
  Rig rig;
  TROVA_Car_Controller* car = nullptr;
  RigidBody* lead = nullptr;
  h.Load([&](Scene&) {
    rig.Ground();
    car = rig.Car();
    car->enableSlipstream = true;
    car->slipstreamRayHeight = 0.8f;
    car->topSpeed = 300;
    if (d.ahead > 0) {
      GameObject* other = nullptr;
      if (d.racer) {
        TROVA_Car_Controller* c = rig.Car({0, 0, d.ahead + 4.2f});
        other = c->gameObject();
      } else {
        other = GameObject::Create("Crate");
        other->transform()->SetPosition({0, 0.9f, d.ahead + 2.1f});
        other->AddComponent<BoxCollider>()->size = {1.8f, 1.6f, 2};
        other->AddComponent<RigidBody>()->useGravity = false;
      }
      if (d.ignoreLayer) other->SetLayerRecursively(engine::kIgnoreCollisionLayer);
      lead = other->GetComponent<RigidBody>();
    }
  });
  h.Frames(20);
  racetest::Launch(*car, d.kmh);
  Rig::Inputs(*car).inputs.motor = d.throttle;
  const float start = car->speedMetresPerSecond();
  for (int i = 0; i < 50; ++i) {
    // Whatever is ahead keeps its distance: it goes the speed the car started at.
    if (lead) lead->SetVelocity({0, 0, start});
    h.Frame();
  }
  return (car->speedMetresPerSecond() - start) * 3.6f;
}

TEST(RaceSlipstream, PullsOnlyBehindAnotherRacerAboveItsMinimumSpeed) {
  const Draft cases[] = {
      {"alone", 60, 0, false, false, 1, false},
      {"behind a racer", 60, 8, true, false, 1, true},
      // The 20 m ray starts at the car's middle, 2.1 m behind its nose.
      {"behind a racer 17 m ahead", 60, 17, true, false, 1, true},
      {"a racer beyond the ray", 60, 19, true, false, 1, false},
      {"behind a racer below 40", 30, 8, true, false, 1, false},
      {"behind a box that is not a racer", 60, 8, false, false, 1, false},
      {"behind a racer passing through others", 60, 8, true, true, 1, false},
      {"off the throttle", 60, 8, true, false, 0, false},
  };
  auto base = [](const Draft& d) {
    Draft alone = d;
    alone.ahead = 0;
    return GainBehind(alone);
  };
  for (const Draft& d : cases) {
    SCOPED_TRACE(d.what);
    const float extra = GainBehind(d) - base(d);
    if (d.pulls) {
      EXPECT_NEAR(extra, 2.5f * 3.6f, 1.5f);  // 2.5 m/s² for a second
    } else {
      EXPECT_NEAR(extra, 0, 0.3f);
    }
  }
}

TEST_F(RaceCar, ADriftRaceMakesAFrontDrivenCarRearDrivenBeforeItDrives) {
  LogCapture log;
  Build([&] {
    GameObject::Create("Race")->AddComponent<racetest::TestRace>()->drift = true;
    car->_propulsion = TROVA_Car_Controller::Propulsion::FWD;
  });
  h.Frame();
  EXPECT_EQ(car->_propulsion, TROVA_Car_Controller::Propulsion::RWD);
  EXPECT_EQ(car->steerHelper, 0);
  EXPECT_EQ(car->traction, 0);
  EXPECT_EQ(log.Count("Setting propulsion to RWD for the drift race"), 1);
  // A race makes the racer wait for the start.
  EXPECT_FALSE(car->controllable);
  car->controllable = true;
  in().inputs.motor = 1;
  h.Frames(3);
  EXPECT_GT(car->RL_WheelCollider->motorTorque, 0);
  EXPECT_GT(car->RR_WheelCollider->motorTorque, 0);
  EXPECT_EQ(car->FL_WheelCollider->motorTorque, 0);
  EXPECT_EQ(car->FR_WheelCollider->motorTorque, 0);
  EXPECT_FLOAT_EQ(car->RL_WheelCollider->sidewaysFriction.stiffness, 1);  // 1 + traction 0
}

TEST_F(RaceCar, WithoutADriftRaceAFrontDrivenCarDrivesItsFrontWheels) {
  Build([&] {
    GameObject::Create("Race")->AddComponent<racetest::TestRace>();
    car->_propulsion = TROVA_Car_Controller::Propulsion::FWD;
  });
  h.Frame();
  EXPECT_EQ(car->_propulsion, TROVA_Car_Controller::Propulsion::FWD);
  EXPECT_FLOAT_EQ(car->steerHelper, 0.8f);
  car->controllable = true;
  in().inputs.motor = 1;
  h.Frames(3);
  EXPECT_GT(car->FL_WheelCollider->motorTorque, 0);
  EXPECT_EQ(car->RL_WheelCollider->motorTorque, 0);
  EXPECT_FLOAT_EQ(car->FL_WheelCollider->sidewaysFriction.stiffness, 1.5f);
}

TEST_F(RaceCar, TheGearboxChangesUpThroughItsBandsAsTheCarGathersSpeed) {
  Build([&] { car->topSpeed = 90; });  // bands 0 15 30 45 60 150
  in().inputs.motor = 1;
  int lastGear = 1;
  bool ordered = true;
  for (int step = 0; step < 50 * 20; ++step) {
    h.Frame();
    if (car->currentGear < lastGear) ordered = false;
    lastGear = car->currentGear;
    const int expect = car->currentSpeed >= 60 ? 5 : car->currentSpeed >= 45 ? 4 : car->currentSpeed >= 30 ? 3 : car->currentSpeed >= 15 ? 2 : 1;
    ASSERT_LE(std::abs(car->currentGear - expect), 1) << car->currentSpeed;
  }
  EXPECT_TRUE(ordered);
  EXPECT_EQ(car->currentGear, 5);
}

TEST_F(RaceCar, OnlyTheSeatHolderDrives) {
  Build();
  h.Frame();
  in().inputs.motor = 0.5f;
  h.Frames(2);
  EXPECT_FLOAT_EQ(car->motorInput, 0.5f);
  GameObject* other = GameObject::Create("Other");
  auto* stranger = other->AddComponent<racetest::HeldInputs>();  // holds nothing: no racer
  EXPECT_FALSE(car->Drive(*stranger, {.motor = 1}));
  EXPECT_FLOAT_EQ(car->motorInput, 0.5f);
  // A driver that leaves gives the seat up; the inputs stay as last written.
  in().SetEnabled(false);
  EXPECT_TRUE(car->seat.empty());
  EXPECT_FLOAT_EQ(car->motorInput, 0.5f);
  // Nonsense from the driver counts as nothing.
  car->seat.Take(*stranger);
  EXPECT_TRUE(car->Drive(*stranger, {.motor = std::nanf(""), .steer = INFINITY}));
  EXPECT_EQ(car->motorInput, 0);
  EXPECT_EQ(car->steerInput, 0);
}

TEST_F(RaceCar, BrakeLightsShowWhileTheBrakeIsOverAThird) {
  GameObject* lights = nullptr;
  Build([&] {
    lights = GameObject::Create("Brake lights", car->transform());
    car->brakelightGroup = lights;
  });
  h.Frame();
  EXPECT_FALSE(lights->activeSelf());
  racetest::Launch(*car, 50);
  in().inputs.brake = 0.5f;
  h.Frames(3);
  EXPECT_TRUE(lights->activeSelf());
  in().inputs.brake = 0.2f;
  h.Frames(3);
  EXPECT_FALSE(lights->activeSelf());
}

TEST_F(RaceCar, CoastingSlowsARollingCarWithBothPedalsUp) {
  Build([&] { car->downforce = 0; });
  h.Frames(20);
  racetest::Launch(*car, 50);
  h.Seconds(4);
  // 250 N and the wheels' own drag on 1.5 t: well under a walking pace's loss per second.
  const float after = Speed();
  EXPECT_LT(after, 50 - 2.0f);
  EXPECT_GT(after, 30);
}

}  // namespace

namespace {

ClipRef Tone(const char* name) { return AudioClip::Create(name, 1, 8000, std::vector<float>(16000, 0.2f)); }

AudioSource* Source(GameObject& on, const char* name) {
  GameObject* g = GameObject::Create(name, on.transform());
  auto* s = g->AddComponent<AudioSource>();
  s->playOnAwake = false;
  return s;
}

TEST_F(RaceCar, TheEngineNoteFollowsTheGearBandAndNitroHisses) {
  Build([&] {
    car->engineSound = Tone("Engine");
    car->nitroSound = Tone("Nitro");
    car->engineAudioSource = Source(*car->gameObject(), "Engine Sound");
    car->nitroAudioSource = Source(*car->gameObject(), "Nitro Sound");
    car->enableNitro = true;
    car->topSpeed = 120;  // bands 0 20 40 60 80 180
  });
  h.Frame();
  AudioSource& engine = *car->engineAudioSource;
  AudioSource& nitro = *car->nitroAudioSource;
  EXPECT_TRUE(engine.isPlaying());
  EXPECT_TRUE(engine.loop);
  EXPECT_EQ(engine.spatialBlend, 1);
  EXPECT_EQ(engine.minDistance, 3);
  EXPECT_FALSE(nitro.isPlaying());
  EXPECT_TRUE(nitro.loop);
  in().inputs.motor = 1;
  float last = engine.pitch;
  for (int step = 0; step < 50 * 6; ++step) {
    h.Frame();
    ASSERT_LE(std::fabs(engine.pitch - last), 0.05f + 1e-5f);  // eased, a twentieth a frame at most
    last = engine.pitch;
    ASSERT_GE(engine.pitch, 1 - 1e-5f);
    ASSERT_LE(engine.pitch, 2.05f);
  }
  // Well into a band the note sits at 1 + speed / the band's top.
  EXPECT_NEAR(engine.pitch, 1 + car->currentSpeed / car->gearSpeeds[static_cast<size_t>(car->currentGear)], 0.1f);
  EXPECT_NEAR(engine.volume, 1.75f, 1e-4f);  // full throttle; the mixer hears at most 1
  in().inputs.nitro = true;
  h.Seconds(1.5);
  EXPECT_TRUE(nitro.isPlaying());
  EXPECT_GT(nitro.volume, 0.9f);
  EXPECT_NEAR(nitro.pitch, 1.5f, 0.05f);
  in().inputs.nitro = false;
  h.Seconds(2);
  EXPECT_LT(nitro.volume, 0.05f);
}

TEST_F(RaceCar, AHardHitPlaysACrashAndATouchPlaysNone) {
  Build([&] {
    car->crashSounds = {Tone("Crash")};
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 1, 30});
    wall->AddComponent<BoxCollider>()->size = {10, 2, 1};
  });
  h.Frames(10);
  // Into the wall from a metre off its face, at 3 m/s and at 15 m/s.
  for (const float speed : {3.0f, 15.0f}) {
    SCOPED_TRACE(speed);
    car->rigid->SetPosition({0, 0.05f, 30 - 0.5f - 2.1f - 1.0f});
    car->rigid->SetVelocity({});
    h.Frames(3);
    racetest::Launch(*car, speed * 3.6f);
    int most = 0;
    for (int step = 0; step < 50; ++step) {
      h.Frame();
      most = std::max(most, AudioMixer::Get().activeOneShots());
    }
    EXPECT_LT(car->rigid->velocity().z, 1.5f);  // it met the wall
    if (speed < 5) {
      EXPECT_EQ(most, 0);
    } else {
      EXPECT_GE(most, 1);
    }
    h.Seconds(3);  // let the crash fade
  }
}

}  // namespace
