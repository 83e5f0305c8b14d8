/*
 * Turns keyboard, controller, touch and tilt readings into one RacerInputs a frame and drives the
 * racer's vehicle with it. Awake finds the vehicle, which OnEnable needs to take the seat and
 * OnDisable to leave it. Update reads the sources that inputType admits, then works the camera and
 * the commands, and sends the inputs last. FixedUpdate separately chooses between keyboard and
 * controller; that choice, kept in inputController, decides which bindings the desktop methods
 * read.
 */
#include "racing/player_control.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"
#include "racing/car_controller.h"
#include "racing/input_manager.h"
#include "racing/mobile_controls.h"
#include "racing/motorbike_controller.h"
#include "racing/player_camera.h"
#include "racing/race_manager.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

namespace {

// A button that is not there counts as released.
float ValueOf(const Handle<TROVA_UIButton>& b) { return b ? b->inputValue : 0.0f; }

// Compares by size but keeps the sign, so -0.8 against 0.3 gives -0.8. On a tie the first argument
// wins: full right from a and full left from b steer as a says.
float LargerOf(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

// The axes and buttons that tell a game controller is in use. "Triggers" is RT - LT, which both
// triggers held cancel out: the triggers are also watched on their own.
constexpr const char* kControllerAxes[] = {"LeftAnalogHorizontal", "LeftAnalogVertical", "Triggers", "RightAnalogHorizontal",
                                           "RightAnalogVertical", "RT", "LT"};

// Looks at 20 consecutive key codes from JoystickButton0, then at the axes. There is no threshold
// here: a reading that is not exactly 0 counts as use.
bool ControllerActive() {
  for (int b = 0; b < 20; ++b)
    if (Input::GetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + b))) return true;
  for (const char* axis : kControllerAxes)
    if (Input::GetAxis(axis) != 0) return true;
  return false;
}

}  // namespace

// A car goes before a motorbike. With neither the result is null, which the callers check for.
RaceVehicle* TROVA_PlayerControl::vehicle() const {
  if (TROVA_Car_Controller* c = car_controller.get()) return c;
  return bike_controller.get();
}

void TROVA_PlayerControl::Awake() {
  car_controller = GetComponent<TROVA_Car_Controller>();
  bike_controller = GetComponent<TROVA_Motorbike_Controller>();
}

void TROVA_PlayerControl::OnEnable() {
  if (RaceVehicle* v = vehicle()) v->seat.Take(*this);
}

void TROVA_PlayerControl::OnDisable() {
  if (RaceVehicle* v = vehicle()) v->seat.Leave(*this);
  // The camera keeps the last flags written to it, so a look key held at this moment would
  // otherwise leave the view turned.
  if (TROVA_PlayerCamera* cam = playerCam.get()) {
    cam->lookLeft = cam->lookRight = cam->lookBack = false;
    cam->orbitX = cam->orbitY = 0;
  }
}

void TROVA_PlayerControl::Start() {
  if (!TROVA_InputManager::instance) {
    Debug::LogError("No Input Manager Found! Please Create an Input Manager by going to Window/CircuitToolbox/RaceComponents");
    // Switching off runs OnDisable, which gives the seat back. playerCam is still unset then,
    // which OnDisable allows for.
    SetEnabled(false);
    return;
  }
  playerCam = FindObjectOfType<TROVA_PlayerCamera>();
  // Read once, here: a setting stored later does not reach this component by itself. Text other
  // than exactly "True", or none, means manual throttle.
  autoAcceleration = PlayerPrefs::GetString(PrefKeys::AutoAcceleration) == "True";
}

void TROVA_PlayerControl::SendInputs(float accel, float brake, float steer, float handbrake, bool nitro) {
  // Done here, after the sources are merged, so that it holds across them: automatic throttle 1
  // from the desktop with touch brake 0.5 goes out as throttle 0, brake 0.5.
  if (brake > 0) accel = 0;
  if (RaceVehicle* v = vehicle()) v->Drive(*this, RacerInputs{accel, brake, steer, handbrake, nitro});
}

void TROVA_PlayerControl::RespawnPlayer() {
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  const auto* stats = GetComponent<TROVA_Statistics>();
  // RespawnRacer itself ignores the call before the start or while no node has been passed.
  if (race && stats) race->RespawnRacer(*gameObject(), stats->lastPassedNode.get(), 3);
}

void TROVA_PlayerControl::Update() {
  const TROVA_InputManager* bindings = TROVA_InputManager::instance.get();
  if (!bindings) return;
  if (inputType != InputTypes::Desktop)
    if (TROVA_MobileControlManager* mobile = TROVA_MobileControlManager::_instance()) mobile->UpdatePanels(*this);
  RacerInputs in;
  switch (inputType) {
    case InputTypes::Desktop: in = DesktopInputs(); break;
    case InputTypes::Mobile: in = MobileInputs(); break;
    case InputTypes::Automatic: {
      // Every source drives: the larger of each input, as the input layer combines a key axis
      // with a device axis of the same name.
      const RacerInputs d = DesktopInputs(), m = MobileInputs();
      in = {std::max(d.motor, m.motor), std::max(d.brake, m.brake), LargerOf(d.steer, m.steer), std::max(d.handbrake, m.handbrake),
            d.nitro || m.nitro};
      break;
    }
  }
  // In Mobile mode the desktop's camera, pause and respawn bindings are not read at all.
  if (inputType != InputTypes::Mobile) {
    DesktopCamera(*bindings);
    DesktopCommands(*bindings);
  }
  SendInputs(in.motor, in.brake, in.steer, in.handbrake, in.nitro);
}

RacerInputs TROVA_PlayerControl::DesktopInputs() {
  const TROVA_InputManager* bindings = TROVA_InputManager::instance.get();
  if (!bindings) return {};
  RacerInputs in;
  if (inputController == InputController::Keyboard) {
    const auto& k = bindings->keyboardInput;
    const float vertical = Input::GetAxis(k.verticalAxis);
    // One axis serves both pedals: 0.6 is throttle 0.6 and brake 0, -0.6 is throttle 0 and brake
    // 0.6. Automatic throttle stays 1 here even while braking; SendInputs takes it away.
    in.motor = autoAcceleration ? 1.0f : Mathf::Clamp01(vertical);
    in.brake = Mathf::Clamp01(-vertical);
    in.handbrake = Mathf::Clamp01(Input::GetAxis(k.handbrakeAxis));
    in.steer = Mathf::Clamp(Input::GetAxis(k.horizontalAxis), -1.0f, 1.0f);
    in.nitro = Input::GetKey(k.nitroKey);
  } else {
    const auto& x = bindings->xboxControllerInput;
    // Throttle and brake have an axis each, so both can be above 0 at once; SendInputs then lets
    // the brake win.
    in.motor = autoAcceleration ? 1.0f : Mathf::Clamp01(Input::GetAxis(x.verticalAxis));
    in.brake = Mathf::Clamp01(Input::GetAxis(x.negativeVerticalAxis));
    in.steer = Input::GetAxis(x.horizontalAxis);
    in.handbrake = Input::GetButton(x.handbrakeButton) ? 1.0f : 0.0f;
    in.nitro = Input::GetButton(x.nitroButton);
  }
  return in;
}

RacerInputs TROVA_PlayerControl::MobileInputs() const {
  const TROVA_InputManager* bindings = TROVA_InputManager::instance.get();
  if (!bindings) return {};
  const auto& m = bindings->mobileInput;
  // Chooses only which pair of pedal buttons is read; a value other than "Touch" means the tilt
  // panel's pair. Steering follows mobileSteerType instead, and the handbrake and nitro buttons
  // are common to both panels.
  const bool touch = PlayerPrefs::GetString(PrefKeys::MobileControlType) == "Touch";
  RacerInputs in;
  if (mobileSteerType == MobileSteerType::TouchSteer) {
    // Both arrows held cancel out, and right 1 with left 0.25 steers 0.75. If either arrow is
    // absent there is no steering.
    in.steer = m.steerRight && m.steerLeft ? m.steerRight->inputValue - m.steerLeft->inputValue : 0.0f;
  } else {
    in.steer = Input::acceleration().x;  // g sideways, as it comes
  }
  in.motor = autoAcceleration ? 1.0f : ValueOf(touch ? m.accelerate : m.accelerateT);
  in.brake = ValueOf(touch ? m.brake : m.brakeT);
  in.handbrake = ValueOf(m.handBrake);
  in.nitro = m.nitro && m.nitro->buttonPressed;
  return in;
}

void TROVA_PlayerControl::DesktopCamera(const TROVA_InputManager& bindings) {
  TROVA_PlayerCamera* cam = playerCam.get();
  if (!cam) return;
  bool left = false, right = false, back = false, change = false;
  if (inputController == InputController::Keyboard) {
    const auto& k = bindings.keyboardInput;
    change = Input::GetKeyDown(k.switchCamera);
    left = Input::GetKey(k.cameraLookLEFT);
    right = Input::GetKey(k.cameraLookRIGHT);
    back = Input::GetKey(k.cameraLookBACK);
    cam->orbitX = Input::GetAxis(k.orbitXaxis);
    cam->orbitY = Input::GetAxis(k.orbitYaxis);
  } else {
    const auto& x = bindings.xboxControllerInput;
    change = Input::GetButtonDown(x.switchCamera);
    left = Input::GetButton(x.cameraLookLEFT);
    right = Input::GetButton(x.cameraLookRIGHT);
    back = Input::GetButton(x.cameraLookBACK);
    cam->orbitX = Input::GetAxis(x.orbitXaxis);
    cam->orbitY = Input::GetAxis(x.orbitYaxis);
  }
  if (change) cam->SwitchCameras();
  // Reversing faster than 2 m/s looks back too.
  bool reversing = false;
  // The velocity is turned into the target's own frame, where negative z is backwards, so a
  // sideways slide does not count. Exactly -2 already does. Without a body or target the racer is
  // taken as not reversing.
  if (const RigidBody* body = cam->rigid.get(); body && cam->target)
    reversing = cam->target->InverseTransformDirection(body->velocity()).z <= -2;
  cam->lookLeft = left;
  cam->lookRight = right;
  cam->lookBack = (left && right) || back || reversing;
}

void TROVA_PlayerControl::DesktopCommands(const TROVA_InputManager& bindings) {
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (inputController == InputController::Keyboard) {
    if (Input::GetKeyDown(bindings.keyboardInput.pauseKey) && race) race->PauseRace();
    if (Input::GetKeyDown(bindings.keyboardInput.respawnKey)) RespawnPlayer();
  } else {
    if (Input::GetButtonDown(bindings.xboxControllerInput.pauseButton) && race) race->PauseRace();
    // Held, it respawns again every frame.
    if (Input::GetButton(bindings.xboxControllerInput.respawnButton)) RespawnPlayer();
  }
}

void TROVA_PlayerControl::FixedUpdate() {
  if (autoDetect) DetectController();
}

void TROVA_PlayerControl::DetectController() {
  const bool pad = ControllerActive();
  // The two switches are not symmetrical: controller use wins at once, but going back takes a new
  // key press while the controller rests. A controller merely let go therefore stays selected, and
  // the choice does not flicker between inputs.
  if (inputController != InputController::XboxController && pad) {
    inputController = InputController::XboxController;
    Debug::Log("Switched to Controller input");
  } else if (inputController == InputController::XboxController && !pad && Input::anyKeyDown()) {
    inputController = InputController::Keyboard;
    Debug::Log("Switched to Keyboard input");
  }
}

}  // namespace CVLN
