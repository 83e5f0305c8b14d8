// The player's race input on the oval: a keyboard drives the bus round a lap; the keyboard, a game
// controller and the on-screen touch controls give the racer the same inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "racing/input_manager.h"
#include "engine/physics/rigid_body.h"
#include "racing/mobile_controls.h"
#include "racing/player_camera.h"
#include "racing/race_manager.h"
#include "racing/opponent_control.h"
#include "racing/player_control.h"
#include "racing/race_vehicle.h"
#include "tests/racing/race_scene_fixture.h"

using namespace engine;
using namespace CVLN;

namespace {

class RaceInput : public racetest::OvalRace {
 protected:
  RaceVehicle* PlayerVehicle() const { return Player()->GetComponent<RaceVehicle>(); }
  TROVA_PlayerControl* PlayerInput() const { return Player()->GetComponent<TROVA_PlayerControl>(); }
  static Vector2 ControlCentre(const char* name) {
    ui::EventSystem::current().Layout();  // a headless run lays out only when a pointer asks
    GameObject* g = GameObject::Find(name);
    EXPECT_TRUE(g) << name;
    return g ? g->GetComponent<ui::RectTransform>()->screenRect().center() : Vector2{};
  }
};

// A script at the keys, as a player would drive, for the one lap of the race: W held up to 60 km/h, A or D while the look-ahead
// point is more than 3 degrees off the nose. It goes through the keyboard's axes and the player's
// race input only.
TEST_F(RaceInput, AKeyboardScriptDrivesThePlayersBusRoundALap) {
  content::RaceSceneSetup s;
  s.racers = 1;
  s.laps = 1;
  Race(s, false);
  ASSERT_TRUE(PlayerInput());
  ASSERT_TRUE(PlayerInput()->isActiveAndEnabled());
  ASSERT_TRUE(Started());
  RaceVehicle* v = PlayerVehicle();
  float fastest = 0;
  const bool lapped = Until([&] {
    const Transform* aim = Player()->target.get();
    float angle = 0;
    if (aim) {
      const Vector3 local = Player()->transform()->InverseTransformPoint(aim->position());
      angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
    }
    h.input().SetKey(KeyCode::W, v->currentSpeed < 60);
    h.input().SetKey(KeyCode::D, angle > 3);
    h.input().SetKey(KeyCode::A, angle < -3);
    fastest = std::max(fastest, v->currentSpeed);
    return Player()->finishedRace;
  }, 120);
  EXPECT_TRUE(lapped);
  EXPECT_GT(fastest, 40);
  EXPECT_FALSE(PlayerInput()->autoAcceleration);
  // Home, with the race going on: the AI takes the bus over and drives on, keys or none.
  for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::D}) h.input().SetKey(k, false);
  h.Frames(2);
  EXPECT_FALSE(PlayerInput()->isActiveAndEnabled());
  auto* ai = Player()->GetComponent<TROVA_OpponentControl>();
  ASSERT_TRUE(ai);
  EXPECT_TRUE(ai->isActiveAndEnabled());
  EXPECT_TRUE(v->seat.IsDriver(*ai));
  h.Seconds(8);
  EXPECT_GT(v->currentSpeed, 20);
}

// One table: each row is what a player does on the keyboard, on a game controller and on the
// touch panel, and what the racer must receive from each of them. The controller is picked up by
// use ("Switched to Controller input") and the keyboard again when a key goes down.
TEST_F(RaceInput, TheKeyboardAGameControllerAndTheTouchButtonsGiveTheSameRacerInputs) {
  content::RaceSceneSetup s;
  s.racers = 2;
  Race(s, false, 120);  // on the grid throughout: the inputs arrive, nothing moves
  TROVA_PlayerControl* input = PlayerInput();
  ASSERT_TRUE(input);
  ASSERT_EQ(input->inputType, TROVA_PlayerControl::InputTypes::Automatic);
  RaceVehicle* v = PlayerVehicle();
  ScriptedInput& in = h.input();
  const KeyCode pad0 = KeyCode::JoystickButton0;
  auto padButton = [&](int i) { return static_cast<KeyCode>(static_cast<int>(pad0) + i); };
  struct Row {
    const char* name;
    std::vector<KeyCode> keys;
    std::vector<std::pair<const char*, float>> padAxes;
    std::vector<int> padButtons;  // 0 A, 1 B
    std::vector<const char*> controls;
    RacerInputs want;
  } rows[] = {
      {"throttle", {KeyCode::W}, {{"RT", 1}}, {}, {"Accelerate"}, {1, 0, 0, 0, false}},
      {"brake", {KeyCode::S}, {{"LT", 1}}, {}, {"Brake"}, {0, 1, 0, 0, false}},
      {"left", {KeyCode::A}, {{"LeftAnalogHorizontal", -1}}, {}, {"SteerLeft"}, {0, 0, -1, 0, false}},
      {"right", {KeyCode::RightArrow}, {{"LeftAnalogHorizontal", 1}}, {}, {"SteerRight"}, {0, 0, 1, 0, false}},
      {"handbrake", {KeyCode::Space}, {}, {1}, {"Handbrake"}, {0, 0, 0, 1, false}},
      {"nitro", {KeyCode::LeftShift}, {}, {0}, {"Nitro"}, {0, 0, 0, 0, true}},
      // (W and S are the one vertical axis: together they cancel, so the keyboard has no such row.)
      {"throttle and brake: brake only", {}, {{"RT", 1}, {"LT", 1}}, {}, {"Accelerate", "Brake"},
       {0, 1, 0, 0, false}},
  };
  auto expectInputs = [&](const RacerInputs& want, const char* source) {
    const RacerInputs got = v->inputs();
    EXPECT_NEAR(got.motor, want.motor, 1e-4f) << source;
    EXPECT_NEAR(got.brake, want.brake, 1e-4f) << source;
    EXPECT_NEAR(got.steer, want.steer, 1e-4f) << source;
    EXPECT_NEAR(got.handbrake, want.handbrake, 1e-4f) << source;
    EXPECT_EQ(got.nitro, want.nitro) << source;
  };
  auto rest = [&] {
    h.Seconds(1);  // the key axes and the touch controls fall back
    expectInputs({}, "at rest");
  };
  h.Seconds(1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The keyboard (its axes ramp at 3 a second: full within a second).
    if (!r.keys.empty()) {
      for (KeyCode k : r.keys) in.SetKey(k, true);
      h.Seconds(1);
      EXPECT_EQ(input->inputController, TROVA_PlayerControl::InputController::Keyboard);
      expectInputs(r.want, "keyboard");
      for (KeyCode k : r.keys) in.SetKey(k, false);
      rest();
    }
    // The game controller.
    for (const auto& [axis, value] : r.padAxes) in.SetAxis(axis, value);
    float triggers = 0;  // RT - LT, as the device layer gives it
    for (const auto& [axis, value] : r.padAxes) triggers += std::string(axis) == "RT" ? value : std::string(axis) == "LT" ? -value : 0;
    in.SetAxis("Triggers", triggers);
    for (int b : r.padButtons) in.SetKey(padButton(b), true);
    h.Frames(2);
    EXPECT_EQ(input->inputController, TROVA_PlayerControl::InputController::XboxController);
    expectInputs(r.want, "controller");
    for (const auto& [axis, value] : r.padAxes) in.SetAxis(axis, 0);
    in.SetAxis("Triggers", 0);
    for (int b : r.padButtons) in.SetKey(padButton(b), false);
    h.Frames(2);
    expectInputs({}, "controller let go");
    // The touch panel: a finger on each control, held past a pedal's full travel (1 / 1.5 s).
    int finger = 0;
    for (const char* c : r.controls) in.TouchDown(finger++, ControlCentre(c));
    h.Seconds(1);
    expectInputs(r.want, "touch");
    for (int f = 0; f < finger; ++f) in.TouchUp(f);
    rest();
    // A key brings the keyboard back for the next row.
    in.SetKey(KeyCode::UpArrow, true);
    h.Frames(2);
    in.SetKey(KeyCode::UpArrow, false);
    rest();
  }
}

// The commands, from the keyboard and from a game controller: the camera's views and looks, pause
// and respawn (the controller's respawn button held puts the racer back every frame).
TEST_F(RaceInput, TheCameraPauseAndRespawnCommandsWorkFromTheKeysAndTheController) {
  content::RaceSceneSetup s;
  s.racers = 2;
  s.randomGrid = false;
  s.playerStartRank = 1;
  Race(s, false);
  ASSERT_TRUE(Started());
  ScriptedInput& in = h.input();
  in.SetKey(KeyCode::W, true);
  h.Seconds(4);
  in.SetKey(KeyCode::W, false);
  TROVA_PlayerControl* input = PlayerInput();
  TROVA_PlayerCamera* cam = input->playerCam.get();
  ASSERT_TRUE(cam);
  auto pad = [](int i) { return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + i); };
  struct Source {
    const char* name;
    KeyCode next, left, right, back, pause, respawn;
  } sources[] = {{"keyboard", KeyCode::V, KeyCode::Q, KeyCode::E, KeyCode::C, KeyCode::Escape, KeyCode::Return},
                 {"controller", pad(6), pad(4), pad(5), pad(9), pad(7), pad(3)}};
  auto tap = [&](KeyCode k) {
    in.SetKey(k, true);
    h.Frame();
    in.SetKey(k, false);
    h.Frame();
  };
  for (const Source& src : sources) {
    SCOPED_TRACE(src.name);
    h.Seconds(0.5);
    // The views: chase -> roof -> driver -> chase.
    for (int want : {0, 1, -1}) {
      tap(src.next);
      EXPECT_EQ(cam->index, want);
      EXPECT_EQ(input->inputController == TROVA_PlayerControl::InputController::XboxController, src.next != KeyCode::V);
    }
    // The looks: left, right, both (back), back.
    struct Look {
      std::vector<KeyCode> held;
      bool left, right, back;
    } looks[] = {{{src.left}, true, false, false}, {{src.right}, false, true, false}, {{src.left, src.right}, true, true, true}, {{src.back}, false, false, true}};
    for (const Look& l : looks) {
      for (KeyCode k : l.held) in.SetKey(k, true);
      h.Frames(2);
      EXPECT_EQ(cam->lookLeft, l.left);
      EXPECT_EQ(cam->lookRight, l.right);
      EXPECT_EQ(cam->lookBack, l.back);
      for (KeyCode k : l.held) in.SetKey(k, false);
      h.Frames(2);
      EXPECT_FALSE(cam->lookLeft || cam->lookRight || cam->lookBack);
    }
    // Pause and back.
    tap(src.pause);
    EXPECT_EQ(race->_raceState, TROVA_RaceManager::RaceState::Paused);
    tap(src.pause);
    EXPECT_EQ(race->_raceState, TROVA_RaceManager::RaceState::Racing);
    // Respawn: back at the last passed node (or the first free one after it).
    const Transform* node = Player()->lastPassedNode.get();
    ASSERT_TRUE(node);
    auto* body = Player()->GetComponent<RigidBody>();
    auto moveAway = [&] {
      body->SetPosition(node->position() + Vector3{0, 0.1f, 0} + node->right() * 4);
      Player()->transform()->SetPosition(node->position() + Vector3{0, 0.1f, 0} + node->right() * 4);
    };
    auto atNode = [&] { return Vector3::Distance(Player()->transform()->position(), node->position() + Vector3{0, 0.1f, 0}) < 0.05f; };
    moveAway();
    in.SetKey(src.respawn, true);
    h.Frame();
    EXPECT_TRUE(atNode());
    // Held on: each frame it is moved off the road, it is put back (at the node it passed last,
    // which by then may be the next one).
    int again = 0;
    for (int f = 0; f < 5; ++f) {
      moveAway();
      const Vector3 away = Player()->transform()->position();
      h.Frame();
      again += Vector3::Distance(Player()->transform()->position(), away) > 1 ? 1 : 0;
    }
    in.SetKey(src.respawn, false);
    h.Frame();
    EXPECT_EQ(again, src.respawn == KeyCode::Return ? 0 : 5);  // a key: once a press; the button: every frame held
    h.Seconds(3.5);  // through the respawn's 3 s without collisions
  }
  // Reversing faster than 2 m/s looks back by itself.
  tap(KeyCode::UpArrow);  // the keyboard again
  in.SetKey(KeyCode::S, true);
  EXPECT_TRUE(Until([&] { return cam->lookBack; }, 8));
  EXPECT_LE(Player()->transform()->InverseTransformDirection(Player()->GetComponent<RigidBody>()->velocity()).z, -2);
  in.SetKey(KeyCode::S, false);
}

// A touch pedal travels at 1.5 a second: a tap within one frame does nothing, a third of a second
// gives half throttle. With automatic throttle the gas pedal is not needed and the brake still
// cancels the throttle.
TEST_F(RaceInput, TouchPedalsTravelInTwoThirdsOfASecondAndAutomaticThrottleStillBrakes) {
  content::RaceSceneSetup s;
  s.racers = 2;
  Race(s, false, 120);
  RaceVehicle* v = PlayerVehicle();
  ScriptedInput& in = h.input();
  const Vector2 gas = ControlCentre("Accelerate"), brake = ControlCentre("Brake");
  h.Seconds(3);  // past the opening fade, which holds the screen's touches while it shows
  in.TouchDown(0, gas);
  in.TouchUp(0);
  h.Frames(3);
  EXPECT_EQ(v->inputs().motor, 0);
  in.TouchDown(1, gas);
  h.Seconds(1.0 / 3.0);
  EXPECT_NEAR(v->inputs().motor, 0.5f, 0.031f);  // within a frame's travel (0.03)
  in.TouchUp(1);
  h.Seconds(1);
  EXPECT_EQ(v->inputs().motor, 0);

  PlayerInput()->autoAcceleration = true;
  h.Frames(2);
  EXPECT_EQ(v->inputs().motor, 1);
  in.TouchDown(2, brake);
  h.Seconds(1);
  EXPECT_EQ(v->inputs().motor, 0);
  EXPECT_NEAR(v->inputs().brake, 1, 1e-4f);
}

}  // namespace
