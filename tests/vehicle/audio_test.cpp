// The vehicle's sounds on the game's buses: the engine layers' mix and pitch, where every source
// hangs, one-shots, horn or siren, skid sources, the other loops, and the set-ups that used to
// divide by zero or reach for a source that was never built. The mixer's state is read on
// headless runs; the engine note and the turbo's whistle are measured in the real mix through
// OpenAL's loopback device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/audio/sounds.h"
#include "content/game_options.h"
#include "content/surfaces.h"
#include "content/vehicles/buses.h"
#include "content/vehicles/proving_ground.h"
#include "engine/audio/audio_filters.h"
#include "engine/audio/audio_listener.h"
#include "engine/physics/physics.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"
#include "tests/engine/audio/analysis.h"
#include "tests/engine/audio/audio_rig.h"
#include "tests/vehicle/vehicle_fixture.h"

using namespace engine;
using Car = TROVA_GVM_CarControllerV3;

namespace {

void RegisterContent() {
  content::RegisterSurfaces();
  content::art::RegisterArtTemplates();
  content::RegisterBusTemplates();
  content::RegisterSounds();
}

Transform* Holder(Car* bus) { return bus->transform()->Find("All Audio Sources"); }

AudioSource* SourceNamed(Car* bus, const std::string& name) {
  Transform* holder = Holder(bus);
  if (!holder) return nullptr;
  for (Transform* c : holder->children())
    if (c->gameObject()->name == name) return c->gameObject()->GetComponent<AudioSource>();
  return nullptr;
}

std::string ClipName(const AudioSource* s) { return s && s->clip ? s->clip->name : std::string("(none)"); }

// Holds the engine at `rpm` for the next physics step: no inertia, the smoothing starting there and
// the highway's creeping throttle off, so that step's sounds read exactly `rpm` and the pedal.
void Pin(Car* bus, float rpm) {
  bus->engineInertia = 0;
  bus->rawEngineRPM = rpm;
  bus->engineRPM = rpm;
  bus->minGasInput = 0;
}

class VehicleAudio : public vtest::VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    RegisterContent();
  }
  Car* Ground(int index = 0) { return vtest::LoadProvingGround(h, index); }
  void Throttle(float v) { h.input().SetAxis("Vertical", v); }
  void Steer(float v) { h.input().SetAxis("Horizontal", v); }
  void Key(KeyCode k, bool down) { h.input().SetKey(k, down); }
  // The pedal lands in the frame's update; the next step reads it with the engine held at `rpm`.
  void StepAt(Car* bus, float rpm, float throttle) {
    Throttle(throttle);
    h.Frame();
    Pin(bus, rpm);
    h.Frame();
  }
};

}  // namespace

// The crossfade of the three layers at the table's engine speeds (maxEngineRPM 7000), and how the
// pedal splits each layer between its throttle-on and throttle-off loop.
TEST_F(VehicleAudio, EngineLayersCrossfadeByRevsAndSplitByThrottle) {
  struct Row {
    float rpm;
    float low, medium, high;  // shares of maxEngineSoundVolume
  };
  const Row rows[] = {
      {3499, 3499.0f / 3500, -0.5f + 1.5f * 3499.0f / 3500, 0},  // just below half revs: low and medium near full
      {3500, 0.625f, 0.75f, 0},
      {7000, 0.25f, 0.5f, 1},
  };
  Car* bus = Ground();
  ASSERT_TRUE(bus);
  ASSERT_EQ(bus->audioType, Car::AudioType::ThreeSource);
  ASSERT_FLOAT_EQ(bus->maxEngineRPM, 7000);
  const float V = bus->maxEngineSoundVolume;
  for (const Row& r : rows) {
    for (const float throttle : {0.0f, 0.5f, 1.0f}) {
      StepAt(bus, r.rpm, throttle);
      ASSERT_FLOAT_EQ(bus->engineRPM, r.rpm);
      struct Layer {
        const char* name;
        AudioSource *on, *off;
        float weight;
      };
      const Layer layers[] = {{"low", bus->engineSoundLow, bus->engineSoundLowOff, r.low},
                              {"medium", bus->engineSoundMed, bus->engineSoundMedOff, r.medium},
                              {"high", bus->engineSoundHigh, bus->engineSoundHighOff, r.high}};
      std::cout << "[ measure ] rpm " << r.rpm << ", throttle " << throttle << ":";
      for (const Layer& l : layers) {
        ASSERT_TRUE(l.on && l.off) << l.name;
        std::cout << " " << l.name << " " << l.on->volume << " on / " << l.off->volume << " off;";
        EXPECT_NEAR(l.on->volume, l.weight * V * throttle, 2e-4f) << l.name << " at " << r.rpm << " rpm, throttle " << throttle;
        EXPECT_NEAR(l.off->volume, l.weight * V * (1 - throttle), 2e-4f) << l.name << " off at " << r.rpm << " rpm";
      }
      std::cout << " idle " << bus->engineSoundIdle->volume << "\n";
      // The idle loop fades with the revs, whatever the pedal.
      EXPECT_NEAR(bus->engineSoundIdle->volume, 1 - r.rpm / 7000, 1e-4f);
    }
  }
  // The throttle-on loops that sound are kept sounding; the off loops play from the start.
  for (AudioSource* s : {bus->engineSoundHigh.get(), bus->engineSoundMedOff.get(), bus->engineSoundIdle.get()})
    EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(ClipName(bus->engineSoundHighOff), "EngineHighOff");
}

// One playback rate for every engine loop, from the low end of the range at rest to the top at
// 7000 rpm; the menu's sound switch sets the range to 0 and 0 to silence the engine. (The law on
// the stock range; the buses' own range is below.)
TEST_F(VehicleAudio, EnginePitchSpansTheRevRangeAndTheSoundSwitchSilencesIt) {
  Car* bus = Ground();
  ASSERT_TRUE(bus);
  bus->minEngineSoundPitch = 0.75f;
  bus->maxEngineSoundPitch = 1.75f;
  auto engineLoops = [bus] {
    return std::vector<AudioSource*>{bus->engineSoundHigh, bus->engineSoundHighOff, bus->engineSoundMed,
                                     bus->engineSoundMedOff, bus->engineSoundLow, bus->engineSoundLowOff,
                                     bus->engineSoundIdle};
  };
  struct Row {
    float rpm, maxRpm, pitch;
  };
  const Row rows[] = {
      {0, 7000, 0.75f},     {1000, 7000, 0.75f + 1.0f / 7}, {3500, 7000, 1.25f},
      {7000, 7000, 1.75f},  {7700, 7000, 1.75f},  // over the red line the rate stays at the top
      {5000, 5000, 0.75f + 5.0f / 7},             // the range is laid over 0 .. 7000 rpm whatever the engine's maximum
  };
  for (const Row& r : rows) {
    bus->maxEngineRPM = r.maxRpm;
    StepAt(bus, r.rpm, 0.5f);
    for (AudioSource* s : engineLoops()) {
      ASSERT_TRUE(s);
      EXPECT_NEAR(s->pitch, r.pitch, 1e-4f) << s->gameObject()->name << " at " << r.rpm << " rpm";
    }
    // What the mixer plays (the listener is at rest at the origin, the bus barely rolling).
    EXPECT_NEAR(bus->engineSoundMedOff->mixedPitch(), r.pitch, 0.01f) << r.rpm << " rpm";
  }
  bus->maxEngineRPM = 7000;

  bus->minEngineSoundPitch = bus->maxEngineSoundPitch = 0;  // sound off
  Throttle(1);
  h.Frames(3);
  for (AudioSource* s : engineLoops()) {
    EXPECT_EQ(s->mixedGain(), 0.0f) << s->gameObject()->name;
    EXPECT_TRUE(s->isPlaying()) << s->gameObject()->name;  // held in place, not stopped
  }
  bus->minEngineSoundPitch = 0.75f;  // sound on again
  bus->maxEngineSoundPitch = 2;
  StepAt(bus, 7000, 1);
  EXPECT_NEAR(bus->engineSoundHigh->pitch, 2.0f, 1e-4f);
  EXPECT_GT(bus->engineSoundHigh->mixedGain(), 0.5f);
}

// Every bus's engine note follows its revs closely enough for a gear change to be heard: half as
// many revs again (3000 to 4500 rpm, the road's range) raises the loops' rate by a third at
// least, and the change down from 4500 to 3000 rpm drops it by a quarter.
TEST_F(VehicleAudio, EveryBusesNoteRisesByAThirdOverHalfAsManyRevsAgain) {
  for (int index = 0; index < content::kProvingGroundBuses; ++index) {
    Car* bus = Ground(index);
    ASSERT_TRUE(bus) << "bus " << index;
    SCOPED_TRACE(bus->gameObject()->name);
    StepAt(bus, 3000, 1);
    const float low = bus->engineSoundHigh->pitch;
    StepAt(bus, 4500, 1);
    const float high = bus->engineSoundHigh->pitch;
    EXPECT_GE(high / low, 1.33f);
    EXPECT_LE(low / high, 0.75f);
    // Still in the mixer's range at the red line, and not a growl at idle.
    StepAt(bus, 7000, 1);
    EXPECT_LE(bus->engineSoundHigh->pitch, 3.0f);
    StepAt(bus, 1000, 0);
    EXPECT_GE(bus->engineSoundIdle->pitch, 0.6f);
  }
}

// Each layering builds its own loops; all of a vehicle's sources hang directly under its child
// "All Audio Sources". Throttle-off loops are either the on clip behind a 3 kHz low-pass or a clip
// of their own.
TEST_F(VehicleAudio, EverySourceHangsUnderAllAudioSourcesByLayering) {
  using AT = Car::AudioType;
  // The indicator lamps' shared tick is the one source the lamps add.
  const std::vector<std::string> common = {"Brake Sound AudioSource", "Engine Sound Idle AudioSource",
                                           "Horn/Siren Sound AudioSource", "Reverse Sound AudioSource",
                                           "Skid Sound AudioSource", "Wind Sound AudioSource",
                                           "Indicator Sound AudioSource"};
  struct Row {
    AT type;
    bool autoOff;
    std::vector<std::string> engine;
  };
  const Row rows[] = {
      {AT::Off, true, {}},
      {AT::OneSource, true, {"Engine Sound High AudioSource", "Engine Sound High Off AudioSource"}},
      {AT::TwoSource, false,
       {"Engine Sound High AudioSource", "Engine Sound High Off AudioSource", "Engine Sound Low AudioSource",
        "Engine Sound Low Off AudioSource"}},
      {AT::ThreeSource, true,
       {"Engine Sound High AudioSource", "Engine Sound High Off AudioSource", "Engine Sound Low AudioSource",
        "Engine Sound Low Off AudioSource", "Engine Sound Medium AudioSource", "Engine Sound Medium Off AudioSource"}},
  };
  for (const Row& r : rows) {
    Car* bus = Ground();
    ASSERT_TRUE(bus);
    bus->audioType = r.type;  // the loops are built before the first step
    bus->autoCreateEngineOffSounds = r.autoOff;
    h.Frames(2);
    Transform* holder = Holder(bus);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->parent(), bus->transform());
    std::vector<std::string> names;
    for (AudioSource* s : bus->gameObject()->GetComponentsInChildren<AudioSource>(true)) {
      // The backfire sounds at the pipe: the exhaust keeps its own "All Audio Sources".
      if (s->gameObject()->name == "Exhaust Flame AudioSource") {
        EXPECT_EQ(s->transform()->parent()->parent()->gameObject()->name, "Exhaust");
        continue;
      }
      EXPECT_EQ(s->transform()->parent(), holder) << s->gameObject()->name;
      names.push_back(s->gameObject()->name);
    }
    std::vector<std::string> expected = common;
    expected.insert(expected.end(), r.engine.begin(), r.engine.end());
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "layering " << static_cast<int>(r.type);

    for (const std::string& n : r.engine) {
      if (n.find(" Off ") == std::string::npos) continue;
      AudioSource* off = SourceNamed(bus, n);
      auto* lp = off->GetComponent<AudioLowPassFilter>();
      const std::string on = n.substr(0, n.find(" Off ")) + " AudioSource";
      if (r.autoOff) {
        ASSERT_TRUE(lp) << n;
        EXPECT_FLOAT_EQ(lp->cutoffFrequency, 3000);
        EXPECT_EQ(ClipName(off), ClipName(SourceNamed(bus, on))) << n;
      } else {
        EXPECT_FALSE(lp) << n;
        EXPECT_EQ(ClipName(off), ClipName(SourceNamed(bus, on)) + "Off") << n;
      }
    }
    // The horn is heard the same wherever the listener is; the engine from where the bus is.
    EXPECT_EQ(bus->hornSound->spatialBlend, 0.0f);
    EXPECT_EQ(bus->engineSoundIdle->spatialBlend, 1.0f);
  }
}

// Engine start, gear changes and crashes make a one-shot that is gone once its clip has played;
// one with no clip goes at the end of its frame.
TEST_F(VehicleAudio, OneShotsRemoveThemselvesWhenTheirClipEnds) {
  Car* bus = Ground();
  ASSERT_TRUE(bus);
  h.Frames(5);
  const int loops = Holder(bus)->childCount();

  bus->KillEngine();
  h.Frames(5);
  bus->StartEngine();
  AudioSource* start = bus->engineStartSound;
  ASSERT_TRUE(start);
  EXPECT_EQ(start->gameObject()->name, "Engine Start AudioSource");
  EXPECT_EQ(ClipName(start), "EngineStart");
  EXPECT_TRUE(start->isPlaying());
  const float startLength = start->clip->length();
  RunUntil([&] { return !bus->engineStartSound; }, startLength + 1);
  EXPECT_FALSE(SourceNamed(bus, "Engine Start AudioSource"));
  EXPECT_TRUE(bus->engineRunning);

  // The first change up, at full throttle.
  Throttle(1);
  ASSERT_TRUE(RunUntil([&] { return bool(bus->gearShiftingSound); }, 20));
  AudioSource* shift = bus->gearShiftingSound;
  const std::string clip = ClipName(shift);
  EXPECT_TRUE(clip == "GearShift1" || clip == "GearShift2") << clip;
  EXPECT_TRUE(shift->isPlaying());
  EXPECT_EQ(shift->spatialBlend, 0.0f);  // heard in the cab
  EXPECT_FLOAT_EQ(shift->volume, bus->GVMSettings().maxGearShiftingSoundVolume);
  const double made = h.engine.time.time;
  const float shiftLength = shift->clip->length();
  RunUntil([&] { return !bus->gearShiftingSound; }, shiftLength + 1);
  EXPECT_NEAR(h.engine.time.time - made, shiftLength, 0.03);
  EXPECT_FALSE(SourceNamed(bus, "Gear Shifting AudioSource"));

  // A hit (the damage code's call): a crash clip at the bus, gone when it has played.
  bus->CrashSound();
  AudioSource* crash = bus->crashSound;
  ASSERT_TRUE(crash);
  EXPECT_EQ(ClipName(crash).rfind("Crash", 0), 0u) << ClipName(crash);
  EXPECT_FLOAT_EQ(crash->volume, bus->GVMSettings().maxCrashSoundVolume);
  RunUntil([&] { return !bus->crashSound; }, crash->clip->length() + 1);
  EXPECT_FALSE(SourceNamed(bus, "Crash Sound AudioSource"));

  // An absent start clip: a silent start whose one-shot object does not outlive the frame.
  bus->engineStartClip.clear();
  bus->StartEngine();
  EXPECT_TRUE(bus->engineStartSound);
  h.Frame();
  EXPECT_FALSE(bus->engineStartSound);
  EXPECT_EQ(Holder(bus)->childCount(), loops);
}

// The siren fitted in the garage replaces the horn on the next bus made; either sounds while the
// horn key is held.
TEST_F(VehicleAudio, TheSirenReplacesTheHornWhenFittedAndSoundsWhileHeld) {
  struct Row {
    int stored;  // "PlayerCar1(Clone)SirenAttached"; -1 for none
    const char* clip;
  };
  for (const Row& r : {Row{-1, "Horn"}, Row{0, "Horn"}, Row{1, "Siren"}}) {
    PlayerPrefs::DeleteAll();
    if (r.stored >= 0) PlayerPrefs::SetInt(PrefKeys::Vehicle(PrefKeys::SpawnedName("PlayerCar1"), VehicleSuffix::SirenAttached), r.stored);
    Car* bus = Ground(0);
    ASSERT_TRUE(bus);
    ASSERT_EQ(bus->gameObject()->name, "PlayerCar1(Clone)");
    h.Frames(2);
    AudioSource* horn = bus->hornSound;
    ASSERT_TRUE(horn);
    EXPECT_EQ(ClipName(horn), r.clip) << "stored " << r.stored;
    EXPECT_TRUE(horn->loop);
    EXPECT_FALSE(horn->isPlaying());
    const KeyCode k = bus->GVMSettings().highBeamHeadlightsKB;
    Key(k, true);
    h.Frames(3);
    EXPECT_TRUE(horn->isPlaying());
    EXPECT_GT(horn->mixedGain(), 0.9f);  // non-positional, full volume
    Key(k, false);
    h.Frames(2);
    EXPECT_FALSE(horn->isPlaying());
    // Chosen once: fitting a siren now changes nothing on this bus.
    PlayerPrefs::SetInt(PrefKeys::Vehicle(PrefKeys::SpawnedName("PlayerCar1"), VehicleSuffix::SirenAttached), 1 - std::max(r.stored, 0));
    h.Frames(2);
    EXPECT_EQ(ClipName(horn), r.clip);
  }
  PlayerPrefs::DeleteAll();
}

// Locking the rear wheels with the handbrake at speed: one skid source for the whole bus (following
// the most slipping wheel) or one per wheel at the wheel, with the surface's clip. (A bus's own
// handbrake cannot lock its tyres on asphalt; this one is given a brake that can.)
TEST_F(VehicleAudio, SkidSourcesAreSharedOrPerWheelAndFollowTheSlip) {
  struct Row {
    bool shared;
    float x;  // where the bus runs
    const char* clip;
  };
  const float sand = (content::kSandX0 + content::kSandX1) / 2;
  for (const Row& r : {Row{true, 0, "SkidAsphalt"}, Row{false, 0, "SkidAsphalt"}, Row{true, sand, "SkidSand"}}) {
    TROVA_GVM_Settings::Instance()->useSharedAudioSources = r.shared;
    Car* bus = Ground(0);
    ASSERT_TRUE(bus);
    bus->rigid()->SetPosition({r.x, 0.05f, 0});
    bus->transform()->SetPosition({r.x, 0.05f, 0});
    h.Frames(10);

    std::vector<TROVA_GVM_WheelCollider*> wheels;
    for (const auto& w : bus->allWheelColliders) wheels.push_back(w);
    ASSERT_GE(wheels.size(), 4u);
    std::vector<AudioSource*> skids;
    for (AudioSource* s : bus->gameObject()->GetComponentsInChildren<AudioSource>(true))
      if (s->gameObject()->name == "Skid Sound AudioSource") skids.push_back(s);
    EXPECT_EQ(skids.size(), r.shared ? 1u : wheels.size());
    for (TROVA_GVM_WheelCollider* w : wheels) {
      ASSERT_TRUE(w->audioSource);
      if (r.shared) {
        EXPECT_EQ(w->audioSource.get(), skids[0]);
      } else {
        EXPECT_LT((w->audioSource->transform()->position() - w->transform()->position()).magnitude(), 0.01f);
      }
    }

    Throttle(1);
    ASSERT_TRUE(RunUntil([&] { return bus->speed >= 50; }, 30));
    Throttle(0);
    bus->brakeTorque = 200000;
    Key(bus->GVMSettings().handbrakeKB, true);
    bool stoppedWhileSliding = false;
    float loudest = 0;
    for (int i = 0; i < 40; ++i) {  // 0.8 s of sliding
      h.Frame();
      float slip = 0;
      for (TROVA_GVM_WheelCollider* w : wheels) slip = std::max(slip, w->totalSlip);
      if (i > 5 && slip > 0.5f && r.shared && !skids[0]->isPlaying()) stoppedWhileSliding = true;
      for (AudioSource* s : skids) loudest = std::max(loudest, s->volume);
    }
    float maxSlip = 0;
    for (TROVA_GVM_WheelCollider* w : wheels) maxSlip = std::max(maxSlip, w->totalSlip);
    std::cout << "[ measure ] " << (r.shared ? "shared" : "per wheel") << " at x " << r.x << ": largest slip " << maxSlip
              << ", loudest skid " << loudest << "\n";
    ASSERT_GT(maxSlip, bus->RearLeftWheelCollider->startSlipValue + 0.2f);
    EXPECT_FALSE(stoppedWhileSliding);
    // As loud as the most slipping wheel asks, not pulled down by the ones still rolling.
    const float start = bus->RearLeftWheelCollider->startSlipValue;
    EXPECT_GT(loudest, 0.9f * std::min(1.0f, maxSlip - start));
    for (TROVA_GVM_WheelCollider* w : wheels) {
      AudioSource* s = w->audioSource;
      const bool slipping = w->totalSlip > w->startSlipValue + 0.1f;
      if (!r.shared && !slipping) continue;
      EXPECT_TRUE(s->isPlaying()) << w->gameObject()->name;
      EXPECT_EQ(ClipName(s), r.clip) << w->gameObject()->name;
      EXPECT_NEAR(s->pitch, 1 - 0.2f * s->volume, 0.01f);  // a little lower as it gets louder
    }
    if (!r.shared) {
      // The free-rolling fronts stay quiet while the locked rears scream.
      EXPECT_LT(bus->FrontLeftWheelCollider->audioSource->volume, 0.05f);
      EXPECT_GT(bus->RearLeftWheelCollider->audioSource->volume, 0.15f);
    }
    // Off the handbrake: the screech fades out and stops.
    // (No creeping throttle meanwhile: on sand it spins the wheels into a skid of its own.)
    Key(bus->GVMSettings().handbrakeKB, false);
    bus->minimumSpeed = 0.1f;
    h.Frames(100);
    for (AudioSource* s : skids) EXPECT_FALSE(s->isPlaying());
  }
}

// Wind with speed, brake squeal under braking, the reversing beeper in reverse.
TEST_F(VehicleAudio, WindBrakeAndReverseFollowTheDrive) {
  Car* bus = Ground(0);
  ASSERT_TRUE(bus);
  bus->minimumSpeed = 0.1f;  // brakes down to a stop, no creeping throttle: the bus can reverse
  const TROVA_GVM_Settings& s = bus->GVMSettings();
  Throttle(1);
  ASSERT_TRUE(RunUntil([&] { return bus->speed >= 60; }, 30));
  std::vector<float> flutter;
  for (int i = 0; i < 10; ++i) {
    h.Frame();
    EXPECT_NEAR(bus->windSound->volume, s.maxWindSoundVolume * bus->speed / 300, 2e-3f);
    flutter.push_back(bus->windSound->pitch);
  }
  EXPECT_GE(*std::min_element(flutter.begin(), flutter.end()), 0.9f);
  EXPECT_LE(*std::max_element(flutter.begin(), flutter.end()), 1.0f);
  EXPECT_NE(flutter.front(), flutter.back());  // drawn anew each frame
  EXPECT_EQ(bus->brakeSound->volume, 0.0f);

  Throttle(-1);  // full brake
  h.Frames(5);
  EXPECT_GT(bus->brakeSound->volume, 0.5f * s.maxBrakeSoundVolume);
  EXPECT_LE(bus->brakeSound->volume, s.maxBrakeSoundVolume);
  EXPECT_TRUE(bus->brakeSound->isPlaying());
  EXPECT_FALSE(bus->reversingSound->isPlaying());

  // Held to a stop, the automatic gearbox goes into reverse and the beeper starts.
  ASSERT_TRUE(RunUntil([&] { return bus->direction == -1 && bus->speed > 3; }, 30));
  h.Frames(10);
  AudioSource* beep = bus->reversingSound;
  EXPECT_TRUE(beep->isPlaying());
  EXPECT_EQ(ClipName(beep), "ReversingBeeper");
  EXPECT_NEAR(beep->volume, std::min(1.0f, bus->speed / bus->targetSpeedForGear[0]), 0.01f);
  EXPECT_EQ(beep->pitch, beep->volume);
  EXPECT_EQ(bus->brakeSound->volume, 0.0f);  // no squeal in reverse
  Throttle(1);  // in reverse the pedals swap: this brakes, and at a stop the gearbox goes forward
  ASSERT_TRUE(RunUntil([&] { return bus->direction == 1; }, 10));
  h.Frame();
  EXPECT_FALSE(beep->isPlaying());
  EXPECT_EQ(beep->volume, 0.0f);
}

// Set-ups that would divide by zero: no rev range, no brake torque, a gearbox with no change-up
// speed. Every sound stays a number and the silent ones stay silent.
TEST_F(VehicleAudio, DegenerateSetUpsStayFinite) {
  Car* bus = Ground(0);
  ASSERT_TRUE(bus);
  bus->minimumSpeed = 0.1f;
  Throttle(1);
  ASSERT_TRUE(RunUntil([&] { return bus->speed >= 30; }, 30));
  auto allFinite = [bus](const char* what) {
    for (AudioSource* s : bus->gameObject()->GetComponentsInChildren<AudioSource>(true)) {
      EXPECT_TRUE(std::isfinite(s->volume) && std::isfinite(s->pitch)) << s->gameObject()->name << " with " << what;
    }
  };

  bus->maxEngineRPM = 0;
  h.Frames(3);
  allFinite("no rev range");
  for (AudioSource* s : {bus->engineSoundLow.get(), bus->engineSoundMed.get(), bus->engineSoundHigh.get()})
    EXPECT_EQ(s->volume, 0.0f) << s->gameObject()->name;
  bus->maxEngineRPM = 7000;

  bus->brakeTorque = 0;
  Throttle(-1);
  h.Frames(3);
  allFinite("no brake torque");
  EXPECT_EQ(bus->brakeSound->volume, 0.0f);
  bus->brakeTorque = 16000;

  // Reversing with a gearbox whose change-up speeds are all zero: the beeper sounds in full.
  bus->gearShiftingThreshold = 0;
  ASSERT_TRUE(RunUntil([&] { return bus->direction == -1 && bus->speed > 1; }, 30));
  h.Frames(3);
  allFinite("no change-up speed");
  EXPECT_EQ(bus->reversingSound->volume, 1.0f);
  EXPECT_TRUE(bus->reversingSound->isPlaying());
}

// Sources the vehicle reaches for that a set-up may never have built: the high loop that the
// engine's rate used to be read from, the blow-off valve of a turbo fitted after the bus was
// made, and a blow-off with no clips to choose from.
TEST_F(VehicleAudio, MissingSourcesAreBuiltOrSkipped) {
  // No engine layers: the idle loop still follows the revs.
  Car* bus = Ground(0);
  ASSERT_TRUE(bus);
  bus->audioType = Car::AudioType::Off;
  h.Frames(2);
  EXPECT_FALSE(bus->engineSoundHigh);
  StepAt(bus, 3500, 0.5f);
  EXPECT_NEAR(bus->engineSoundIdle->pitch, bus->minEngineSoundPitch + 0.5f * (bus->maxEngineSoundPitch - bus->minEngineSoundPitch), 1e-4f);
  EXPECT_NEAR(bus->engineSoundIdle->volume, 0.5f, 1e-4f);

  // A turbo fitted after the bus was built: its whistle and its blow-off valve appear, and easing
  // off from full boost vents the valve. (Pressure must still read 25 after the step that sees
  // the drop; a full lift below about 5800 rpm takes it under 25 at once, so the pedal eases to 0.9.)
  bus = Ground(0);
  h.Frames(5);
  EXPECT_FALSE(SourceNamed(bus, "NOS Blow"));
  bus->useTurbo = true;
  Throttle(1);
  h.Frames(100);
  ASSERT_TRUE(bus->turboSound);
  ASSERT_TRUE(bus->blowSound);
  EXPECT_GT(bus->turboBoost, 25.0f);
  EXPECT_GT(bus->turboSound->volume, 0.8f);
  Throttle(0.9f);
  ASSERT_TRUE(RunUntil([&] { return bus->blowSound->isPlaying(); }, 1));
  const std::string vent = ClipName(bus->blowSound);
  EXPECT_TRUE(vent == "BlowOff1" || vent == "BlowOff2") << vent;

  // Nitrous with no blow-off clips listed: the hiss stops on release and the valve stays quiet.
  struct Row {
    bool clips;
  };
  for (const Row r : {Row{true}, Row{false}}) {
    bus = Ground(0);
    if (!r.clips) bus->GVMSettings().blowoutClip.clear();
    bus->useNOS = true;
    h.Frames(5);
    Throttle(1);
    Key(bus->GVMSettings().boostKB, true);
    h.Frames(20);
    ASSERT_TRUE(bus->NOSSound);
    EXPECT_TRUE(bus->NOSSound->isPlaying());
    EXPECT_EQ(ClipName(bus->NOSSound), "NitrousHiss");
    Key(bus->GVMSettings().boostKB, false);
    h.Frames(2);
    EXPECT_FALSE(bus->NOSSound->isPlaying());
    EXPECT_EQ(bus->blowSound->isPlaying(), r.clips);
  }
}

namespace {

// A proving-ground bus heard from the chase camera through OpenAL's loopback device.
struct LoopbackGround {
  lraudio::LoopbackRig rig;
  Car* bus = nullptr;
  explicit LoopbackGround(int index) {
    RegisterContent();
    vtest::UseKeyboardScheme();
    bus = vtest::LoadProvingGround(rig.harness, index);
    if (GameObject* cam = GameObject::Find("Main Camera")) cam->AddComponent<AudioListener>();
  }
  // Runs `frames` frames and returns what was heard meanwhile (both ears averaged).
  std::vector<float> Listen(int frames, const std::function<void()>& eachFrame = {}) {
    rig.output->TakeCaptured();
    for (int i = 0; i < frames; ++i) {
      rig.harness.Frame();
      if (eachFrame) eachFrame();
    }
    return lraudio::Channel(rig.output->TakeCaptured(), -1);
  }
};

}  // namespace

// Full throttle through third gear, from the clutch closing to the next change: the note's
// fundamental, measured in the mix in 0.4 s windows, rises window by window, in step with the
// playback rate of the engine loops.
TEST(VehicleAudioLoopback, TheEngineNoteRisesThroughAGear) {
  LoopbackGround g(0);
  ASSERT_NE(g.rig.output, nullptr);
  Car* bus = g.bus;
  ASSERT_TRUE(bus);
  g.rig.harness.input().SetAxis("Vertical", 1);
  int guard = 0;
  while (!(bus->currentGear == 2 && !bus->changingGear && bus->clutchInput < 0.05f) && ++guard < 3000) g.rig.harness.Frame();
  ASSERT_LT(guard, 3000);

  struct Window {
    double f0;       // Hz
    double rate;     // mean playback rate the mixer gave the engine loops
    float rpmFrom, rpmTo;
  };
  std::vector<Window> windows;
  for (int w = 0; w < 20; ++w) {
    const float rpm0 = bus->engineRPM;
    double rate = 0;
    bool changing = false;
    const auto heard = g.Listen(20, [&] {
      rate += bus->engineSoundMed->mixedPitch() / 20;
      changing = changing || bus->changingGear;
    });
    if (changing) break;  // the next change has begun: the gear is done
    const auto spectrum = lraudio::PowerSpectrum(heard, 16384);
    windows.push_back({lraudio::HarmonicFundamental(spectrum, lraudio::kRate, 20, 150, 16), rate, rpm0, bus->engineRPM});
  }
  ASSERT_GE(windows.size(), 4u);
  for (size_t i = 0; i < windows.size(); ++i) {
    const Window& w = windows[i];
    std::cout << "[ measure ] third gear, window " << i << ": " << w.rpmFrom << " -> " << w.rpmTo << " rpm, rate "
              << w.rate << ", fundamental " << w.f0 << " Hz\n";
    if (i == 0) continue;
    EXPECT_GT(w.f0, windows[i - 1].f0) << "window " << i;
    // The note follows the loops' rate: the same fundamental per unit of rate all through.
    EXPECT_NEAR(w.f0 / w.rate, windows[0].f0 / windows[0].rate, 0.02 * windows[0].f0 / windows[0].rate) << "window " << i;
  }
  EXPECT_GT(windows.back().f0, 1.08 * windows.front().f0);
}

// A fitted turbo at full boost: its whistle is heard above the engine around 10 kHz (its
// high-pass at 10 kHz and resonance 10, after the whistle's playback rate of 2).
TEST(VehicleAudioLoopback, TheTurboWhistlesAboveTenKilohertz) {
  LoopbackGround g(0);
  ASSERT_NE(g.rig.output, nullptr);
  Car* bus = g.bus;
  ASSERT_TRUE(bus);
  const auto quiet = lraudio::PowerSpectrum(g.Listen(50), 8192);
  bus->useTurbo = true;
  g.rig.harness.input().SetAxis("Vertical", 1);
  g.Listen(50);
  ASSERT_GT(bus->turboBoost, 25.0f);
  const auto whistle = lraudio::PowerSpectrum(g.Listen(25), 8192);
  const double peak = lraudio::PeakFrequency(whistle, lraudio::kRate, 4000, 22000);
  const double band = lraudio::BandPower(whistle, lraudio::kRate, 9000, 12000);
  std::cout << "[ measure ] turbo whistle peak " << peak << " Hz; 9-12 kHz power x"
            << band / lraudio::BandPower(quiet, lraudio::kRate, 9000, 12000) << " over the engine alone\n";
  EXPECT_GT(peak, 9500);
  EXPECT_LT(peak, 12000);
  EXPECT_GT(band, 100 * lraudio::BandPower(quiet, lraudio::kRate, 9000, 12000));
}
