// The options in the menu and the pause menu: steering type, picture quality and the image-effect
// switches with what they do to the scene; and the small look components of the highway scenes
// (head-light pools, flares, reflections, shadow, screen marker) on little rigs.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/post_effects.h"
#include "engine/render/quality.h"
#include "engine/ui/build.h"
#include "highway/gameplay_handler.h"
#include "highway/options/image_effects.h"
#include "highway/options/scene_look.h"
#include "highway/options/settings_buttons.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"
#include "vehicle/settings/gvm_settings.h"

using namespace engine;

namespace {

// The face colours of a chosen option and of an effect that is on. The tests compare them exactly,
// so a change to the menu's palette must be repeated here.
constexpr Color kChosen{0.97f, 0.576f, 0.12f, 1};
constexpr Color kSwitchedOn{0.667f, 1, 0, 1};

// Relies on Find passing over inactive objects. A hidden object and a misspelt name give the same
// answer, so an EXPECT_FALSE on a wrong name still passes; pair it with a check that the same name
// is found at another moment. It searches by name alone, so it serves for scene lights as well.
bool IsShownInOptions(const char* name) { return GameObject::Find(name) != nullptr; }
// Gives the clear colour when the object, its button or the image is missing. An EXPECT_EQ with
// one of the colours above then fails as it should, but an EXPECT_NE passes without the button
// being there.
Color FaceOf(const char* name) {
  GameObject* g = GameObject::Find(name);
  auto* b = g ? g->GetComponent<ui::Button>() : nullptr;
  return b && b->image() ? b->image()->color : Color::clear();
}

class Options : public ::testing::Test {
 protected:
  void SetUp() override { content::RegisterScenes(); }
  void OpenMenuOptions(const char* tab) {
    // Stored before the load, so the menu comes up with the privacy question already answered.
    PlayerPrefs::SetInt(PrefKeys::Privacy, 1);
    h.engine.LoadNow(*SceneManager::Find(1));
    h.Frames(2);
    // The calendar is there just when a prize is due, so it is looked up and pressed directly: the
    // fixture's own Press would fail the test when it is missing.
    if (GameObject* c = GameObject::Find("CloseRewardsButton")) Input::Press(*c);
    Press("OptionsButton");
    Press(tab);
  }
  // An ASSERT in a helper leaves the helper, not the test, so the steps after a failed press still
  // run and may fail in turn; the first failure is the one to read. The frame at the end lets the
  // scene react before the caller checks it.
  void Press(const char* name) {
    GameObject* g = GameObject::Find(name);
    ASSERT_TRUE(g) << name;
    ASSERT_TRUE(Input::Press(*g)) << name;
    h.Frame();
  }
  lrtest::Harness h{1.0 / 60.0};
};

}  // namespace

TEST_F(Options, SteeringStartsOnTheTouchButtonsAndTheChoiceReachesTheVehicle) {
  OpenMenuOptions("CONTROLSTab");
  // The fallback of -1 tells a stored 0 from a key that was never written: opening the menu has to
  // store the default, not merely behave as if it were set.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::ControllerType, -1), 0);
  EXPECT_EQ(FaceOf("SteerTOUCH"), kChosen);
  EXPECT_NE(FaceOf("SteerTILT"), kChosen);
  EXPECT_TRUE(IsShownInOptions("SteeringHintButtons"));
  EXPECT_FALSE(IsShownInOptions("SteeringHintTilt"));
  Press("SteerTILT");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::ControllerType), 1);
  EXPECT_EQ(FaceOf("SteerTILT"), kChosen);
  EXPECT_NE(FaceOf("SteerTOUCH"), kChosen);
  EXPECT_TRUE(IsShownInOptions("SteeringHintTilt"));
  EXPECT_FALSE(IsShownInOptions("SteeringHintButtons"));
  // The garage's bus re-read it: the shipped settings choose mobile control, now by tilt.
  EXPECT_EQ(TROVA_GVM_Settings::Instance()->mobileController, TROVA_GVM_Settings::MobileController::Gyro);
  // Going back as well shows that the setting follows each press, rather than changing once.
  Press("SteerTOUCH");
  EXPECT_EQ(TROVA_GVM_Settings::Instance()->mobileController, TROVA_GVM_Settings::MobileController::TouchScreen);
}

TEST_F(Options, TheQualityButtonsSetTheEnginesLevelsAndKeepTheChoice) {
  OpenMenuOptions("QUALITYTab");
  EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
  EXPECT_EQ(FaceOf("QualityHIGH"), kChosen);
  EXPECT_TRUE(IsShownInOptions("QualityHintHigh"));
  struct Case {
    const char* button;
    int level;
    const char* hint;
  };
  // The menu opens on HIGH, so starting with LOW makes every press a real change, and the last one
  // has to bring HIGH back.
  for (const Case c : {Case{"QualityLOW", 1, "QualityHintLow"}, Case{"QualityMEDIUM", 2, "QualityHintMedium"},
                       Case{"QualityHIGH", 3, "QualityHintHigh"}}) {
    Press(c.button);
    h.Frame();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level) << c.button;
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::QualityLevel), c.level);
    EXPECT_EQ(FaceOf(c.button), kChosen);
    // Compared as strings, since equal literals need not share an address. One hint must show and
    // the other two must be hidden, so a hint left over from the previous press is caught.
    for (const char* hint : {"QualityHintLow", "QualityHintMedium", "QualityHintHigh"})
      EXPECT_EQ(IsShownInOptions(hint), std::string(hint) == c.hint) << hint;
  }
  // The levels differ where the eye sees it: resolution, shadows, flares, the glow.
  const QualityLevel& low = QualitySettings::level(1);
  const QualityLevel& high = QualitySettings::level(3);
  EXPECT_LT(low.resolutionScale, high.resolutionScale);
  EXPECT_FALSE(low.softShadows);
  EXPECT_FALSE(low.bloom);
  EXPECT_TRUE(high.softShadows && high.bloom && high.lensFlares);
}

TEST_F(Options, ImageEffectSwitchesStartFromThePropertiesAndWorkTheSunAndTheGlow) {
  OpenMenuOptions("QUALITYTab");
  // A fresh install takes the highway properties' defaults and keeps them.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Bloom, -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::HQLights, -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::AO, -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::MotionBlur, -1), 0);
  EXPECT_EQ(FaceOf("EffectBloom"), kSwitchedOn);
  EXPECT_TRUE(PostEffects::Get().bloom);
  EXPECT_TRUE(IsShownInOptions("Key Light"));
  // The press takes the stored 1 to 0 and the light's object disappears from the search; the
  // second press below must bring it back.
  Press("EffectHQLights");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::HQLights), 0);
  EXPECT_FALSE(IsShownInOptions("Key Light")) << "the real-time sun is off";
  EXPECT_NE(FaceOf("EffectHQLights"), kSwitchedOn);
  Press("EffectHQLights");
  EXPECT_TRUE(IsShownInOptions("Key Light"));
  Press("EffectBloom");
  EXPECT_FALSE(PostEffects::Get().bloom);
  Press("EffectMotionBlur");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::MotionBlur), 1);
  // A stored 2 is left as it is by its button.
  PlayerPrefs::SetInt(PrefKeys::AO, 2);
  // A button that took 2 for on or off would leave 0 or 1 behind after these two presses.
  Press("EffectAO");
  Press("EffectAO");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::AO), 2);
  // The choices hold on the highway: its sun stays off.
  PlayerPrefs::SetInt(PrefKeys::HQLights, 0);
  // Bloom is still off from its press in the menu, while HQLights was switched back on there and
  // so is set to 0 by hand above. Both must survive the change of scene.
  h.engine.LoadNow(*SceneManager::Find(2));
  h.Frames(2);
  EXPECT_FALSE(IsShownInOptions("Sun"));
  EXPECT_FALSE(PostEffects::Get().bloom);
}

TEST_F(Options, ThePauseMenusOptionsHideItsButtonsUntilClosed) {
  h.engine.LoadNow(*SceneManager::Find(2));
  // At 1/60 s a frame this is about 270 frames of the run before the pause button is looked up.
  h.Seconds(4.5);
  Press("PauseButton");
  ASSERT_TRUE(IsShownInOptions("PausedButtons"));
  Press("OptionsButton");
  EXPECT_TRUE(IsShownInOptions("OptionsMenuPP")) << "the properties choose the options with image effects";
  EXPECT_FALSE(IsShownInOptions("OptionsMenu"));
  EXPECT_FALSE(IsShownInOptions("PausedButtons"));
  // Game time stands still here, yet the presses that follow must still work: closing the options
  // returns to the paused buttons without restarting the clock, and Resume alone sets it back to
  // 1.
  EXPECT_EQ(Time::timeScale(), 0);
  Press("OptionsMenuPPClose");
  EXPECT_FALSE(IsShownInOptions("OptionsMenuPP"));
  EXPECT_TRUE(IsShownInOptions("PausedButtons"));
  Press("ResumeButton");
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(Options, ThePauseMenusWayBackBanksTheTrafficCoinsOnce) {
  PlayerPrefs::SetInt(PrefKeys::Currency, 1000);
  PlayerPrefs::SetInt(PrefKeys::Money, 150);  // coins from traffic hits, stored by the run
  // The first visit makes 1000 + 150 = 1150 and sets Money to 0, so the second has nothing to add.
  // Were Money left as it was, the second visit would end at 1300.
  for (int visit = 0; visit < 2; ++visit) {
    h.engine.LoadNow(*SceneManager::Find(2));
    h.Seconds(4.5);
    Press("PauseButton");
    Press("Main MenuButton");
    // Press has already run one frame; these two give the scene change time to finish before the
    // active scene is read.
    h.Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1) << "visit " << visit;
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 1150) << "paid on the first visit only, visit " << visit;
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Money), 0);
  }
}

// ---- the look components ----

TEST(SceneLook, AHeadLightsPoolFollowsItsLampAndTheTimeOfDay) {
  lrtest::Harness h;
  TROVA_ZR_HeadlightProjector* pool = nullptr;
  Light* lamp = nullptr;
  TROVA_ZR_GamePlayHandler* run = nullptr;
  h.Load([&](Scene&) {
    GameObject* l = GameObject::Create("HeadLight");
    lamp = l->AddComponent<Light>();
    lamp->type = LightType::Spot;
    lamp->color = Color(1, 0.9f, 0.8f, 1);
    lamp->intensity = 2;
    lamp->range = 125;  // halfway from 50 to 200
    GameObject* p = GameObject::Create("Pool", l->transform());
    auto* projector = p->AddComponent<Projector>();
    // No copy of the pointer is kept in the test, so a use count of 1 further down means the
    // projector is the material's sole owner.
    projector->material = std::make_shared<Material>();
    pool = p->AddComponent<TROVA_ZR_HeadlightProjector>();
  });
  h.Frame();
  Projector* projector = pool->projector;
  ASSERT_TRUE(projector);
  // Nobody assigned the lamp: the component found it on the parent object.
  EXPECT_EQ(pool->headlight.get(), lamp);
  // No run controller: lit as at night.
  EXPECT_NEAR(projector->material->color.r, 1 * 2 * 0.25f, 1e-5f);
  // Colour times intensity times 0.25: 0.9 * 2 * 0.25 = 0.45 for green, and 0.5 for red above.
  EXPECT_NEAR(projector->material->color.g, 0.9f * 2 * 0.25f, 1e-5f);
  EXPECT_NEAR(projector->farClipPlane, 25, 1e-4f);
  EXPECT_NEAR(projector->fieldOfView, 35, 1e-4f);
  // Its own material: the lamp's colour never reaches another pool.
  EXPECT_EQ(projector->material.use_count(), 1);
  // The projector goes dark with its lamp, while the component has to keep updating, or it could
  // not notice the lamp coming back on below.
  lamp->SetEnabled(false);
  h.Frame();
  EXPECT_FALSE(projector->enabled());
  lamp->SetEnabled(true);
  lamp->range = 250;  // past the top: the far end and the narrowest cone
  h.Frame();
  EXPECT_TRUE(projector->enabled());
  // Range 250 lies past 200, so the values stop at 40 m and 30 degrees. Carried on along the line
  // through the halfway values (25 m, 35 degrees), they would reach 50 m and about 26.7 degrees.
  EXPECT_NEAR(projector->farClipPlane, 40, 1e-4f);
  EXPECT_NEAR(projector->fieldOfView, 30, 1e-4f);
  (void)run;
}

TEST(SceneLook, FlaresShadowsReflectionsAndMarkersFollowWhatTheyHangOn) {
  lrtest::Harness h;
  TROVA_ZR_LensFlare* flare = nullptr;
  TROVA_ZR_ShadowRotConst* shadow = nullptr;
  TROVA_ZR_ReflectiveShaderSwitcher* shine = nullptr;
  TROVA_ZR_Viewport* marker = nullptr;
  Light* lamp = nullptr;
  GameObject* car = nullptr;
  auto glass = std::make_shared<Material>();
  auto cube = std::make_shared<Texture>();
  h.Load([&](Scene& s) {
    // Set before the first frame, so the switcher can hand this cube to its materials; the test
    // looks for the same pointer under "_Cube".
    s.System<RenderSettings>().customReflection = cube;
    GameObject* l = GameObject::Create("Lamp");
    lamp = l->AddComponent<Light>();
    lamp->color = Color(1, 0.5f, 0.2f, 1);
    lamp->intensity = 3;
    GameObject* f = GameObject::Create("Flare", l->transform());
    f->AddComponent<LensFlare>();
    flare = f->AddComponent<TROVA_ZR_LensFlare>();
    car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 0, 10});
    GameObject* sh = GameObject::Create("Shadow", car->transform());
    shadow = sh->AddComponent<TROVA_ZR_ShadowRotConst>();
    shine = GameObject::Create("Shine")->AddComponent<TROVA_ZR_ReflectiveShaderSwitcher>();
    shine->reflectiveMaterials = {glass};
    shine->reflectionIntensity = 0.5f;
    GameObject* cam = GameObject::Create("Main Camera");
    // The tag by which Camera::main() finds the camera, which the marker checks below depend on.
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    ui::Canvas* canvas = ui::CreateCanvas("Markers");
    marker = ui::CreateImage("Marker", canvas->transform(), ui::Placement::Anchored({0, 0}, {0, 0}, {20, 20}))
                 ->gameObject()
                 ->AddComponent<TROVA_ZR_Viewport>();
    marker->target = car->transform();
  });
  h.Frame();
  EXPECT_EQ(flare->flare->color, lamp->color);
  // Brightness is the lamp's intensity over 15, here 3 / 15 = 0.2.
  EXPECT_FLOAT_EQ(flare->flare->brightness, 3.0f / 15);
  EXPECT_EQ(glass->GetTexture("_Cube"), cube);
  // The intensity of 0.5 fills all four channels, alpha included.
  EXPECT_EQ(glass->GetColor("_ReflectColor"), Color(0.5f, 0.5f, 0.5f, 0.5f));
  // A turning car: the shadow keeps pointing straight down, turned with the car's yaw only.
  car->transform()->SetRotation(Quaternion::Euler(10, 70, 25));
  h.Frame();
  const Vector3 down = shadow->transform()->forward();
  EXPECT_NEAR(down.y, -1, 1e-4f);
  // Looking straight down, yaw and roll turn about the same axis, so the angle read back is less
  // exact than the direction; hence the wider tolerance. The car's pitch of 10 and roll of 25 must
  // not show in it.
  EXPECT_NEAR(shadow->transform()->eulerAngles().y, car->transform()->eulerAngles().y, 0.05f);
  // The marker sits at the screen point 1 m to the car's right (left with leftSide).
  const Vector3 right = Camera::main()->WorldToScreenPoint(car->transform()->position() + Vector3{1, 0, 0});
  // The marker's position is in screen pixels, so it compares directly with the projected point.
  // That point is offset along world x and is not turned by the car's yaw of 70 degrees.
  EXPECT_NEAR(marker->transform()->position().x, right.x, 0.01f);
  EXPECT_NEAR(marker->transform()->position().y, right.y, 0.01f);
  marker->leftSide = true;
  h.Frame();
  const Vector3 left = Camera::main()->WorldToScreenPoint(car->transform()->position() + Vector3{-1, 0, 0});
  EXPECT_NEAR(marker->transform()->position().x, left.x, 0.01f);
}
