// The on-screen driving controls and the instruments, headless: pedal pressure, nitrous, the
// three steering layouts, the wheel, fingers and the mouse at once, dashboard switches pressed
// on screen, by script and by key, the shifter, needles and the highway head-up display.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/ui/dashboard.h"
#include "engine/core/format.h"
#include "engine/input/input_script.h"
#include "engine/render/light.h"
#include "engine/render/screen.h"
#include "engine/ui/build.h"
#include "engine/ui/event_system.h"
#include "highway/player_handler.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/ui/dashboard_button.h"
#include "vehicle/ui/dashboard_colors.h"
#include "vehicle/ui/dashboard_display.h"
#include "vehicle/ui/dashboard_inputs.h"
#include "vehicle/ui/dashboard_objects.h"
#include "vehicle/ui/info_label.h"
#include "vehicle/ui/mobile_buttons.h"
#include "vehicle/ui/slider_text_reader.h"
#include "vehicle/ui/speedometers.h"
#include "vehicle/ui/steering_wheel_controller.h"
#include "vehicle/ui/controls_visibility.h"
#include "vehicle/ui/ui_controller.h"

using namespace engine;
using Car = TROVA_GVM_CarControllerV3;
using MobileController = TROVA_GVM_Settings::MobileController;

namespace {

// A degree angle as -180 .. 180.
float Signed(float deg) { return Mathf::DeltaAngle(0, deg); }

// The test bus on flat ground with the game's dashboard, under mobile control.
class DrivingControls : public vtest::VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    Screen::SetSize(1280, 720);
    settings = vtest::UseControlScheme(TROVA_GVM_Settings::ControllerType::Mobile);
  }
  void Load(MobileController layout = MobileController::TouchScreen, bool nitrous = true) {
    settings->mobileController = layout;
    h.Load([&](Scene& s) {
      vtest::MakeGround();
      bus = vtest::MakeBus({});
      bus->useNOS = nitrous;
      dash = content::BuildDashboard(s);
    });
    TROVA_GVM_SceneManager::Instance()->SetPlayer(bus);
    h.Frames(2);  // the panel lays out on the first; a control it showed wakes for the second
  }
  TROVA_GVM_MobileButtons& panel() { return *dash.controls; }
  TROVA_GVM_UISteeringWheelController& wheel() { return *panel().steeringWheel; }
  static Vector2 Centre(const char* name) {
    GameObject* g = GameObject::Find(name);
    EXPECT_TRUE(g) << name;
    return g ? g->GetComponent<ui::RectTransform>()->screenRect().center() : Vector2{};
  }
  Vector2 WheelCentre() { return wheel().steeringWheelRect->screenPosition(); }
  // A point on a circle round the wheel's centre, `deg` clockwise from the top.
  Vector2 OnWheel(float deg, float radius = 100) {
    const float a = deg * Mathf::Deg2Rad;
    return WheelCentre() + Vector2{std::sin(a) * radius, std::cos(a) * radius};
  }
  // Drags finger `id` round the wheel from `from` to `to` degrees in 15-degree steps, one a frame.
  void DragRound(int id, float from, float to) {
    const float step = to > from ? 15.0f : -15.0f;
    for (float d = from + step; step > 0 ? d <= to + 0.01f : d >= to - 0.01f; d += step) {
      h.input().TouchMove(id, OnWheel(d));
      h.Frame();
    }
  }
  std::shared_ptr<TROVA_GVM_Settings> settings;
  Car* bus = nullptr;
  content::Dashboard dash;
};

// A headlight switch as a scene would add one to the dashboard (the game's own has none: its high
// beam is the horn), pressed by name, by its H key or by a tap.
GVM_UIDashboardButton* AddHeadlightSwitch() {
  ui::Button* b = ui::CreateButton("HeadlightsButton", GameObject::Find("GVM Dashboard")->transform(),
                                   ui::Placement::Anchored({0.5f, 0.5f}, {0, 0}, {80, 80}), "");
  auto* s = b->gameObject()->AddComponent<GVM_UIDashboardButton>();
  s->_buttonType = GVM_UIDashboardButton::ButtonType::Headlights;
  s->hotkey = KeyCode::H;
  b->onClick.AddMessage(s, "OnClicked");
  return s;
}

}  // namespace

// ---- pedals and buttons ----

TEST_F(DrivingControls, PedalsBuildPressureWhileHeldAndLoseItWhenLetGo) {
  enum class By { Finger, Mouse, Key, Trigger, ScriptAxis };
  struct Row {
    By by;
    int heldFrames, releasedFrames;  // 0.02 s each
    float want;
  } rows[] = {
      {By::Finger, 10, 0, 0.6f},   // 0.2 s at 3 a second
      {By::Finger, 10, 5, 0.1f},   // then 0.1 s at 5 a second
      {By::Finger, 10, 6, 0.0f},   // and not below empty
      {By::Finger, 40, 0, 1.0f},   // nor above full
      {By::Mouse, 10, 0, 0.6f},
      {By::Key, 10, 0, 0.6f},      // W holds it as a finger would
      {By::Key, 10, 5, 0.1f},
      {By::Trigger, 1, 0, 0.5f},   // half a trigger is half a pedal at once
      {By::Trigger, 10, 1, 0.0f},  // and let go, nothing at once
      {By::ScriptAxis, 1, 0, 1.0f},  // a script's {"axis": "Vertical", "value": 1}, or the stick pushed up
  };
  for (const Row& r : rows) {
    Load();
    TROVA_GVM_UIController& gas = *panel().gasButton;
    const Vector2 at = Centre("GasPedal");
    auto hold = [&](bool down) {
      switch (r.by) {
        case By::Finger:
          if (down) h.input().TouchDown(0, at);
          else h.input().TouchUp(0);
          break;
        case By::Mouse:
          h.input().SetMouse(at);
          h.input().SetKey(KeyCode::Mouse0, down);
          break;
        case By::Key: h.input().SetKey(KeyCode::W, down); break;
        case By::Trigger:
          if (down) h.input().SetAxis("RT", 0.5f);
          else h.input().ClearAxis("RT");
          break;
        case By::ScriptAxis:
          if (down) h.input().SetAxis("Vertical", 1);
          else h.input().ClearAxis("Vertical");
          break;
      }
    };
    hold(true);
    h.Frames(r.heldFrames);
    if (r.releasedFrames > 0) {
      hold(false);
      h.Frames(r.releasedFrames);
    }
    EXPECT_NEAR(gas.input, r.want, 1e-4f) << "row " << (&r - rows);
    hold(false);
  }
}

TEST_F(DrivingControls, TheControlsStepAsideWhileTheKeyboardOrAControllerDrivesAndComeBackAtATouch) {
  enum class By { Key, Trigger, SwitchKey };
  for (By by : {By::Key, By::Trigger, By::SwitchKey}) {
    SCOPED_TRACE(static_cast<int>(by));
    Load();
    auto* look = GameObject::Find("GVM Controls")->GetComponent<OnScreenControlsVisibility>();
    ASSERT_TRUE(look);
    ASSERT_GE(look->groups.size(), 2u) << "the controls' canvas and the dashboard switches";
    auto alpha = [&] { return look->groups.front()->alpha; };
    h.Frames(10);
    EXPECT_EQ(alpha(), 1) << "nothing drives yet";
    if (by == By::Key) h.input().SetKey(KeyCode::W, true);
    if (by == By::Trigger) h.input().SetAxis("RT", 0.6f);
    if (by == By::SwitchKey) h.input().SetKey(KeyCode::Q, true);
    h.Frames(20);  // 0.4 s: past the quarter-second fade
    EXPECT_TRUE(look->hidden());
    for (const auto& g : look->groups) EXPECT_EQ(g->alpha, 0);
    // Hidden, the hardware still drives the bus through them.
    if (by == By::Key) {
      EXPECT_NEAR(bus->gasInput, 1, 1e-4f);
    }
    h.input().SetKey(KeyCode::W, false);
    h.input().SetKey(KeyCode::Q, false);
    h.input().ClearAxis("RT");
    h.Frames(5);
    EXPECT_TRUE(look->hidden()) << "they stay out of the way until a touch";
    // A touch on the pedal brings them back and presses it as well.
    h.input().TouchDown(0, Centre("BrakePedal"));
    h.Frame();
    EXPECT_FALSE(look->hidden());
    EXPECT_EQ(alpha(), 1);
    h.Frames(3);
    EXPECT_TRUE(panel().brakeButton->pressing);
    h.input().TouchUp(0);
    h.Frame();
  }
}

TEST_F(DrivingControls, ASliderPedalFollowsItsSliderAndSpringsBack) {
  Load();
  GameObject* canvas = GameObject::Find("GVM Controls");
  ui::Slider* slider = ui::CreateSlider("SliderPedal", canvas->transform(),
                                        ui::Placement::Anchored({0.5f, 0.5f}, {0, 0}, {400, 60}));
  auto* pedal = slider->gameObject()->AddComponent<TROVA_GVM_UIController>();
  const Rect r = slider->GetComponent<ui::RectTransform>()->screenRect();
  h.input().TouchDown(3, {r.x + r.width * 0.75f, r.center().y});
  h.Frames(2);
  EXPECT_TRUE(pedal->pressing);
  EXPECT_NEAR(pedal->input, slider->value(), 1e-6f);
  EXPECT_GT(pedal->input, 0.6f);
  h.input().TouchUp(3);
  h.Frame();
  EXPECT_EQ(pedal->input, 0.0f);
  EXPECT_EQ(slider->value(), 0.0f);

  // A pedal that cannot be used reads nothing, held or not.
  slider->interactable = false;
  h.input().TouchDown(3, {r.x + r.width * 0.75f, r.center().y});
  h.Frames(2);
  EXPECT_FALSE(pedal->pressing);
  EXPECT_EQ(pedal->input, 0.0f);
  h.input().TouchUp(3);
}

TEST_F(DrivingControls, NitrousBoostsTwoAndAHalfTimesAndOpensTheThrottle) {
  struct Row {
    bool gas, nitrous, busHasNitrous;
    float wantGas, wantBoost;
  } rows[] = {
      {false, true, true, 1, 2.5f},   // nitrous alone: full boost and full throttle
      {true, false, true, 1, 1},
      {false, false, true, 0, 1},     // nothing pressed: no boost
      {false, true, false, 0, 1},     // no button on a bus without nitrous
  };
  for (const Row& r : rows) {
    Load(MobileController::TouchScreen, r.busHasNitrous);
    h.input().SetKey(KeyCode::W, r.gas);
    h.input().SetKey(KeyCode::F, r.nitrous);
    h.Frames(25);
    EXPECT_EQ(panel().NOSButton->gameObject()->activeSelf(), r.busHasNitrous);
    EXPECT_NEAR(bus->gasInput, r.wantGas, 1e-5f) << "row " << (&r - rows);
    EXPECT_NEAR(bus->boostInput, r.wantBoost, 1e-5f) << "row " << (&r - rows);
    h.input().SetKey(KeyCode::W, false);
    h.input().SetKey(KeyCode::F, false);
  }
}

// Counts how often its object was switched on.
class EnableCounter final : public Component {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

TEST_F(DrivingControls, ABusWithoutNitrousNeverShowsItsButtonEvenWithinAFrame) {
  for (MobileController layout : {MobileController::TouchScreen, MobileController::Gyro}) {
    Load(layout, false);
    auto* counter = panel().NOSButton->gameObject()->AddComponent<EnableCounter>();
    h.Frames(10);
    EXPECT_FALSE(panel().NOSButton->gameObject()->activeSelf());
    EXPECT_EQ(counter->enables, 0) << "the layout showed it and the vehicle hid it again, every frame";
  }
}

TEST_F(DrivingControls, AVehicleOutOfThePlayersHandsIsNotWrittenTo) {
  Load();
  h.input().SetKey(KeyCode::W, true);
  bus->canControl = false;
  bus->gasInput = 0.25f;
  h.Frames(10);
  EXPECT_EQ(bus->gasInput, 0.25f);
  bus->canControl = true;
  bus->externalController = true;
  h.Frames(2);
  EXPECT_EQ(bus->gasInput, 0.25f);
  bus->externalController = false;
  h.Frames(2);
  EXPECT_GT(bus->gasInput, 0.25f);
}

// An automatic driver seated in the bus (as the autopilot seats itself) drives it alone: the
// player's throttle, on the panel or read by the vehicle in the keyboard scheme, changes nothing;
// once it leaves the seat the player's controls take the bus back.
TEST_F(DrivingControls, ASeatedDriverKeepsThePlayersThrottleOffTheBusUntilItLeaves) {
  struct Pilot : Component {
    Handle<Car> car;
    void FixedUpdate() override {
      if (car && car->seat.IsDriver(*this)) car->gasInput = 0.3f;
    }
  };
  using Scheme = TROVA_GVM_Settings::ControllerType;
  for (Scheme scheme : {Scheme::Mobile, Scheme::Keyboard}) {
    const char* name = scheme == Scheme::Mobile ? "on-screen controls" : "keyboard scheme";
    settings->controllerType = scheme;
    Load();
    auto* pilot = GameObject::Create("Pilot")->AddComponent<Pilot>();
    pilot->car = bus;
    bus->seat.Take(*pilot);
    h.input().SetKey(KeyCode::W, true);  // the panel's gas key
    h.input().SetAxis("Vertical", 1);    // the keyboard scheme's throttle axis
    h.Frames(20);
    EXPECT_EQ(bus->gasInput, 0.3f) << name;
    EXPECT_TRUE(bus->seat.IsDriver(*pilot)) << name;
    if (scheme == Scheme::Mobile) {
      EXPECT_GT(panel().gasInput, 0.9f) << name << ": the panel sees the key";
    }
    bus->seat.Leave(*pilot);
    h.Frames(20);
    EXPECT_EQ(bus->gasInput, 1.0f) << name;
    EXPECT_FALSE(bus->seat.empty()) << name << ": the player's controls sit in it";
    EXPECT_FALSE(bus->seat.IsDriver(*pilot)) << name;
    h.input().SetKey(KeyCode::W, false);
    h.input().ClearAxis("Vertical");
  }
}

TEST_F(DrivingControls, KeyboardControlHidesThePanel) {
  settings->controllerType = TROVA_GVM_Settings::ControllerType::Keyboard;
  Load();
  EXPECT_FALSE(panel().enabled());
  for (const char* name : {"GasPedal", "BrakePedal", "SteerLeft", "SteerRight", "Handbrake", "Nitrous", "HeadlightFlash",
                           "GearShifter", "SteeringWheel"}) {
    GameObject* g = GameObject::Find(name);
    EXPECT_TRUE(!g || !g->activeSelf()) << name;
  }
  // The vehicle reads the keys itself.
  h.input().SetAxis("Vertical", 1);
  h.Frames(3);
  EXPECT_EQ(bus->gasInput, 1.0f);
}

// ---- steering layouts ----

TEST_F(DrivingControls, EachSteeringMethodLaysTheControlsOut) {
  Load();
  ui::RectTransform* brake = panel().brakeButton->GetComponent<ui::RectTransform>();
  const Vector2 home = brake->anchoredPosition();
  h.input().SetAcceleration({0.25f, 0, -0.97f});
  struct Step {
    int method;  // as the menu's buttons give it
    bool buttons, wheel, nitrous, wheelNitrous, brakeAtLeft;
    float steer;  // the vehicle's steering with nothing pressed
  } steps[] = {
      {1, false, false, true, false, true, 0.5f},   // tilt: 0.25 g x 2; the brake takes the left button's place
      {0, true, false, true, false, false, 0},      // touch buttons: the brake goes home
      {2, false, true, false, true, false, 0},      // the wheel, with its own nitrous button
      {7, false, true, false, true, false, 0},      // not a method: nothing changes
      {0, true, false, true, false, false, 0},
  };
  for (const Step& s : steps) {
    panel().SetMobileController(s.method);
    h.Frames(2);
    const int i = static_cast<int>(&s - steps);
    EXPECT_EQ(panel().leftButton->gameObject()->activeSelf(), s.buttons) << i;
    EXPECT_EQ(panel().rightButton->gameObject()->activeSelf(), s.buttons) << i;
    EXPECT_EQ(panel().steeringWheel->gameObject()->activeSelf(), s.wheel) << i;
    EXPECT_EQ(panel().NOSButton->gameObject()->activeSelf(), s.nitrous) << i;
    EXPECT_EQ(panel().NOSButtonSteeringWheel->gameObject()->activeInHierarchy(), s.wheelNitrous) << i;
    if (s.brakeAtLeft) {
      EXPECT_LT(Vector3::Distance(brake->transform()->position(), panel().leftButton->transform()->position()), 0.01f) << i;
    } else {
      EXPECT_LT(Vector2::Distance(brake->anchoredPosition(), home), 0.01f) << i;
    }
    EXPECT_NEAR(bus->steerInput, s.steer, 1e-5f) << i;
  }
}

TEST_F(DrivingControls, TheWheelTurnsWithTheFingerAndStopsAtItsLimits) {
  struct Row {
    const char* what;
    float from, to;  // degrees clockwise from the top, along the rim
    float wantAngle, wantInput;
  } rows[] = {
      {"a quarter turn clockwise", 0, 90, 90, 0.33f},
      {"to 135 degrees", 0, 135, 135, 0.5f},
      {"anticlockwise", 0, -90, -90, -0.33f},
      // The angle is measured from the top either way round, so the frame's step that crosses
      // the bottom (or the top) is not counted: 15 degrees here.
      {"round the bottom", 7.5f, 277.5f, 255, 0.94f},
      {"two turns: stops at the limit", 7.5f, 727.5f, 270, 1},
      {"two turns anticlockwise", -7.5f, -727.5f, -270, -1},
  };
  for (const Row& r : rows) {
    Load(MobileController::SteeringWheel);
    ASSERT_TRUE(wheel().steeringWheelRect) << "the wheel set itself up on its first frame in wheel mode";
    h.input().TouchDown(1, OnWheel(r.from));
    h.Frame();
    EXPECT_TRUE(wheel().isSteeringWheelPressed());
    DragRound(1, r.from, r.to);
    h.Frame();  // the finger rests: the panel has read the wheel (which woke after it)
    EXPECT_NEAR(wheel().steeringWheelAngle, r.wantAngle, 0.5f) << r.what;
    EXPECT_NEAR(wheel().input, r.wantInput, 1e-6f) << r.what;
    EXPECT_NEAR(bus->steerInput, r.wantInput, 1e-6f) << r.what;
    // The image turns with the wheel: clockwise is a negative angle about the screen's Z.
    EXPECT_NEAR(Mathf::DeltaAngle(wheel().steeringWheelTexture->transform()->eulerAngles().z, -r.wantAngle), 0, 0.5f) << r.what;
    h.input().TouchUp(1);
  }
}

TEST_F(DrivingControls, TheWheelIgnoresAFingerNearItsCentre) {
  Load(MobileController::SteeringWheel);
  const Vector2 c = WheelCentre();
  h.input().TouchDown(1, c + Vector2{0, 4});
  h.Frame();
  // Round the centre within the dead zone (the press is past the drag threshold after a few).
  for (float d = 0; d <= 360; d += 30) {
    const float a = d * Mathf::Deg2Rad;
    h.input().TouchMove(1, c + Vector2{std::sin(a) * 4.5f, std::cos(a) * 4.5f});
    h.Frame();
  }
  h.input().TouchMove(1, c + Vector2{0, -4});
  h.Frame();
  EXPECT_EQ(wheel().steeringWheelAngle, 0.0f);
  h.input().TouchUp(1);
}

TEST_F(DrivingControls, ALetGoWheelWindsBackTwentyDegreesAFrame) {
  for (const float start : {50.0f, -50.0f}) {
    Load(MobileController::SteeringWheel);
    wheel().steeringWheelAngle = start;
    const float s = start > 0 ? 1.0f : -1.0f;
    // The image catches up a frame late on the last step, which is smaller than the speed.
    const struct {
      float angle, image;
    } frames[] = {{30 * s, -30 * s}, {10 * s, -10 * s}, {0, -10 * s}, {0, 0}};
    for (const auto& f : frames) {
      h.Frame();
      EXPECT_NEAR(wheel().steeringWheelAngle, f.angle, 1e-4f) << start;
      EXPECT_NEAR(Signed(wheel().steeringWheelTexture->transform()->eulerAngles().z), f.image, 1e-3f) << start;
    }
    EXPECT_EQ(wheel().input, 0.0f);
  }
}

TEST(SteeringWheelInput, IsTheAngleOverTheLimitInHundredthsWithHalvesToEven) {
  const struct {
    float angle, want;
  } rows[] = {
      {135, 0.5f}, {270, 1}, {-270, -1}, {0, 0}, {90, 0.33f}, {-90, -0.33f},
      {33.75f, 0.12f},    // 0.125: the even hundredth below
      {101.25f, 0.38f},   // 0.375: the even hundredth above
      {168.75f, 0.62f},   // 0.625
      {-33.75f, -0.12f},
      {2.7f, 0.01f},
  };
  for (const auto& r : rows)
    EXPECT_FLOAT_EQ(TROVA_GVM_UISteeringWheelController::InputFor(r.angle, 270), r.want) << r.angle;
}

// ---- several pointers ----

TEST_F(DrivingControls, TwoFingersDriveTheirOwnControlsAtOnce) {
  Load(MobileController::SteeringWheel);
  h.input().TouchDown(0, Centre("GasPedal"));
  h.input().TouchDown(1, OnWheel(0));
  h.Frame();
  DragRound(1, 0, 90);
  h.Frame();
  EXPECT_TRUE(panel().gasButton->pressing);
  EXPECT_NEAR(wheel().steeringWheelAngle, 90, 0.5f);
  EXPECT_GT(panel().gasButton->input, 0.4f);
  EXPECT_GT(bus->gasInput, 0.4f);
  EXPECT_NEAR(bus->steerInput, 0.33f, 1e-6f);
  // The steering finger lets go: the wheel winds back while the gas stays down.
  h.input().TouchUp(1);
  h.Frames(12);
  EXPECT_FALSE(wheel().isSteeringWheelPressed());
  EXPECT_EQ(wheel().steeringWheelAngle, 0.0f);
  EXPECT_TRUE(panel().gasButton->pressing);
  EXPECT_EQ(panel().gasButton->input, 1.0f);
  h.input().TouchUp(0);
  h.Frames(12);
  EXPECT_EQ(panel().gasButton->input, 0.0f);

  // A second finger landing on the wheel neither turns it nor frees it.
  h.input().TouchDown(2, OnWheel(0));
  h.Frame();
  h.input().TouchDown(3, OnWheel(-60));
  h.Frame();
  h.input().TouchMove(3, OnWheel(-120));
  h.Frame();
  h.input().TouchUp(3);
  h.Frame();
  EXPECT_TRUE(wheel().isSteeringWheelPressed());
  EXPECT_EQ(wheel().steeringWheelAngle, 0.0f);
  h.input().TouchUp(2);
  h.Frame();
  EXPECT_FALSE(wheel().isSteeringWheelPressed());
}

TEST_F(DrivingControls, BothSteeringButtonsHeldCancelOut) {
  Load();
  h.input().TouchDown(0, Centre("SteerLeft"));
  h.Frames(10);
  EXPECT_NEAR(bus->steerInput, -0.6f, 1e-4f);
  h.input().TouchDown(1, Centre("SteerRight"));
  h.Frames(20);
  EXPECT_TRUE(panel().leftButton->pressing);
  EXPECT_TRUE(panel().rightButton->pressing);
  EXPECT_NEAR(bus->steerInput, 0, 1e-5f);
  h.input().TouchUp(0);
  h.Frames(20);
  EXPECT_NEAR(bus->steerInput, 1, 1e-5f);
  h.input().TouchUp(1);
}

TEST_F(DrivingControls, ATapOnTheWheelLetsItGo) {
  Load(MobileController::SteeringWheel);
  struct Tap {
    bool mouse;
  } taps[] = {{false}, {true}};
  for (const Tap& t : taps) {
    const Vector2 at = OnWheel(30);
    if (t.mouse) {
      h.input().SetMouse(at);
      h.input().SetKey(KeyCode::Mouse0, true);
    } else {
      h.input().TouchDown(4, at);
    }
    h.Frame();
    EXPECT_TRUE(wheel().isSteeringWheelPressed()) << t.mouse;
    if (t.mouse) {
      h.input().SetKey(KeyCode::Mouse0, false);
    } else {
      h.input().TouchUp(4);
    }
    h.Frame();
    EXPECT_FALSE(wheel().isSteeringWheelPressed()) << t.mouse;
  }
}

TEST_F(DrivingControls, TheMouseTurnsTheWheelAsAFingerWould) {
  Load(MobileController::SteeringWheel);
  h.input().SetMouse(OnWheel(0));
  h.input().SetKey(KeyCode::Mouse0, true);
  h.Frame();
  for (float d = 15; d <= 135; d += 15) {
    h.input().SetMouse(OnWheel(d));
    h.Frame();
  }
  EXPECT_NEAR(wheel().input, 0.5f, 1e-6f);
  h.input().SetKey(KeyCode::Mouse0, false);
  h.Frames(8);
  EXPECT_EQ(wheel().steeringWheelAngle, 0.0f);
}

// ---- dashboard switches ----

TEST_F(DrivingControls, SwitchesWorkByTapScriptAndKey) {
  Load();
  GameObject& lights = *AddHeadlightSwitch()->gameObject();
  ui::Image& lamp = *lights.GetComponent<ui::Image>();
  const Color on{1, 1, 1, 1}, off{0.25f, 0.25f, 0.25f, 1};
  // Off, low beam, low and high beam, off again: tapped, pressed by a script line, by its key.
  const struct {
    std::function<void()> press;
    bool low, high;
  } steps[] = {
      {[&] { Input::Press(lights); }, true, false},
      {[&] {
         std::string error;
         auto script = InputScript::Parse(R"({"t": 0, "press": "HeadlightsButton"})", error);
         ASSERT_TRUE(script) << error;
         ScriptPlayer player(std::move(*script));
         player.Advance(h.engine);
       }, true, true},
      {[&] { h.input().SetKey(KeyCode::H, true); }, false, false},
  };
  for (const auto& s : steps) {
    s.press();
    h.Frame();
    h.input().SetKey(KeyCode::H, false);
    EXPECT_EQ(bus->lowBeamHeadLightsOn, s.low);
    EXPECT_EQ(bus->highBeamHeadLightsOn, s.high);
    EXPECT_EQ(lamp.color, s.low || s.high ? on : off);
  }

  // The other switches, each pressed by name as a script would.
  using I = Car::IndicatorsOn;
  const struct {
    const char* name;
    std::function<bool()> after1, after2;
  } switches[] = {
      {"LeftIndicatorButton", [&] { return bus->indicatorsOn == I::Left; }, [&] { return bus->indicatorsOn == I::Off; }},
      {"RightIndicatorButton", [&] { return bus->indicatorsOn == I::Right; }, [&] { return bus->indicatorsOn == I::Off; }},
      {"HazardButton", [&] { return bus->indicatorsOn == I::All; }, [&] { return bus->indicatorsOn == I::Off; }},
  };
  for (const auto& s : switches) {
    ASSERT_TRUE(Input::Press(*GameObject::Find(s.name))) << s.name;
    h.Frame();
    EXPECT_TRUE(s.after1()) << s.name;
    ASSERT_TRUE(Input::Press(*GameObject::Find(s.name)));
    h.Frame();
    EXPECT_TRUE(s.after2()) << s.name;
  }
  // The engine switch stops a running engine and starts it again (a second later).
  ASSERT_TRUE(bus->engineRunning);
  Input::Press(*GameObject::Find("EngineButton"));
  h.Frame();
  EXPECT_FALSE(bus->engineRunning);
  h.input().SetKey(KeyCode::I, true);  // the start key of the keyboard scheme
  h.Frame();
  h.input().SetKey(KeyCode::I, false);
  h.Seconds(1.1);
  EXPECT_TRUE(bus->engineRunning);
}

TEST_F(DrivingControls, TheHeadlightButtonFlashesTheHighBeamWhileHeld) {
  Load();
  const struct {
    std::function<void(bool)> hold;
  } ways[] = {
      {[&](bool down) {
         if (down) h.input().TouchDown(0, Centre("HeadlightFlash"));
         else h.input().TouchUp(0);
       }},
      {[&](bool down) { h.input().SetKey(KeyCode::L, down); }},
  };
  for (const auto& w : ways) {
    w.hold(true);
    h.Frame();
    EXPECT_TRUE(bus->highBeamHeadLightsOn);
    w.hold(false);
    h.Frame();
    EXPECT_FALSE(bus->highBeamHeadLightsOn);
  }
  // Between flashes the beam is a headlight switch's: low and high stay on.
  GameObject& lights = *AddHeadlightSwitch()->gameObject();
  Input::Press(lights);
  Input::Press(lights);
  h.Frames(3);
  EXPECT_TRUE(bus->lowBeamHeadLightsOn);
  EXPECT_TRUE(bus->highBeamHeadLightsOn);
}

TEST_F(DrivingControls, TheAidSwitchesToggleAndTheSlowMotionSwitchComesBack) {
  Load();
  using T = GVM_UIDashboardButton::ButtonType;
  auto make = [](T type) {
    GameObject* g = GameObject::Create("Switch");
    g->AddComponent<ui::RectTransform>();
    g->AddComponent<ui::Image>();
    auto* b = g->AddComponent<GVM_UIDashboardButton>();
    b->_buttonType = type;
    return b;
  };
  const Color on{1, 1, 1, 1}, off{0.25f, 0.25f, 0.25f, 1};
  const struct {
    T type;
    bool Car::*flag;
  } aids[] = {{T::ABS, &Car::ABS}, {T::ESP, &Car::ESP}, {T::TCS, &Car::TCS}, {T::SH, &Car::steeringHelper}};
  for (const auto& a : aids) {
    GVM_UIDashboardButton* b = make(a.type);
    const bool before = bus->*a.flag;
    b->OnClicked();
    EXPECT_EQ(bus->*a.flag, !before);
    EXPECT_EQ(b->GetComponent<ui::Image>()->color, !before ? on : off);
    b->OnClicked();
    EXPECT_EQ(bus->*a.flag, before);
  }
  GVM_UIDashboardButton* slow = make(T::SlowMo);
  slow->OnClicked();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
  slow->OnClicked();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST(GearShifter, TheSlidersPositionPicksTheGearDirection) {
  const struct {
    float value;
    int want;
  } rows[] = {{0, 0}, {0.01f, 1}, {0.25f, 1}, {0.5f, 1}, {0.51f, 2}, {1, 2}};
  for (const auto& r : rows) EXPECT_EQ(GVM_UIDashboardButton::GearDirectionFor(r.value), r.want) << r.value;
}

TEST_F(DrivingControls, TheShifterPutsTheBusInReverseNeutralAndDrive) {
  Load();
  GVM_UIDashboardButton& shifter = *GameObject::Find("GearShifter")->GetComponent<GVM_UIDashboardButton>();
  ui::Slider& slider = *shifter.gearSlider;
  const struct {
    float value;
    bool neutral;
    int direction;  // once the change is through
  } steps[] = {{0.8f, false, -1}, {0.4f, true, 0}, {0.0f, false, 1}, {1.0f, false, -1}};
  for (const auto& s : steps) {
    slider.SetValue(s.value);
    h.Seconds(0.5);  // past the gear-change delay
    EXPECT_TRUE(bus->semiAutomaticGear);
    EXPECT_EQ(bus->NGear, s.neutral) << s.value;
    if (!s.neutral) {
      EXPECT_EQ(bus->direction, s.direction) << s.value;
    }
    EXPECT_EQ(shifter.gearDirection, GVM_UIDashboardButton::GearDirectionFor(s.value));
  }
  // Dragged by a finger from the drive end to the reverse end.
  slider.SetValue(0);
  h.Seconds(0.5);
  const Rect r = slider.GetComponent<ui::RectTransform>()->screenRect();
  h.input().TouchDown(0, {r.x + 2, r.center().y});
  h.Frame();
  h.input().TouchMove(0, {r.xMax() - 2, r.center().y});
  h.Frame();
  h.input().TouchUp(0);
  h.Seconds(0.5);
  EXPECT_EQ(shifter.gearDirection, 2);
  EXPECT_EQ(bus->direction, -1);
}

// ---- instruments ----

TEST_F(DrivingControls, NeedlesPointByTheVehiclesFigures) {
  struct Row {
    const char* what;
    std::function<void(Car&)> set;
    const char* needle;
    bool mph;
    float wantDegrees;  // clockwise from the scale's start
  } rows[] = {
      {"3500 rpm", [](Car& c) { c.engineRPM = 3500; }, "RPMNeedle", false, 70},
      {"100 km/h", [](Car& c) { c.speed = 100; }, "KMHNeedle", false, 100},
      {"100 km/h in mph", [](Car& c) { c.speed = 100; }, "KMHNeedle", true, 62},
      {"half boost", [](Car& c) { c.turboBoost = 15; }, "turboNeedle", false, 135},
      {"a third of the nitrous", [](Car& c) { c.NoS = 100.0f / 3; }, "NoSNeedle", false, 90},
      {"55 degrees", [](Car& c) { c.engineHeat = 55; }, "heatNeedle", false, 135},
      {"a quarter tank", [](Car& c) { c.fuelTank = c.fuelTankCapacity / 4; }, "fuelNeedle", false, 67.5f},
  };
  for (const Row& r : rows) {
    settings->units = r.mph ? TROVA_GVM_Settings::Units::MPH : TROVA_GVM_Settings::Units::KMH;
    Load();
    bus->useTurbo = bus->useEngineHeat = bus->useFuelConsumption = true;
    // At time scale 0 no physics step overwrites the figures set here.
    Time::SetTimeScale(0);
    r.set(*bus);
    h.Frame();
    TROVA_GVM_DashboardInputs& in = *dash.instruments;
    const std::string n = r.needle;
    GameObject* needle = n == "RPMNeedle" ? in.RPMNeedle.get()
                         : n == "KMHNeedle" ? in.KMHNeedle.get()
                         : n == "turboNeedle" ? in.turboNeedle.get()
                         : n == "NoSNeedle" ? in.NoSNeedle.get()
                         : n == "heatNeedle" ? in.heatNeedle.get()
                                             : in.fuelNeedle.get();
    ASSERT_TRUE(needle) << r.what;
    EXPECT_NEAR(Signed(needle->transform()->eulerAngles().z), -r.wantDegrees, 0.01f) << r.what;
    // Every gauge of a system the bus has shows.
    for (GameObject* g : {in.NOSGauge.get(), in.turboGauge.get(), in.heatGauge.get(), in.fuelGauge.get()})
      EXPECT_TRUE(g->activeSelf()) << g->name;
    Time::SetTimeScale(1);
  }
}

TEST_F(DrivingControls, TheInstrumentsMirrorTheVehicleAndHideUnusedGauges) {
  Load(MobileController::TouchScreen, false);
  h.input().SetKey(KeyCode::Space, true);  // the handbrake key: the panel writes the vehicle's handbrake
  h.Frames(20);
  Time::SetTimeScale(0);
  bus->lowBeamHeadLightsOn = true;
  bus->indicatorsOn = Car::IndicatorsOn::Left;
  bus->currentGear = 3;
  h.Frame();
  TROVA_GVM_DashboardInputs& in = *dash.instruments;
  EXPECT_TRUE(in.Park);
  EXPECT_TRUE(in.Headlights);
  EXPECT_EQ(in.indicators, Car::IndicatorsOn::Left);
  EXPECT_EQ(in.Gear, 3.0f);
  for (GameObject* g : {in.NOSGauge.get(), in.turboGauge.get(), in.heatGauge.get(), in.fuelGauge.get()})
    EXPECT_FALSE(g->activeSelf()) << g->name;
  Time::SetTimeScale(1);
}

TEST_F(DrivingControls, WithoutAnInterfaceTheInstrumentsPutThemselvesAway) {
  settings->uiType = TROVA_GVM_Settings::UIType::None;
  Load();
  EXPECT_FALSE(dash.instruments->gameObject()->activeSelf());
  EXPECT_FALSE(dash.instruments->enabled());
}

TEST_F(DrivingControls, TheBusSpeedometersReadTheScenesVehicle) {
  Load();
  auto tagged = [](const char* tag) {
    GameObject* g = GameObject::Create(tag);
    g->tag = tag;
    return g;
  };
  GameObject* speedNeedle = tagged("light");
  GameObject* revNeedle = tagged("light1");
  GameObject* meters = GameObject::Create("Meters");
  auto* meter = meters->AddComponent<TROVA_MeterNeedle>();
  meter->canvasNeedle = GameObject::Create("CanvasNeedle");
  Time::SetTimeScale(0);
  bus->speed = 100;
  bus->engineRPM = 4000;
  h.Frame();
  EXPECT_NEAR(Signed(speedNeedle->transform()->localEulerAngles().z), 10, 1e-3f);      // -(150 - 160)
  EXPECT_NEAR(Signed(revNeedle->transform()->localEulerAngles().z), 80, 1e-3f);        // -(80 - 160)
  EXPECT_NEAR(Signed(meter->canvasNeedle->transform()->localEulerAngles().z), 54, 1e-3f);  // -(101 - 155)
  // The swinging needle of the older cockpits and the digital read-out, as a physics step runs
  // them (called here: at time scale 0 no step would overwrite the figures).
  auto* swing = meters->AddComponent<TROVA_Speedometers>();
  swing->FixedUpdate();
  EXPECT_LT(Quaternion::Angle(speedNeedle->transform()->localRotation(), Quaternion::Euler(13 - 100.0f / 180 * 209, 0, 0)), 0.01f);
  Transform* hud = GameObject::Find("GVM Dashboard")->transform();
  auto* readout = GameObject::Create("Readout")->AddComponent<TROVA_speedometercarsnew>();
  readout->speedText = ui::CreateText("SpeedText", hud, {}, "");
  readout->gearText = ui::CreateText("GearText", hud, {}, "");
  readout->speedBar = ui::CreateImage("SpeedBar", hud, {});
  readout->gearBar = ui::CreateImage("GearBar", hud, {});
  bus->speed = 70.9f;
  bus->currentGear = 3;
  readout->FixedUpdate();
  EXPECT_EQ(readout->speedText->text, "70");
  EXPECT_EQ(readout->gearText->text, "3");
  EXPECT_NEAR(readout->speedBar->fillAmount, 70.9f / bus->maxspeed, 1e-5f);
  EXPECT_NEAR(readout->gearBar->fillAmount, 0.5f, 1e-5f);
  Time::SetTimeScale(1);
}

TEST_F(DrivingControls, CockpitDialsTurnFromTheirModelledPoseAndLampsLightWithTheHeadlights) {
  Load();
  GameObject* cockpit = GameObject::Create("Cockpit", bus->transform());
  GameObject* dial = GameObject::Create("RevDial", cockpit->transform());
  dial->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 30));
  GameObject* lamp = GameObject::Create("Lamp", cockpit->transform());
  auto* light = lamp->AddComponent<Light>();
  light->SetEnabled(false);
  cockpit->SetActive(false);
  auto* objects = cockpit->AddComponent<TROVA_GVM_DashboardObjects>();
  objects->RPMMeterDial = dial;
  objects->RPMMeterDialMultiplier = 270.0f / 7000.0f;
  objects->dashboardLights.emplace_back(light);
  objects->lightIntensity = 0.7f;
  cockpit->SetActive(true);  // wakes: finds the bus, records the dial's pose
  EXPECT_EQ(objects->carController.get(), bus);
  Time::SetTimeScale(0);
  bus->engineRPM = 3500;
  bus->lowBeamHeadLightsOn = true;
  h.Frame();
  const Quaternion want = Quaternion::Euler(0, 0, 30) * Quaternion::AngleAxis(-135, Vector3::forward());
  EXPECT_LT(Quaternion::Angle(dial->transform()->localRotation(), want), 0.01f);
  EXPECT_TRUE(light->enabled());
  EXPECT_FLOAT_EQ(light->intensity, 0.7f);
  bus->lowBeamHeadLightsOn = false;
  h.Frame();
  EXPECT_EQ(light->intensity, 0.0f);
  Time::SetTimeScale(1);
}

TEST_F(DrivingControls, TheTintFollowsItsSlidersAndKeepsEachImagesAlpha) {
  Load();
  Transform* hud = GameObject::Find("GVM Dashboard")->transform();
  ui::Image* a = ui::CreateImage("A", hud, {}, Color{1, 1, 1, 0.5f});
  ui::Image* b = ui::CreateImage("B", hud, {}, Color{1, 1, 1, 1});
  GameObject* g = GameObject::Create("Tint", hud);
  g->SetActive(false);
  auto* tint = g->AddComponent<TROVA_GVM_DashboardColors>();
  tint->huds = {a, b};
  tint->hudColor = Color{0.2f, 0.4f, 0.6f, 1};
  tint->hudColor_R = ui::CreateSlider("R", hud, {});
  tint->hudColor_G = ui::CreateSlider("G", hud, {});
  tint->hudColor_B = ui::CreateSlider("B", hud, {});
  auto* reader = tint->hudColor_G->gameObject()->AddComponent<TROVA_GVM_UISliderTextReader>();
  reader->text = ui::CreateText("GValue", tint->hudColor_G->transform(), {}, "");
  g->SetActive(true);
  h.Frame();
  EXPECT_FLOAT_EQ(tint->hudColor_G->value(), 0.4f);  // the sliders start at the colour
  tint->hudColor_R->SetValue(0.9f);
  h.Frame();
  EXPECT_EQ(a->color, (Color{0.9f, 0.4f, 0.6f, 0.5f}));
  EXPECT_EQ(b->color, (Color{0.9f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(reader->text->text, "0.4");
}

TEST_F(DrivingControls, TheMessageLabelShowsForASecondOrTheGivenTime) {
  Load();
  TROVA_GVM_InfoLabel& label = *dash.infoLabel;
  EXPECT_FALSE(label.text->enabled());
  label.ShowInfo("ESP off");
  h.Frames(49);  // 0.98 s
  EXPECT_TRUE(label.text->enabled());
  EXPECT_EQ(label.text->text, "ESP off");
  h.Frames(3);
  EXPECT_FALSE(label.text->enabled());
  label.StartCoroutine(label.ShowInfoCo("Engine started", 2.5f));
  h.Seconds(2.4);
  EXPECT_TRUE(label.text->enabled());
  h.Seconds(0.2);
  EXPECT_FALSE(label.text->enabled());
}

// ---- the highway head-up display ----

TEST_F(DrivingControls, TheHeadUpDisplayShowsTheRunAndSlidesItsPanels) {
  Load();
  // A highway player handler on the bus: it announces itself to the display when enabled.
  GameObject* runner = GameObject::Create("Run", bus->transform());
  runner->SetActive(false);
  auto* player = runner->AddComponent<TROVA_ZR_PlayerHandler>();
  runner->SetActive(true);
  TROVA_GVM_UIDashboardDisplay& hud = *dash.display;
  ASSERT_EQ(hud.player.get(), player);
  player->score = 1234.5f;
  player->speed = 87.6f;
  player->distance = 3.14159f;
  player->highSpeedCurrent = 2.25f;
  player->opposideDirectionCurrent = 0.05f;
  player->timeLeft = 42.06f;
  player->combo = 3;
  h.Seconds(0.1);  // the texts follow every 0.04 s
  EXPECT_EQ(hud.score->text, "1235");
  EXPECT_EQ(hud.speed->text, "88");
  EXPECT_EQ(hud.distance->text, "3.14");
  EXPECT_EQ(hud.highSpeed->text, "2.3");
  EXPECT_EQ(hud.oppositeDirection->text, "0.1");
  EXPECT_EQ(hud.timeLeft->text, "42.1");
  EXPECT_EQ(hud.combo->text, "3");

  // Panels with something to say ease home; the others stay 500 units off to their side.
  h.Seconds(2);
  auto at = [](const Handle<ui::Image>& panel) { return panel->rectTransform()->anchoredPosition(); };
  EXPECT_LT(Vector2::Distance(at(hud.comboImage), hud.comboDefaultPos), 1.0f);
  EXPECT_LT(Vector2::Distance(at(hud.highSpeedImage), hud.highSpeedDefaultPos), 1.0f);
  EXPECT_LT(Vector2::Distance(at(hud.oppositeDirectionImage), hud.oppositeDirectionDefaultPos + Vector2{-500, 0}), 1.0f);
  EXPECT_LT(Vector2::Distance(at(hud.bombSliderImage), hud.bombSliderDefaultPos + Vector2{-500, 0}), 1.0f);
  // One-way run (no run controller): no clock, no bomb.
  EXPECT_FALSE(hud.timeAttackImage->activeSelf());
  EXPECT_FALSE(hud.bombSlider->gameObject()->activeSelf());

  // The combo breaks: its panel leaves, an eighth of the way each 0.025 s at first.
  player->combo = 0;
  h.Seconds(2);
  EXPECT_LT(Vector2::Distance(at(hud.comboImage), hud.comboDefaultPos + Vector2{-500, 0}), 1.0f);
}

// The run's mode (the run controller's, read through the highway seam) picks what the display
// adds: the clock plate in time attack, the bomb's charge in bomb runs.
TEST_F(DrivingControls, TheHeadUpDisplayShowsTheClockAndTheBombInTheirModes) {
  struct Run : HighwayRun {};
  using Mode = HighwayRun::Mode;
  const struct {
    Mode mode;
    bool clock, bomb;
  } rows[] = {{Mode::OneWay, false, false}, {Mode::TwoWay, false, false}, {Mode::TimeAttack, true, false},
              {Mode::Bomb, false, true}};
  for (const auto& r : rows) {
    Load();
    GameObject::Create("Run controller")->AddComponent<Run>()->mode = r.mode;
    GameObject* runner = GameObject::Create("Run", bus->transform());
    runner->SetActive(false);
    auto* player = runner->AddComponent<TROVA_ZR_PlayerHandler>();
    runner->SetActive(true);
    player->bombTriggered = true;
    player->bombHealth = 40;
    h.Seconds(0.1);
    TROVA_GVM_UIDashboardDisplay& hud = *dash.display;
    const int row = static_cast<int>(r.mode);
    EXPECT_EQ(hud.timeAttackImage->activeSelf(), r.clock) << "mode " << row;
    EXPECT_EQ(hud.bombSlider->gameObject()->activeSelf(), r.bomb) << "mode " << row;
    if (r.bomb) {
      EXPECT_FLOAT_EQ(hud.bombSlider->value(), 0.4f);
    }
  }
}
