#pragma once
// The player's race input: TROVA_PlayerControl, on the player's racer, reads the keyboard, a game
// controller or the on-screen touch and tilt controls each frame and drives the racer with them
// (it holds the racer's driver seat while enabled). It also works the player camera's look and
// viewpoints, the pause and the respawn. Its bindings are the scene's TROVA_InputManager; without
// one it logs an error and switches itself off.
//
//   Desktop    the keyboard, or the game controller once one is used (autoDetect switches by
//              use: controller buttons or sticks -> "Switched to Controller input"; a key while
//              the controller rests -> "Switched to Keyboard input")
//   Mobile     the touch panel (arrows steer) or the tilt panel (the device's sideways tilt in g
//              steers; on a desktop, Left Alt + arrow keys tilt a pretend phone), by the stored
//              "MobileControlType"
//   Automatic  both: each input is the larger of the two sources (as a key axis and a device axis
//              of the same name are combined), so the keyboard, a controller and the screen all
//              drive, and the desktop's camera, pause and respawn keys work
//
// Whatever the source: the brake cancels the throttle; automatic throttle ("AutoAcceleration" is
// "True") holds it full unless braking. Looking back: both look keys, the look-back key, or
// reversing faster than 2 m/s. Switched off (finished, knocked out, a replay), it leaves the seat
// and clears the camera's look flags.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "racing/race_vehicle.h"

namespace CVLN {

class TROVA_Car_Controller;
class TROVA_Motorbike_Controller;
class TROVA_PlayerCamera;
class TROVA_InputManager;

class TROVA_PlayerControl : public engine::Component {
 public:
  enum class InputTypes { Desktop = 0, Mobile = 1, Automatic = 2 };
  enum class InputController { Keyboard = 0, XboxController = 1 };
  enum class MobileSteerType { TiltToSteer = 0, TouchSteer = 1 };

  InputTypes inputType = InputTypes::Automatic;
  engine::Handle<TROVA_Car_Controller> car_controller;
  engine::Handle<TROVA_Motorbike_Controller> bike_controller;
  InputController inputController = InputController::Keyboard;
  bool autoDetect = true;
  MobileSteerType mobileSteerType = MobileSteerType::TiltToSteer;
  bool autoAcceleration = false;  // from the store before the first frame
  engine::Handle<TROVA_PlayerCamera> playerCam;

  // Drives the racer: the throttle is 0 whenever the brake is above 0.
  void SendInputs(float accel, float brake, float steer, float handbrake, bool nitro);
  // Puts the player back on the track at its last passed node, passing through others for 3 s.
  void RespawnPlayer();
  // What the desktop and the mobile controls give this frame (tests read them).
  RacerInputs DesktopInputs();
  RacerInputs MobileInputs() const;
  RaceVehicle* vehicle() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void DesktopCamera(const TROVA_InputManager& bindings);
  void DesktopCommands(const TROVA_InputManager& bindings);
  void DetectController();
};

}  // namespace CVLN
