#pragma once
// The race's input bindings: TROVA_InputManager, a scene singleton the player's race input reads.
// Axis and button names are the engine's device layer's (engine/input/input.h,
// engine/platform/sdl_devices.h): "Vertical" and "Horizontal" are W/S and A/D or the arrow keys
// (and the left stick and d-pad), "Jump" is Space; a game controller's triggers are "RT" and "LT"
// (0..1), its sticks "LeftAnalogHorizontal" ... and its buttons "A", "B", "Y", "LB", "RB",
// "Back", "Start", "RightAnalogueClick"; the mouse's motion "Mouse X" and "Mouse Y". Controllers
// may be plugged in and out while the game runs.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/input/key_code.h"

namespace CVLN {

class TROVA_UIButton;

class TROVA_InputManager : public engine::Component {
 public:
  struct KeyboardInput {
    std::string verticalAxis = "Vertical";    // up: throttle, down: brake
    std::string horizontalAxis = "Horizontal";
    std::string handbrakeAxis = "Jump";
    engine::KeyCode nitroKey = engine::KeyCode::LeftShift;
    engine::KeyCode respawnKey = engine::KeyCode::Return;
    engine::KeyCode pauseKey = engine::KeyCode::Escape;
    engine::KeyCode switchCamera = engine::KeyCode::V;
    engine::KeyCode cameraLookLEFT = engine::KeyCode::Q;
    engine::KeyCode cameraLookRIGHT = engine::KeyCode::E;
    engine::KeyCode cameraLookBACK = engine::KeyCode::C;
    std::string orbitYaxis = "Mouse Y";
    std::string orbitXaxis = "Mouse X";
  };
  struct XboxControllerInput {
    std::string verticalAxis = "RT";
    std::string negativeVerticalAxis = "LT";
    std::string horizontalAxis = "LeftAnalogHorizontal";
    std::string handbrakeButton = "B";
    std::string nitroButton = "A";
    std::string respawnButton = "Y";
    std::string pauseButton = "Start";
    std::string switchCamera = "Back";
    std::string cameraLookLEFT = "LB";
    std::string cameraLookRIGHT = "RB";
    std::string cameraLookBACK = "RightAnalogueClick";
    std::string orbitYaxis = "RightAnalogVertical";
    std::string orbitXaxis = "RightAnalogHorizontal";
  };
  // The on-screen controls, filled by the mobile control manager at set-up (the T pedals are the
  // tilt panel's).
  struct MobileInput {
    engine::Handle<TROVA_UIButton> accelerate, accelerateT, brake, brakeT, handBrake, nitro, steerRight, steerLeft;
  };

  static inline engine::SceneInstance<TROVA_InputManager> instance;

  KeyboardInput keyboardInput;
  XboxControllerInput xboxControllerInput;
  MobileInput mobileInput;
  bool dontDestroyOnLoad = false;  // the object survives scene loads

  void Awake() override;
  void OnEnable() override { instance.Claim(*this); }
  void OnDisable() override { instance.Release(*this); }
};

}  // namespace CVLN
