// SDL's device events as the game reads them through Input, with no display: the events are
// made here and handed to the device layer as SDL's event pump would.
#include <gtest/gtest.h>

#include "engine/platform/sdl_devices.h"
#include "engine/platform/sdl_keys.h"
#include "tests/support/harness.h"

namespace {

using namespace engine;

class Devices : public ::testing::Test {
 protected:
  void SetUp() override {
    devices.SetWindowSize(640, 360, 1280, 720);  // a high-density display: 2 pixels a point
    Input::SetBackend(std::make_unique<SdlInputBackend>(devices));
  }
  void Key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    devices.Handle(e);
  }
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y;
      e.motion.xrel = x - lastX_, e.motion.yrel = y - lastY_;
    } else {
      e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    }
    lastX_ = x, lastY_ = y;
    devices.Handle(e);
  }
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    devices.Handle(e);
  }
  void PadButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(b);
    devices.Handle(e);
  }
  void PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis a, int16_t v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = v;
    devices.Handle(e);
  }

  lrtest::Harness h;
  SdlDevices devices;
  int lastX_ = 0, lastY_ = 0;
};

TEST_F(Devices, KeysArriveInTheGamesNumbering) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode key;
  };
  const Case cases[] = {{SDLK_w, KeyCode::W},           {SDLK_SPACE, KeyCode::Space},   {SDLK_UP, KeyCode::UpArrow},
                        {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_F12, KeyCode::F12},       {SDLK_LSHIFT, KeyCode::LeftShift},
                        {SDLK_ESCAPE, KeyCode::Escape},  {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_7, KeyCode::Alpha7}};
  for (const Case& c : cases) {
    Key(c.sdl, true);
    h.Frame();
    EXPECT_TRUE(Input::GetKeyDown(c.key)) << KeyName(c.key);
    Key(c.sdl, false);
    h.Frame();
    EXPECT_TRUE(Input::GetKeyUp(c.key)) << KeyName(c.key);
  }
  // Held arrows drive the keyboard axes as ever.
  Key(SDLK_RIGHT, true);
  h.Frames(20);
  EXPECT_GT(Input::GetAxis("Horizontal"), 0.9f);
  EXPECT_EQ(KeyFromSdl(SDLK_CAPSLOCK), KeyCode::None);
}

TEST_F(Devices, TheMouseIsAPointerAndATouch) {
  Mouse(SDL_MOUSEMOTION, 100, 50);
  h.Frame();
  // Points become pixels, counted from the bottom left.
  EXPECT_EQ(Input::mousePosition().x, 200);
  EXPECT_EQ(Input::mousePosition().y, 719 - 100);
  EXPECT_EQ(Input::touchCount(), 0);

  // A click within one frame is still seen: Began, then Ended the frame after.
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
  Mouse(SDL_MOUSEBUTTONUP, 100, 50);
  h.Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  h.Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  h.Frame();
  EXPECT_EQ(Input::touchCount(), 0);

  // A drag: Began, Moved with its delta, Stationary when still.
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  h.Frame();
  Mouse(SDL_MOUSEMOTION, 30, 10);
  h.Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition.x, 40);
  EXPECT_GT(Input::GetAxis("Mouse X"), 0);
  h.Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST_F(Devices, FingersTakeTheSmallestFreeIds) {
  Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f);
  Finger(SDL_FINGERDOWN, 42, 0.75f, 0.5f);
  h.Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId + Input::GetTouch(1).fingerId, 0 + 1);
  Finger(SDL_FINGERUP, 9001, 0.25f, 0.5f);
  h.Frames(2);
  ASSERT_EQ(Input::touchCount(), 1);
  const int kept = Input::GetTouch(0).fingerId;
  // A new finger takes the id the lifted one left free, not a new number.
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.0f);
  h.Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const Touch t = Input::GetTouch(i);
    if (t.phase == TouchPhase::Began) {
      EXPECT_EQ(t.fingerId, 1 - kept);
      EXPECT_NEAR(t.position.x, 640, 1e-3f);
      EXPECT_NEAR(t.position.y, 720, 1e-3f);  // the top edge
    }
  }
}

TEST_F(Devices, ControllersDriveTheNamedButtonsAndAxes) {
  const SDL_JoystickID pad = 3;
  struct Button {
    SDL_GameControllerButton sdl;
    const char* name;
  };
  for (const Button& b : {Button{SDL_CONTROLLER_BUTTON_A, "A"}, Button{SDL_CONTROLLER_BUTTON_B, "B"},
                          Button{SDL_CONTROLLER_BUTTON_Y, "Y"}, Button{SDL_CONTROLLER_BUTTON_START, "Start"},
                          Button{SDL_CONTROLLER_BUTTON_BACK, "Back"}, Button{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LB"},
                          Button{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "RB"},
                          Button{SDL_CONTROLLER_BUTTON_RIGHTSTICK, "RightAnalogueClick"}}) {
    PadButton(pad, b.sdl, true);
    h.Frame();
    EXPECT_TRUE(Input::GetButtonDown(b.name)) << b.name;
    PadButton(pad, b.sdl, false);
    h.Frame();
    EXPECT_FALSE(Input::GetButton(b.name)) << b.name;
  }

  struct Axis {
    SDL_GameControllerAxis sdl;
    int16_t raw;
    const char* name;
    float value;
  };
  const Axis axes[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, "LeftAnalogHorizontal", 1},
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1},
      {SDL_CONTROLLER_AXIS_LEFTX, 4000, "LeftAnalogHorizontal", 0},  // inside the dead zone
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, "LeftAnalogVertical", 1},  // pushed up reads positive
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, "Vertical", 1},
      {SDL_CONTROLLER_AXIS_RIGHTX, -32768, "RightAnalogHorizontal", -1},
      {SDL_CONTROLLER_AXIS_RIGHTY, 32767, "RightAnalogVertical", -1},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "RT", 1},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Triggers", 1},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "LT", 1},
  };
  for (const Axis& a : axes) {
    PadAxis(pad, a.sdl, a.raw);
    h.Frame();
    EXPECT_NEAR(Input::GetAxis(a.name), a.value, 1e-3f) << a.name << " at " << a.raw;
    PadAxis(pad, a.sdl, 0);
  }
  // Half way out of the dead zone reads half.
  PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<int16_t>(32767 * 0.6f));
  h.Frame();
  EXPECT_NEAR(Input::GetAxis("LeftAnalogHorizontal"), 0.5f, 0.01f);

  // Unplugged mid-press: its buttons let go and its axes fall to rest.
  PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
  h.Frame();
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  gone.cdevice.which = pad;
  devices.Handle(gone);
  h.Frame();
  EXPECT_TRUE(Input::GetButtonUp("A"));
  EXPECT_EQ(Input::GetAxis("LeftAnalogHorizontal"), 0);
  EXPECT_EQ(devices.controllerCount(), 0);
}

TEST_F(Devices, WithoutASensorAltAndTheArrowsTiltAPretendPhone) {
  ASSERT_FALSE(devices.hasAccelerometer());
  h.Frame();
  EXPECT_NEAR(Input::acceleration().z, -1, 1e-5f);  // lying flat, face up
  Key(SDLK_LALT, true);
  Key(SDLK_RIGHT, true);
  h.Frame();  // the first frame has no length to ease by
  for (int i = 0; i < 30; ++i) {
    h.Frame();
    SDL_Delay(1);
  }
  EXPECT_GT(Input::acceleration().x, 0.0f);
  EXPECT_LE(Input::acceleration().x, 0.5f + 1e-5f);
  EXPECT_NEAR(Input::acceleration().magnitude(), 1, 1e-4f);
  // Without Alt the arrows are only arrows.
  Key(SDLK_LALT, false);
  SDL_Delay(300);
  h.Frame();
  EXPECT_NEAR(Input::acceleration().x, 0, 1e-5f);
}

TEST_F(Devices, TypedTextIsReadOnce) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "héllo");
  devices.Handle(e);
  h.Frame();
  EXPECT_EQ(Input::inputString(), "héllo");
  h.Frame();
  EXPECT_EQ(Input::inputString(), "");
  // No controller: a buzz asks nothing of anyone and does not fail.
  Handheld::Vibrate();
}

}  // namespace
