// Lamps, flares, indicators, glowing glass, the exhaust, the siren and the ground shadow: the rules
// on their own, then on a bus of the game.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "content/art/materials.h"
#include "content/follow_camera.h"
#include "content/vehicles/fittings.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/projector.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/lights/exhaust.h"
#include "vehicle/lights/lamp_laws.h"
#include "vehicle/lights/light.h"
#include "vehicle/lights/light_emission.h"
#include "vehicle/lights/police_siren.h"
#include "vehicle/lights/shadow_rot_const.h"

using namespace engine;
namespace vl = vehicle_lights;
using LT = vl::LampType;
using IndicatorsOn = TROVA_GVM_CarControllerV3::IndicatorsOn;

// ---- the rules ----

TEST(LampLaw, WhatEachKindOfLampAimsAt) {
  // Each row names only the switches it turns on; the rest keep their defaults. The rows sit on
  // both sides of each boundary: a brake of 0.1 lights the brake lamp and 0.09 does not, and with
  // low beam on, a brake lamp doubles as a tail lamp at 0.25 only while parkLightFound is false.
  struct Case {
    const char* what;
    LT type;
    vl::Switches s;
    float target;
  } cases[] = {
      {"head, all off", LT::HeadLight, {}, 0},
      {"head, low beam", LT::HeadLight, {.lowBeam = true}, 0.6f},
      {"head, high beam alone", LT::HeadLight, {.highBeam = true}, 1},
      {"head, both", LT::HeadLight, {.lowBeam = true, .highBeam = true}, 1},
      {"head with separate high beams, high beam", LT::HeadLight, {.highBeam = true, .highBeamLightFound = true}, 0},
      {"head with separate high beams, both", LT::HeadLight, {.lowBeam = true, .highBeam = true, .highBeamLightFound = true}, 0.6f},
      {"brake, braking", LT::BrakeLight, {.brake = 0.1f}, 1},
      {"brake, not braking", LT::BrakeLight, {.brake = 0.09f}, 0},
      {"brake, low beam, no park lamps: a tail lamp", LT::BrakeLight, {.lowBeam = true}, 0.25f},
      {"brake, low beam, park lamps do the tail", LT::BrakeLight, {.lowBeam = true, .parkLightFound = true}, 0},
      {"brake, braking with low beam", LT::BrakeLight, {.lowBeam = true, .brake = 1}, 1},
      {"reverse, in reverse", LT::ReverseLight, {.direction = -1}, 1},
      {"reverse, forward", LT::ReverseLight, {.direction = 1}, 0},
      {"reverse, neutral", LT::ReverseLight, {.direction = 0}, 0},
      {"park, low beam", LT::ParkLight, {.lowBeam = true}, 0.25f},
      {"park, off", LT::ParkLight, {.highBeam = true}, 0},
      {"high beam lamp, on", LT::HighBeamHeadLight, {.highBeam = true}, 1},
      {"high beam lamp, low beam only", LT::HighBeamHeadLight, {.lowBeam = true}, 0},
  };
  // The 0.42 is a marker for the third argument. None of these rows expects it, so a lamp type
  // that let it through would fail here.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(vl::LampTarget(c.type, c.s, 0.42f), c.target) << c.what;
  // An External lamp takes its target straight from the third argument and ignores the switches,
  // low beam included.
  EXPECT_FLOAT_EQ(vl::LampTarget(LT::External, {.lowBeam = true}, 0.42f), 0.42f);
}

TEST(LampLaw, IntensitiesFadeAtTheirInertia) {
  // The share of the gap closed in a frame is frame time x 20 x inertia: 0.01 x 20 x 1 = 0.2.
  EXPECT_FLOAT_EQ(vl::Fade(0, 1, 0.01f, 1), 0.2f);    // a fifth of the way in 10 ms
  EXPECT_FLOAT_EQ(vl::Fade(0, 1, 0.01f, 0.5f), 0.1f); // half the inertia, half as fast
  // Here the share comes to 0.2 x 20 = 4, which has to be capped at 1 or the lamp would overshoot
  // its target.
  EXPECT_FLOAT_EQ(vl::Fade(0.3f, 1, 0.2f, 1), 1);     // a long frame gets there and no further
  // Fading out follows the same rule: a third of the way in one frame at 60 a second, leaving
  // about 0.667.
  EXPECT_FLOAT_EQ(vl::Fade(1, 0, 1.0f / 60, 1), 1 - 20.0f / 60);
}

TEST(LampLaw, AFlareIsSeenFromTheWayItsLampFaces) {
  // Brightness on the axis is 4 / distance / 3 for a lamp of strength 1, about 0.133 at 10 m. The
  // angle then takes off 1.11 % a degree: at 45 degrees 0.5005 is left, giving about 0.067.
  // Distances under 1 m must not go on raising it, so the rows at 0 m expect 4 / 3. A lamp seen
  // from every side counts as 1 degree off whatever the real angle, hence 0.9889.
  const float b10 = 4.0f / 10 / 3;
  struct Case {
    const char* what;
    bool everySide;
    float d, angle, expected;
  } cases[] = {
      {"10 m straight ahead (just off the axis)", false, 10, 1e-3f, b10 * (100 - 1.11e-3f) / 100},
      {"10 m, 45 degrees off", false, 10, 45, b10 * (100 - 1.11f * 45) / 100},
      {"10 m, side on", false, 10, 90.1f, 0},
      {"10 m, from behind", false, 10, 180, 0},
      {"20 m: half as bright", false, 20, 1e-3f, b10 / 2 * (100 - 1.11e-3f) / 100},
      {"a lamp seen from every side, from behind", true, 10, 180, b10 * 0.9889f},
      {"at the camera", false, 0, 30, 4.0f / 3 * (100 - 1.11f * 30) / 100},
      {"at the camera, every side", true, 0, 0, 4.0f / 3 * 0.9889f},
  };
  for (const Case& c : cases) {
    // The last argument is the previous brightness, returned unchanged at an angle of exactly 0.
    // The one-sided rows therefore use 0.001 degrees for straight ahead, or they would get 0.5
    // back instead of a computed value.
    const float b = vl::FlareBrightness(c.everySide, c.d, c.angle, 1, 0.5f);
    EXPECT_TRUE(std::isfinite(b)) << c.what;
    EXPECT_NEAR(b, c.expected, 1e-5f) << c.what;
  }
  // Straight down the axis the last brightness holds; a lamp twice as strong is twice as bright.
  EXPECT_EQ(vl::FlareBrightness(false, 10, 0, 1, 0.37f), 0.37f);
  // Both calls are 30 degrees off the axis, so the previous brightness of 0 plays no part and only
  // the strength differs.
  EXPECT_NEAR(vl::FlareBrightness(false, 10, 30, 2, 0), 2 * vl::FlareBrightness(false, 10, 30, 1, 0), 1e-6f);
  EXPECT_EQ(vl::FlareFacing(0), 1);
  // At 120 degrees the falloff would give 100 - 133.2, below zero; the result must stop at 0 so
  // that a flare never gets a negative brightness.
  EXPECT_EQ(vl::FlareFacing(120), 0);
}

// Samples the rule as a pure function of time, with no scene. Time runs from 10 to 12, so index 0
// of the counters is the even second 10 and index 1 the odd second 11.
TEST(SirenLaw, RedStrobesInEvenSecondsAndBlueInOdd) {
  int redFlashes[2] = {}, blueFlashes[2] = {};
  for (int i = 0; i < 2 * 600; ++i) {  // two seconds at 600 samples a second
    const double t = 10 + i / 600.0;
    const vl::SirenStep s = vl::SirenAt(t);
    const int second = static_cast<int>(t) % 2;
    // Thirty samples make a twentieth of a second. Counting only the first sample of each gives
    // one count a flash instead of thirty.
    const bool newTwentieth = i % 30 == 0;
    if (newTwentieth && s.red == 1) ++redFlashes[second];
    // While blueHolds is set the step gives blue no new target, so its blue value must not be
    // counted as a flash.
    if (newTwentieth && s.blue == 1 && !s.blueHolds) ++blueFlashes[second];
    if (s.red == 1) {
      EXPECT_EQ(second, 0) << t;
      EXPECT_TRUE(s.blueHolds);
      // Red has the rate 50 while its target is 1 and 10 at other times, so it comes on faster
      // than it fades.
      EXPECT_EQ(s.redRate, 50);
    } else {
      EXPECT_EQ(s.redRate, 10);
    }
  }
  // Every third twentieth of its second: six or seven flashes.
  EXPECT_EQ(redFlashes[0], 7);  // twentieths 200 .. 219: 201, 204 .. 219
  // The second index is the odd second: red must not flash at all there, nor blue in the even one
  // below.
  EXPECT_EQ(redFlashes[1], 0);
  EXPECT_EQ(blueFlashes[1], 6);  // 220 .. 239: 222 .. 237
  EXPECT_EQ(blueFlashes[0], 0);
}

// ---- on a bus ----

namespace {

// Shared ground for the tests on a real bus: it puts one on the proving ground and finds its lamps
// by type.
class Lamps : public vtest::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    // The clip holds 800 samples at 8000 a second, a tenth of a second. It ends well before the
    // next blink, so a test can tell one tick from the next by watching isPlaying().
    Resources::Register<AudioClip>("IndicatorTick", AudioClip::Create("IndicatorTick", 1, 8000, std::vector<float>(800, 0.2f)));
  }
  // With canControl off, the light switches a test writes are not driven by the controls. The two
  // frames let the lamps set themselves up before a test looks at them.
  TROVA_GVM_CarControllerV3* Bus(int index = 0) {
    TROVA_GVM_CarControllerV3* bus = Ground(index);
    bus->canControl = false;  // the test sets the switches
    h.Frames(2);
    return bus;
  }
  // Passing true takes in lamps on inactive objects too, so the counts cover every lamp fitted.
  static std::vector<TROVA_GVM_Light*> Of(TROVA_GVM_CarControllerV3& bus, LT type) {
    std::vector<TROVA_GVM_Light*> out;
    for (auto* l : bus.GetComponentsInChildren<TROVA_GVM_Light>(true))
      if (l->lightType == type) out.push_back(l);
    return out;
  }
  // Reads the first lamp of the type only. The -1 for a bus without such a lamp lies outside the
  // intensities tested, so a missing lamp cannot pass for a dark one.
  static float Level(TROVA_GVM_CarControllerV3& bus, LT type) {
    const auto lamps = Of(bus, type);
    return lamps.empty() ? -1 : lamps.front()->_light->intensity;
  }
};

}  // namespace

TEST_F(Lamps, EveryLampOfTheBusIsLitByItsOwnRule) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  // As the game ships: lamps are vertex lights and throw no projected pool.
  EXPECT_FALSE(Of(*bus, LT::HeadLight).front()->projector);
  EXPECT_EQ(Of(*bus, LT::HeadLight).front()->_light->renderMode, LightRenderMode::ForceVertex);
  EXPECT_EQ(Of(*bus, LT::HeadLight).size(), 2u);
  EXPECT_EQ(Of(*bus, LT::BrakeLight).size(), 2u);
  EXPECT_EQ(Of(*bus, LT::ReverseLight).size(), 2u);
  EXPECT_EQ(Of(*bus, LT::Indicator).size(), 4u);
  for (auto* l : bus->GetComponentsInChildren<TROVA_GVM_Light>(true)) {
    EXPECT_EQ(l->_light->intensity, 0) << l->gameObject()->name;  // dark by day
    // Lamps face the way they shine: those in front forward, those behind backward.
    const float ahead = bus->transform()->InverseTransformPoint(l->transform()->position()).z;
    // The product is positive when both signs agree. A tail lamp at z = -5 facing backward gives
    // -1 x -5 = 5, while one turned the wrong way gives -5.
    EXPECT_GT(Vector3::Dot(l->transform()->forward(), bus->transform()->forward()) * ahead, 0) << l->gameObject()->name;
  }

  bus->lowBeamHeadLightsOn = true;
  // At 50 frames a second each frame closes 0.4 of the gap, so after a second only 0.6 to the
  // power of 50 is left, far inside the tolerance.
  h.Seconds(1);
  TROVA_GVM_Light* head = Of(*bus, LT::HeadLight).front();
  EXPECT_NEAR(head->_light->intensity, 0.6f, 1e-4f);
  EXPECT_EQ(head->_light->range, 50);
  EXPECT_EQ(head->_light->spotAngle, 90);
  EXPECT_NEAR(head->transform()->localEulerAngles().x, 10, 1e-3f);  // dipped
  // No park lamps on the buses: the brake lamps are the tail lamps.
  EXPECT_FALSE(Of(*bus, LT::BrakeLight).front()->parkLightFound);
  EXPECT_NEAR(Level(*bus, LT::BrakeLight), 0.25f, 1e-4f);
  EXPECT_NEAR(Level(*bus, LT::ReverseLight), 0, 1e-4f);

  bus->highBeamHeadLightsOn = true;
  h.Seconds(1);
  // Each frame the lamp first dips towards 0.6 and then aims at 1, so it settles where the two
  // fades balance: 0.85 at 50 frames a second.
  const float f = Time::deltaTime() * 20, settled = (f * (1 - f) * 0.6f + f) / (1 - (1 - f) * (1 - f));
  EXPECT_NEAR(head->_light->intensity, settled, 1e-3f);
  EXPECT_GT(head->_light->intensity, 0.8f);
  EXPECT_EQ(head->_light->range, 200);
  EXPECT_EQ(head->_light->spotAngle, 45);
  EXPECT_NEAR(head->transform()->localEulerAngles().x, 0, 1e-3f);

  bus->highBeamHeadLightsOn = bus->lowBeamHeadLightsOn = false;
  // The gearbox has to act on the pedal for this part, so the control that Bus() took away is
  // given back.
  bus->canControl = true;
  bus->minimumSpeed = 0.5f;  // no creeping forward at walking pace
  Throttle(-1);  // the brake pedal at a standstill: the automatic box picks reverse
  ASSERT_TRUE(RunUntil([&] { return bus->direction == -1; }, 3));
  h.Seconds(1);  // backing up
  EXPECT_NEAR(head->_light->intensity, 0, 1e-4f);
  EXPECT_NEAR(Level(*bus, LT::ReverseLight), 1, 1e-4f);
  // In reverse the brake pedal drives the bus backwards and does not brake, so the brake lamps
  // stay dark. Low beam is off as well, which rules out the tail lamp level of 0.25.
  EXPECT_NEAR(Level(*bus, LT::BrakeLight), 0, 1e-4f);
}

TEST_F(Lamps, BrakeLampsLightUpWhileTheBusBrakes) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  bus->canControl = true;
  Throttle(1);
  ASSERT_TRUE(RunUntil([&] { return bus->speed > 50; }, 30));
  // With low beam on, the same lamps also have a tail lamp target of 0.25. Braking has to win with
  // 1.
  bus->lowBeamHeadLightsOn = true;
  Throttle(-1);
  h.Seconds(0.5);
  // Checks the premise first: 0.1 is the least brake input that lights the lamp.
  EXPECT_GE(bus->_brakeInput(), 0.1f);
  EXPECT_NEAR(Level(*bus, LT::BrakeLight), 1, 1e-3f);
}

TEST_F(Lamps, WithSeparateHighBeamsTheHeadLampsOnlyEverDip) {
  // Uses Ground() and not Bus(), because Bus() runs two frames at once and the extra lamp has to
  // be in place before them for the head lamps to find it.
  TROVA_GVM_CarControllerV3* bus = Ground(0);
  // A spot lamp of its own for the high beam, in the grille.
  Transform* lights = bus->transform()->FindDeep("Lights");
  GameObject* beam = GameObject::Create("HighBeam", lights);
  beam->transform()->SetLocalPosition({0, 1, 6.1f});
  // The Light is added before the lamp component, which drives the Light on its own object.
  beam->AddComponent<Light>()->type = LightType::Spot;
  beam->AddComponent<TROVA_GVM_Light>()->lightType = LT::HighBeamHeadLight;
  bus->canControl = false;
  h.Frames(2);
  bus->lowBeamHeadLightsOn = bus->highBeamHeadLightsOn = true;
  h.Seconds(1);
  EXPECT_TRUE(Of(*bus, LT::HeadLight).front()->highBeamLightFound);
  // Both beams are on, yet the head lamp rests at 0.6 and not at the 0.85 it reaches on a bus
  // without separate high beams.
  EXPECT_NEAR(Level(*bus, LT::HeadLight), 0.6f, 1e-4f);
  EXPECT_NEAR(Level(*bus, LT::HighBeamHeadLight), 1, 1e-4f);
  EXPECT_EQ(beam->GetComponent<Light>()->range, 200);
}

TEST_F(Lamps, IndicatorsAndHazardsBlinkInStepAtOneHertz) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  const auto indicators = Of(*bus, LT::Indicator);
  ASSERT_EQ(indicators.size(), 4u);
  // The sideways position in the bus's own space: positive on the right, negative on the left,
  // whichever way the bus is heading.
  auto side = [&](TROVA_GVM_Light* l) { return bus->transform()->InverseTransformPoint(l->transform()->position()).x; };
  struct Row {
    IndicatorsOn state;
    int lampsThatBlink;
  } rows[] = {{IndicatorsOn::All, 4}, {IndicatorsOn::Right, 2}, {IndicatorsOn::Left, 2}};
  for (const Row& r : rows) {
    bus->indicatorsOn = IndicatorsOn::Off;
    // Half a second off lets the lamps fade and the timer return to 0, so each row starts at the
    // top of a cycle.
    h.Seconds(0.5);
    bus->indicatorsOn = r.state;
    int litFrames = 0, darkFrames = 0, ticks = 0;
    bool wasPlaying = false;
    // Adding 0.5 rounds to the nearest frame; without it a quotient of 149.99 would be cut to 149.
    const int frames = static_cast<int>(3 / Time::deltaTime() + 0.5f);  // three seconds
    for (int f = 0; f < frames; ++f) {
      h.Frame();
      const float t = bus->indicatorTimer;
      int lit = 0;
      for (TROVA_GVM_Light* l : indicators) {
        // For Right the lamps with positive x blink. For Left the first comparison is false, so it
        // matches the lamps whose x is not positive.
        const bool blinks = r.state == IndicatorsOn::All || (r.state == IndicatorsOn::Right) == (side(l) > 0);
        if (!blinks) {
          EXPECT_LT(l->_light->intensity, 1e-3f);
          continue;
        }
        lit += l->_light->intensity > 0.5f;
      }
      // In step: all the blinking lamps together, lit in the first half of each second.
      EXPECT_TRUE(lit == 0 || lit == r.lampsThatBlink) << "frame " << f;
      // The two windows leave out the moments around each switch, where the lamps are still fading
      // and may be on either side of 0.5.
      if (t > 0.1f && t < 0.45f) {
        EXPECT_EQ(lit, r.lampsThatBlink) << "frame " << f;
      }
      if (t > 0.6f && t < 0.95f) {
        EXPECT_EQ(lit, 0) << "frame " << f;
      }
      (lit ? litFrames : darkFrames)++;
      // The sound is checked for null first, so a frame without one counts as silent.
      const bool playing = indicators[0]->indicatorSound && indicators[0]->indicatorSound->isPlaying();
      // Counts only the change from silent to playing, so a tick that lasts several frames counts
      // once.
      ticks += playing && !wasPlaying;
      wasPlaying = playing;
    }
    // Three seconds are 150 frames, 75 lit and 75 dark. The margin of 4 allows for the fades at
    // the three blinks.
    EXPECT_NEAR(litFrames, frames / 2, 4);
    EXPECT_NEAR(darkFrames, frames / 2, 4);
    EXPECT_EQ(ticks, 3);  // one tick a blink
  }
  // Switched off while lit: the lamps fade out and the cycle starts again from the top.
  bus->indicatorsOn = IndicatorsOn::All;
  h.Seconds(0.7);
  bus->indicatorsOn = IndicatorsOn::Off;
  h.Seconds(0.3);
  EXPECT_EQ(bus->indicatorTimer, 0);
  for (TROVA_GVM_Light* l : indicators) EXPECT_LT(l->_light->intensity, 1e-3f);
}

TEST_F(Lamps, FlaresShowHeadLampsInFrontAndTailLampsBehind) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  bus->lowBeamHeadLightsOn = true;
  h.Seconds(1);
  // Looks the lamp up and reads its flare at each call, so the same lambda serves before and after
  // the camera moves.
  auto flare = [&](LT type) { return Of(*bus, type).front()->lensFlare->brightness; };
  // The proving ground's camera follows from behind.
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  // Flares are worked out for the scene manager's active camera, so moving this one only means
  // something if the two are the same.
  EXPECT_EQ(TROVA_GVM_SceneManager::Instance()->activeMainCamera.get(), cam);
  // From behind, the head lamp is seen more than 90 degrees off its axis. It is lit, but its flare
  // must be 0.
  EXPECT_EQ(flare(LT::HeadLight), 0);
  EXPECT_GT(flare(LT::BrakeLight), 0);
  // From in front, the other way round.
  cam->GetComponent<content::FollowCamera>()->SetEnabled(false);
  cam->transform()->SetPosition(bus->transform()->TransformPoint({0, 2, 20}));
  h.Frames(2);
  EXPECT_GT(flare(LT::HeadLight), 0);
  EXPECT_EQ(flare(LT::BrakeLight), 0);
  // Every flare stays finite, the camera right at a lamp included.
  cam->transform()->SetPosition(Of(*bus, LT::HeadLight).front()->transform()->position());
  h.Frames(2);
  for (auto* l : bus->GetComponentsInChildren<TROVA_GVM_Light>()) {
    EXPECT_TRUE(std::isfinite(l->lensFlare->brightness)) << l->gameObject()->name;
    EXPECT_LE(l->lensFlare->brightness, 4.0f / 3) << l->gameObject()->name;
  }
}

TEST_F(Lamps, TheHeadLampsPoolOfLightReachesFurtherOnHighBeam) {
  // The setting is changed before the bus is made, so that its lamps are set up with projectors.
  vtest::UseControlScheme(TROVA_GVM_Settings::ControllerType::Keyboard)->useLightProjectorForLightingEffect = true;
  TROVA_GVM_CarControllerV3* bus = Bus();
  TROVA_GVM_Light* head = Of(*bus, LT::HeadLight).front();
  ASSERT_TRUE(head->projector);
  EXPECT_NEAR(head->projector->transform()->localEulerAngles().x, 20, 1e-3f);  // tilted to the road
  bus->lowBeamHeadLightsOn = true;
  h.Seconds(1);
  // The pool takes the lamp's colour times its intensity, 0.6 on low beam, times 0.5: a colour
  // channel of 1 shows as 0.3.
  const Color c = head->_light->color * (0.6f * 0.5f);
  EXPECT_NEAR(head->projector->material->color.r, c.r, 1e-3f);
  EXPECT_NEAR(head->projector->material->color.g, c.g, 1e-3f);
  EXPECT_EQ(head->projector->farClipPlane, 10);
  EXPECT_EQ(head->projector->fieldOfView, 40);
  bus->highBeamHeadLightsOn = true;
  h.Seconds(1);
  // High beam makes the pool longer and narrower: the reach goes from 10 to 40 and the angle from
  // 40 to 30.
  EXPECT_EQ(head->projector->farClipPlane, 40);
  EXPECT_EQ(head->projector->fieldOfView, 30);
  // Each lamp its own pool material.
  EXPECT_NE(head->projector->material, Of(*bus, LT::HeadLight)[1]->projector->material);
  // The pool has to follow the light's own enabled flag, since the lamp's switches are still on
  // here.
  head->_light->SetEnabled(false);
  h.Frame();
  EXPECT_FALSE(head->projector->enabled());
}

TEST_F(Lamps, LampGlassGlowsWithItsLampAndNoOtherBusIsTouched) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  Transform* glass = bus->transform()->FindDeep("BrakeLight_L");
  auto* glow = glass->gameObject()->GetComponent<TROVA_GVM_LightEmission>();
  ASSERT_TRUE(glow && glow->material);
  auto* renderer = glass->gameObject()->GetComponent<Renderer>();
  // The renderer must draw with the very copy the component writes to. Writing to the library
  // material instead would light the glass of every bus that uses it.
  EXPECT_EQ(renderer->sharedMaterials[0], glow->material);
  EXPECT_NE(glow->material, content::art::GetMaterial("Lamp/Brake"));  // the bus's own copy
  EXPECT_EQ(glow->material->emissionColor, Color::black());
  bus->lowBeamHeadLightsOn = true;
  h.Seconds(1);
  const Light* l = glow->sharedLight;
  // The glow follows the light's actual intensity, so it fades along with the lamp and does not
  // jump when the switch is thrown.
  const Color expected = l->color * (l->intensity * glow->multiplier);
  EXPECT_TRUE(glow->material->emission);
  EXPECT_NEAR(glow->material->emissionColor.r, expected.r, 1e-4f);
  EXPECT_NEAR(glow->material->emissionColor.g, expected.g, 1e-4f);
  // Written only when it changes.
  const uint64_t v = glow->material->version;
  h.Frames(3);
  EXPECT_EQ(glow->material->version, v);
}

TEST_F(Lamps, AGlassWhoseLampIsOffGoesDark) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  bus->lowBeamHeadLightsOn = true;
  h.Seconds(1);
  auto* glow = bus->transform()->FindDeep("HeadLight_L")->gameObject()->GetComponent<TROVA_GVM_LightEmission>();
  // Makes sure the glass is glowing first; otherwise the black expected below would prove nothing.
  ASSERT_GT(glow->material->emissionColor.r, 0.5f);
  glow->sharedLight->SetEnabled(false);
  // One frame is enough: a light that is switched off counts as dark at once, without a fade.
  h.Frame();
  EXPECT_EQ(glow->material->emissionColor, Color::black());
}

TEST_F(Lamps, AGroundShadowPointsStraightDownWhateverTheBusLeansTo) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  // A blob shadow under the bus: a projector looking down, kept so by its component.
  GameObject* g = GameObject::Create("Ground Shadow", bus->transform());
  g->transform()->SetLocalPosition({0, 1, 0});
  g->AddComponent<Projector>()->orthographic = true;
  auto* shadow = g->AddComponent<TROVA_GVM_ShadowRotConst>();
  // Kinematic, so that gravity and the springs do not undo the lean set on the next line.
  bus->rigid()->isKinematic = true;
  bus->transform()->SetRotation(Quaternion::Euler(8, 35, -12));
  h.Frames(2);
  EXPECT_EQ(shadow->root.get(), bus->transform());  // the parent, when not set
  // Only the heading is taken from the bus. The pitch of 8 and the roll of -12 must not show: 90
  // about x points the projector straight down, and the roll stays 0.
  const Quaternion want = Quaternion::Euler(90, bus->transform()->eulerAngles().y, 0);
  EXPECT_LT(Quaternion::Angle(shadow->transform()->rotation(), want), 0.01f);
  EXPECT_NEAR(Vector3::Dot(shadow->transform()->forward(), Vector3::down()), 1, 1e-4f);
}

// ---- exhaust ----

namespace {
class Exhaust : public Lamps {
 protected:
  // The bus with its drivetrain stopped, so a test can set the state the exhaust reads.
  TROVA_GVM_CarControllerV3* Held() {
    TROVA_GVM_CarControllerV3* bus = Bus();
    // A disabled controller no longer updates its speed, revs and pedals, so the values a test
    // writes stay until the exhaust reads them.
    bus->SetEnabled(false);
    // With fuel at 0.25 or less _gasInput() returns 0 whatever the pedal, so it is filled for
    // gasInput to count.
    bus->fuelInput = 1;
    bus->minGasInput = 0;
    bus->engineRunning = true;
    // The exhaust pointer is null until Held() has run, so each test calls that first.
    exhaust = bus->GetComponentInChildren<TROVA_GVM_Exhaust>();
    return bus;
  }
  TROVA_GVM_Exhaust* exhaust = nullptr;
};
}  // namespace

TEST_F(Exhaust, SmokesBelowFiftyThickerOnTheThrottle) {
  TROVA_GVM_CarControllerV3* bus = Held();
  ASSERT_TRUE(exhaust && exhaust->smoke);
  // The rows bracket the limits: a throttle of 0.3 still gives the thin smoke and 0.8 the thick,
  // and a speed of exactly 50 already stops it.
  struct Case {
    const char* what;
    bool running;
    float speed, gas;
    bool smokes;
    float rate, size;
  } cases[] = {
      {"idling", true, 0, 0, true, exhaust->minEmission, exhaust->minSize},
      {"pulling away", true, 10, 0.8f, true, exhaust->maxEmission, exhaust->maxSize},
      {"a touch of throttle", true, 10, 0.3f, true, exhaust->minEmission, exhaust->minSize},
      {"at 50 km/h", true, 50, 1, false, 0, 0},
      {"engine off", false, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    bus->engineRunning = c.running;
    bus->speed = c.speed;
    bus->gasInput = c.gas;
    h.Frame();
    const ParticleSystem& p = *exhaust->smoke;
    EXPECT_EQ(p.emission.enabled, c.smokes) << c.what;
    // The rate and size in a row without smoke are fillers and are not compared.
    if (!c.smokes) continue;
    EXPECT_EQ(p.emission.rateOverTime, c.rate) << c.what;
    EXPECT_EQ(p.startSize.min, c.size) << c.what;
  }
}

TEST_F(Exhaust, FlamesOnBoostInPreviewAndBrieflyOnALiftOffHighInTheRevs) {
  TROVA_GVM_CarControllerV3* bus = Held();
  ASSERT_TRUE(exhaust->flame);
  ASSERT_TRUE(exhaust->flameLight);
  ASSERT_TRUE(exhaust->flameSound);
  auto burning = [&] { return exhaust->flame->emission.enabled; };
  bus->speed = 80;
  // Below the backfire band, so nothing in this state should light the flame.
  bus->engineRPM = 3000;
  h.Frame();
  EXPECT_FALSE(burning());
  EXPECT_EQ(exhaust->flameLight->intensity, 0);

  // Nitrous: blue flames, and the flame's light takes their colour.
  bus->useNOS = true;
  bus->gasInput = 1;
  bus->boostInput = 2.5f;
  h.Frame();
  EXPECT_TRUE(burning());
  EXPECT_EQ(exhaust->flame->startColor, exhaust->boostFlameColor);
  EXPECT_EQ(exhaust->flameLight->color, exhaust->boostFlameColor);
  EXPECT_GT(exhaust->flameLight->intensity, 0);
  // NOS stays fitted for the rest of the test; with boostInput back at 1 it no longer makes a
  // flame.
  bus->boostInput = 1;
  h.Frame();
  EXPECT_FALSE(burning());

  // The customizer's preview.
  exhaust->previewFlames = true;
  h.Frame();
  EXPECT_TRUE(burning());
  // Without boost the flame has its ordinary colour, so the blue of the step before must not
  // linger.
  EXPECT_EQ(exhaust->flame->startColor, exhaust->flameColor);
  exhaust->previewFlames = false;

  // A backfire: off the throttle between 5000 and 5500 rpm with the option fitted, for half a
  // second; flooring it again arms the next one.
  bus->useExhaustFlame = true;
  bus->engineRPM = 5200;
  // The second pass shows that flooring the throttle arms the backfire again; one pass could not
  // tell that from a flame that burns only once.
  for (int lift = 0; lift < 2; ++lift) {
    bus->gasInput = 1;
    h.Frame();
    // The throttle sets the flame's clock back to 0, which is what allows the next half second.
    EXPECT_EQ(exhaust->flameTime, 0);
    bus->gasInput = 0;
    float burnt = 0;
    // Sixty frames are 1.2 seconds, more than twice the burn, so a flame that failed to go out
    // would show up in the sum.
    for (int f = 0; f < 60; ++f) {
      h.Frame();
      if (burning()) burnt += Time::deltaTime();
    }
    EXPECT_NEAR(burnt, 0.5f, 0.03f) << "lift " << lift;
    EXPECT_FALSE(burning());
  }
  bus->engineRPM = 5600;  // above the band: none
  // The throttle is floored first to arm the backfire, so that only the revs can be what keeps the
  // flame out.
  bus->gasInput = 1;
  h.Frame();
  bus->gasInput = 0;
  h.Frame();
  EXPECT_FALSE(burning());
  // Engine off: out, smoke too.
  exhaust->previewFlames = true;
  // The preview flag is on at this point, so this shows that a stopped engine overrules it.
  bus->engineRunning = false;
  h.Frame();
  EXPECT_FALSE(burning());
  EXPECT_FALSE(exhaust->smoke->emission.enabled);
}

TEST_F(Exhaust, WithoutFlameClipsTheFlamesBurnSilentlyAndSaySoOnce) {
  auto settings = vtest::UseControlScheme(TROVA_GVM_Settings::ControllerType::Keyboard);
  // The clips are removed and the log capture started before any bus is made, so a message written
  // during set-up is seen as well.
  settings->exhaustFlameClips.clear();
  LogCapture log;
  TROVA_GVM_CarControllerV3* bus = Held();
  // The second bus has the same lack of clips; a count of 1 shows that the message is not repeated
  // for each exhaust.
  Ground(1);  // a second bus
  h.Frames(2);
  EXPECT_EQ(log.Count("Vehicle settings have no exhaustFlameClips: exhaust flames burn silently"), 1);
  (void)bus;
}

TEST(ExhaustFitting, WithoutTheFlameTemplateAnExhaustSmokesAndSaysSoOnce) {
  lrtest::Harness h;
  LogCapture log;
  TROVA_GVM_Exhaust* pipes[2] = {};
  h.Load([&](Scene&) {
    // Two vans, because a message that appears once for two exhausts is what shows it is not
    // written for each.
    for (auto*& pipe : pipes) {
      GameObject* root = GameObject::Create("Van");
      GameObject::Create("Exhaust", root->transform());
      content::FitExhaust(*root);
      pipe = root->GetComponentInChildren<TROVA_GVM_Exhaust>();
    }
  });
  h.Frames(2);
  EXPECT_EQ(log.Count("Template 'Vehicles/ExhaustFlame' is not registered: exhausts show no flames"), 1);
  for (auto* pipe : pipes) {
    ASSERT_TRUE(pipe);
    EXPECT_FALSE(pipe->flame);
    // Smoke does not depend on the flame template, so a missing one costs the exhaust its flames
    // and nothing more.
    EXPECT_TRUE(pipe->smoke);
  }
}

// ---- siren ----

TEST(PoliceSiren, RedAndBlueTakeTurnsSecondBySecondAndFadeWhenSwitchedOff) {
  lrtest::Harness h(1.0 / 60.0);
  TROVA_GVM_PoliceSiren* siren = nullptr;
  Light *red = nullptr, *blue = nullptr;
  h.Load([&](Scene&) {
    GameObject* g = GameObject::Create("Siren");
    siren = g->AddComponent<TROVA_GVM_PoliceSiren>();
    red = GameObject::Create("Red", g->transform())->AddComponent<Light>();
    blue = GameObject::Create("Blue", g->transform())->AddComponent<Light>();
    red->intensity = blue->intensity = 0;
    siren->redLights.emplace_back(red);
    siren->blueLights.emplace_back(blue);
  });
  siren->SetSiren(true);
  // The extra millisecond carries the clock just past 2, so rounding cannot leave it in the odd
  // second before.
  h.Seconds(2 - Time::time() + 1e-3);  // from the start of an even second
  int redBright[2] = {}, blueBright[2] = {};
  // 240 frames at 60 a second cover two even and two odd seconds.
  for (int f = 0; f < 240; ++f) {  // four seconds, sampled every frame
    h.Frame();
    const int odd = static_cast<int>(Time::time()) % 2;
    // This counts bright frames, not flashes. Red has 7 flashes of about 3 frames in each of two
    // seconds, some 42 frames, so the limit of 20 leaves room for the fades.
    redBright[odd] += red->intensity > 0.5f;
    blueBright[odd] += blue->intensity > 0.5f;
  }
  EXPECT_GT(redBright[0], 20);
  EXPECT_LE(redBright[1], 4);  // only the last flash's fade as the second turns
  EXPECT_GT(blueBright[1], 20);
  EXPECT_LE(blueBright[0], 4);
  siren->SetSiren(TROVA_GVM_PoliceSiren::SirenMode::Off);
  // Six frames are a tenth of a second, which has to be enough for either lamp to fade out from
  // full.
  h.Frames(6);
  EXPECT_LT(red->intensity, 1e-3f);
  EXPECT_LT(blue->intensity, 1e-3f);
}

TEST_F(Lamps, ASirenFittedToABusFlashesAtItsHeadAndTailLamps) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  ASSERT_TRUE(content::FitSiren(*bus));
  Transform* front = bus->chassis->transform()->Find("Front Siren Lights");
  Transform* rear = bus->chassis->transform()->Find("Rear Siren Lights");
  ASSERT_TRUE(front && rear);
  const auto sirens = bus->GetComponentsInChildren<TROVA_GVM_PoliceSiren>();
  ASSERT_EQ(sirens.size(), 2u);
  const Vector3 head = Of(*bus, LT::HeadLight).front()->transform()->position();
  for (const auto& siren : sirens) {
    for (const auto& list : {siren->redLights, siren->blueLights}) {
      ASSERT_EQ(list.size(), 1u);
      const Vector3 at = bus->transform()->InverseTransformPoint(list[0]->transform()->position());
      // The red and the blue lamp each sit 0.25 to one side of the bus's centre line.
      EXPECT_NEAR(std::fabs(at.x), 0.25f, 1e-3f);
    }
  }
  // The first siren found is taken as the front one and compared with a head lamp in height and
  // length only, since its lamps sit near the middle and not at the sides.
  const Vector3 lens = bus->transform()->InverseTransformPoint(sirens[0]->redLights[0]->transform()->position());
  const Vector3 lamp = bus->transform()->InverseTransformPoint(head);
  EXPECT_NEAR(lens.y, lamp.y, 1e-3f);
  EXPECT_NEAR(lens.z, lamp.z, 1e-3f);
  float brightest = 0;
  // Two seconds hold a full second's worth of red's turn whenever the loop starts. Nothing
  // switches the siren on: one that has just been fitted already flashes.
  for (int f = 0; f < 100; ++f) {
    h.Frame();
    brightest = std::max(brightest, sirens[0]->redLights[0]->intensity);
  }
  EXPECT_GT(brightest, 0.9f);
}

TEST_F(Lamps, ABusWithoutLampsGetsNoSiren) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  for (auto* l : bus->GetComponentsInChildren<TROVA_GVM_Light>()) {
    // Destroyed at once and not at the end of a frame, because no frame runs before FitSiren looks
    // for the lamps.
    if (l->lightType == LT::BrakeLight) DestroyImmediate(l);
  }
  LogCapture log;
  // The head lamps are still there, so lacking one of the two kinds is enough to refuse.
  EXPECT_FALSE(content::FitSiren(*bus));
  EXPECT_TRUE(log.Contains("Vehicle is missing headlights or brakelights!"));
  // The front siren could have been placed by the head lamps, so this checks that a refusal leaves
  // nothing half fitted.
  EXPECT_FALSE(bus->chassis->transform()->Find("Front Siren Lights"));
}
