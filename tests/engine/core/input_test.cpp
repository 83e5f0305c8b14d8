// Device input as the game reads it, the touch-input package's virtual controls, and scripts.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input_script.h"
#include "tests/support/harness.h"

using namespace engine;

class InputTest : public ::testing::Test {
 protected:
  lrtest::Harness h{0.1};  // 0.1 s frames make the ramps easy to read
  ScriptedInput& in() { return h.input(); }
};

TEST_F(InputTest, KeyAxesRampFallAndSnap) {
  // Sensitivity and gravity 3 per second: 0.1 s frames move 0.3.
  in().SetKey(KeyCode::W, true);
  h.Frame();
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-5f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  h.Frames(5);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
  in().SetKey(KeyCode::W, false);
  h.Frame();
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.7f, 1e-5f);
  in().SetKey(KeyCode::DownArrow, true);  // reversing snaps through zero
  h.Frame();
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.3f, 1e-5f);
  in().SetKey(KeyCode::DownArrow, false);
  // A device axis of the same name (a stick, a scripted value) is read as is, the larger wins.
  in().SetAxis("Horizontal", -0.5f);
  h.Frame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
  EXPECT_EQ(Input::GetAxis("RT"), 0.0f);
  LogCapture cap;
  EXPECT_EQ(Input::GetAxis("Warp"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Warp"), 0.0f);
  EXPECT_EQ(cap.lines().size(), 1u);  // reported once
}

TEST_F(InputTest, KeyEdgesLastOneFrame) {
  in().SetKey(KeyCode::Space, true);
  h.Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  h.Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  in().SetKey(KeyCode::Space, false);
  h.Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  in().SetKey(KeyCode::JoystickButton7, true);
  h.Frame();
  EXPECT_TRUE(Input::GetButtonDown("Start"));
}

TEST_F(InputTest, TouchesGetTheirPhases) {
  in().TouchDown(3, {100, 50});
  h.Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  in().TouchMove(3, {110, 50});
  h.Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, 0}));
  h.Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  in().TouchUp(3);
  h.Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  h.Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  // A tap that starts and ends between two frames is still seen: Began, then Ended.
  in().TouchDown(4, {1, 1});
  in().TouchUp(4);
  h.Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  h.Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, VirtualControlsAnswerAlongsideTheHardware) {
  EXPECT_FALSE(TouchInput::AxisExists("Horizontal"));
  TouchInput::SetAxis("Horizontal", 0.4f);
  EXPECT_EQ(TouchInput::GetAxis("Horizontal"), 0.4f);
  TouchInput::ClearAxis("Horizontal");
  in().SetAxis("Horizontal", -1);
  h.Frame();
  EXPECT_EQ(TouchInput::GetAxis("Horizontal"), -1.0f);

  // A press made during a frame's updates is seen as "down" by exactly the next frame.
  struct Presser : Component {
    int downs = 0, frames = 0;
    void Update() override {
      if (TouchInput::GetButtonDown("Nitro")) ++downs;
      if (++frames == 1) TouchInput::SetButtonDown("Nitro");
    }
  };
  auto* p = GameObject::Create("P")->AddComponent<Presser>();
  h.Frames(4);
  EXPECT_EQ(p->downs, 1);
  EXPECT_TRUE(TouchInput::GetButton("Nitro"));
  TouchInput::SetButtonUp("Nitro");
  h.Frame();
  EXPECT_TRUE(TouchInput::GetButtonUp("Nitro"));
  EXPECT_FALSE(TouchInput::GetButton("Nitro"));
  in().SetKey(KeyCode::JoystickButton0, true);
  h.Frame();
  EXPECT_TRUE(TouchInput::GetButton("A"));  // hardware buttons answer too

  Handheld::Vibrate();
  EXPECT_EQ(in().vibrations(), 1);
}

TEST(InputScriptParse, BadLinesNameTheirLineNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"{\"t\": 1, \"axis\": \"Vertical\", \"value\": 1}\nnot json", "line 2: not valid JSON"},
      {"\n\n{\"axis\": \"Vertical\", \"value\": 1}", "line 3: needs \"t\""},
      {"{\"t\": -1, \"timeScale\": 1}", "line 1: needs \"t\""},
      {"{\"t\": 1, \"axis\": \"Vertical\"}", "line 1: an axis line needs a finite \"value\""},
      {"{\"t\": 1, \"key\": \"Hyperspace\", \"down\": true}", "line 1: unknown key"},
      // An axis the input layer does not have (a wrong case, a typo) would be set and never read.
      {"{\"t\": 1, \"axis\": \"vertical\", \"value\": 1}", "line 1: unknown axis \"vertical\""},
      {"{\"t\": 1, \"axis\": \"Throttle\", \"value\": 1}", "line 1: unknown axis \"Throttle\""},
      {"{\"t\": 1, \"key\": \"Space\"}", "line 1: a key line needs \"down\""},
      {"{\"t\": 1, \"press\": \"\"}", "line 1: \"press\" must name an object"},
      {"{\"t\": 1, \"timeScale\": -2}", "line 1: \"timeScale\" must be"},
      {"{\"t\": 1, \"jump\": true}", "line 1: needs one of"},
      {"{\"t\": 1, \"press\": \"Go\", \"extra\": 1}", "line 1: unexpected field \"extra\""},
      {"[1, 2]", "line 1: not a JSON object"},
      // Numbers from outside: too large for a double, for a float, or for the engine's clock.
      {"{\"t\": 1, \"axis\": \"Vertical\", \"value\": 1e400}", "line 1: not valid JSON (line 1, column"},
      {"{\"t\": 1e400, \"timeScale\": 1}", "line 1: not valid JSON"},
      {"{\"t\": 1, \"axis\": \"Vertical\", \"value\": 1e39}", "line 1: an axis line needs a finite \"value\""},
      {"{\"t\": 1, \"timeScale\": 1e30}", "line 1: \"timeScale\" must be a number from 0 to 100"},
      {"{\"t\": 1, \"axis\": \"Vertical\", \"value\": 1}\n{\"t\": 2, \"axis\": \"\xff\", \"value\": 1}", "line 2: not valid JSON"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, error).has_value()) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  std::string error;
  const auto ok = InputScript::Parse(
      "# warm-up\n\n{\"t\": 2, \"key\": \"Space\", \"down\": true}\n{\"t\": 0.5, \"axis\": \"Vertical\", \"value\": 1}\n",
      error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(ok->lines.size(), 2u);
  EXPECT_EQ(ok->lines[0].t, 0.5);  // in time order
  EXPECT_EQ(ok->lines[1].key, KeyCode::Space);
}

TEST(InputScriptPlay, LinesApplyOnGameTimeAndPausesRunOnRealTime) {
  lrtest::Harness h(0.1);
  std::string error;
  auto script = InputScript::Parse(
      "{\"t\": 0.3, \"axis\": \"Vertical\", \"value\": 1}\n"
      "{\"t\": 0.5, \"timeScale\": 0}\n"
      "{\"t\": 0.8, \"timeScale\": 1}\n"
      "{\"t\": 1.0, \"press\": \"Resume\"}\n",
      error);
  ASSERT_TRUE(script) << error;
  int presses = 0;
  Input::SetPressHandler([&](GameObject& g) {
    presses += g.name == "Resume";
    return true;
  });
  GameObject::Create("Resume");
  ScriptPlayer player(std::move(*script));
  std::vector<float> vertical, scale;
  for (int i = 0; i < 12; ++i) {
    player.Advance(h.engine);
    h.Frame();
    vertical.push_back(Input::GetAxis("Vertical"));
    scale.push_back(Time::timeScale());
  }
  EXPECT_EQ(vertical[2], 0.0f);
  EXPECT_EQ(vertical[3], 1.0f);  // applied before the frame that starts at 0.3 s
  EXPECT_EQ(scale[5], 0.0f);
  EXPECT_EQ(scale[8], 1.0f);     // un-paused by a line timed while the game stood still
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(player.finished());
  EXPECT_NEAR(h.engine.time.time, 0.9, 1e-6);  // three of the twelve frames were paused
}
