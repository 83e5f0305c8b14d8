// The driving controls through the window's device layer: SDL's mouse and key events, turned into
// pointers and keys the way a windowed run turns them, drive the same pedals and wheel a finger
// does. The first test feeds the device layer directly (no display needed); the second opens a
// real window and pushes the events through SDL's own queue (skipped without a display: run
// `xvfb-run -a build/.../test_vehicle_ui_gles --gtest_filter=DrivingWindow*`).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "content/ui/dashboard.h"
#include "engine/platform/sdl_devices.h"
#include "engine/platform/windowed_run.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/ui/mobile_buttons.h"
#include "vehicle/ui/steering_wheel_controller.h"
#include "vehicle/ui/ui_controller.h"

using namespace engine;
using MobileController = TROVA_GVM_Settings::MobileController;

namespace {

constexpr int kWindowWidth = 1280, kWindowHeight = 720;

SDL_Event MouseEvent(Uint32 type, Vector2 screen) {
  SDL_Event e{};
  e.type = type;
  // SDL's window coordinates run down from the top.
  const int x = static_cast<int>(screen.x), y = kWindowHeight - 1 - static_cast<int>(screen.y);
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

Vector2 CentreOf(const char* name) {
  GameObject* g = GameObject::Find(name);
  return g ? g->GetComponent<ui::RectTransform>()->screenRect().center() : Vector2{};
}

Vector2 OnWheel(TROVA_GVM_UISteeringWheelController& w, float deg) {
  const float a = deg * Mathf::Deg2Rad;
  return w.steeringWheelRect->screenPosition() + Vector2{std::sin(a) * 100, std::cos(a) * 100};
}

void BuildDrivingScene(Scene& s, TROVA_GVM_CarControllerV3*& bus, content::Dashboard& dash) {
  vtest::MakeGround();
  bus = vtest::MakeBus({});
  dash = content::BuildDashboard(s);
}

class WindowDevices : public vtest::VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    settings = vtest::UseControlScheme(TROVA_GVM_Settings::ControllerType::Mobile);
    Screen::SetSize(kWindowWidth, kWindowHeight);
    devices.SetWindowSize(kWindowWidth, kWindowHeight, kWindowWidth, kWindowHeight);
    Input::SetBackend(std::make_unique<SdlInputBackend>(devices));
  }
  void TearDown() override { Input::SetBackend(std::make_unique<ScriptedInput>()); }
  void Load(MobileController layout) {
    settings->mobileController = layout;
    h.Load([&](Scene& s) { BuildDrivingScene(s, bus, dash); });
    TROVA_GVM_SceneManager::Instance()->SetPlayer(bus);
    h.Frames(2);
  }
  void Send(Uint32 type, Vector2 at) {
    SDL_Event e = MouseEvent(type, at);
    devices.Handle(e);
  }
  SdlDevices devices;
  std::shared_ptr<TROVA_GVM_Settings> settings;
  TROVA_GVM_CarControllerV3* bus = nullptr;
  content::Dashboard dash;
};

}  // namespace

TEST_F(WindowDevices, TheMouseHoldsAPedalAndTurnsTheWheel) {
  Load(MobileController::TouchScreen);
  const Vector2 gas = CentreOf("GasPedal");
  Send(SDL_MOUSEMOTION, gas);
  Send(SDL_MOUSEBUTTONDOWN, gas);
  h.Frames(10);
  EXPECT_TRUE(dash.controls->gasButton->pressing);
  EXPECT_NEAR(dash.controls->gasButton->input, 0.6f, 1e-4f);
  EXPECT_NEAR(bus->gasInput, 0.6f, 1e-4f);
  Send(SDL_MOUSEBUTTONUP, gas);
  h.Frames(2);
  EXPECT_FALSE(dash.controls->gasButton->pressing);

  // A key from the keyboard holds the brake as the mouse held the gas.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_s;
  devices.Handle(key);
  h.Frames(10);
  EXPECT_NEAR(bus->brakeInput, 0.6f, 1e-4f);
  key.type = SDL_KEYUP;
  devices.Handle(key);

  // The wheel, dragged with the button held and let go by the release.
  Load(MobileController::SteeringWheel);
  TROVA_GVM_UISteeringWheelController& wheel = *dash.controls->steeringWheel;
  Send(SDL_MOUSEMOTION, OnWheel(wheel, 0));
  Send(SDL_MOUSEBUTTONDOWN, OnWheel(wheel, 0));
  h.Frame();
  for (float d = 15; d <= 135; d += 15) {
    Send(SDL_MOUSEMOTION, OnWheel(wheel, d));
    h.Frame();
  }
  h.Frame();
  EXPECT_NEAR(wheel.input, 0.5f, 1e-6f);
  EXPECT_NEAR(bus->steerInput, 0.5f, 1e-6f);
  Send(SDL_MOUSEBUTTONUP, OnWheel(wheel, 135));
  h.Frame();
  EXPECT_FALSE(wheel.isSteeringWheelPressed());
}

// A real window: the events go through SDL's queue and the windowed run's own device layer. Only
// where a display is named (xvfb-run gives one): SDL may find some video device without one, and
// the suite's headless runs should not open windows there.
TEST(DrivingWindow, TheMouseDrivesTheControlsInAWindow) {
  const bool named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!named || !DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
  lrtest::Harness h(1.0 / 60.0);
  content::RegisterSurfaces();
  vtest::UseControlScheme(TROVA_GVM_Settings::ControllerType::Mobile)->mobileController = MobileController::TouchScreen;
  TROVA_GVM_CarControllerV3* bus = nullptr;
  content::Dashboard dash;
  h.Load([&](Scene& s) { BuildDrivingScene(s, bus, dash); });
  TROVA_GVM_SceneManager::Instance()->SetPlayer(bus);

  // A stand-in for the player's hand: presses the gas pedal with the mouse for a while, lets go,
  // then clicks the left indicator switch, pushing SDL events that the next frame's pump delivers.
  struct Hand : Component {
    int frame = 0;
    float heldGas = 0;
    bool indicating = false;
    TROVA_GVM_CarControllerV3* bus = nullptr;
    TROVA_GVM_UIController* gas = nullptr;
    void Update() override {
      ++frame;
      auto push = [](Uint32 type, const char* name) {
        SDL_Event e = MouseEvent(type, CentreOf(name));
        SDL_PushEvent(&e);
      };
      if (frame == 3) push(SDL_MOUSEMOTION, "GasPedal");
      if (frame == 4) push(SDL_MOUSEBUTTONDOWN, "GasPedal");
      if (frame == 30) {
        heldGas = bus->gasInput;
        EXPECT_TRUE(gas->pressing);
        push(SDL_MOUSEBUTTONUP, "GasPedal");
      }
      if (frame == 32) push(SDL_MOUSEMOTION, "LeftIndicatorButton");
      if (frame == 33) push(SDL_MOUSEBUTTONDOWN, "LeftIndicatorButton");
      if (frame == 34) push(SDL_MOUSEBUTTONUP, "LeftIndicatorButton");
      if (frame == 37) {
        indicating = bus->indicatorsOn == TROVA_GVM_CarControllerV3::IndicatorsOn::Left;
        Engine::Get().RequestQuit();
      }
    }
  };
  Hand* hand = GameObject::Create("Hand")->AddComponent<Hand>();
  hand->bus = bus;
  hand->gas = dash.controls->gasButton;

  WindowRun run;
  run.window.vsync = false;
  run.seconds = 20;
  double clock = 0;
  std::string error;
  ASSERT_TRUE(RunInWindow(h.engine, run, clock, error)) << error;
  EXPECT_GE(hand->frame, 37);
  EXPECT_GT(hand->heldGas, 0.5f) << "the mouse held the gas pedal for 26 frames";
  EXPECT_TRUE(hand->indicating) << "a click on the indicator switch set the indicators going";
}
