#pragma once
// Device input as the game reads it: named axes and buttons, keys held / pressed / released this
// frame, touches, the accelerometer and vibration. A backend (SDL in a window, a script in tests
// and headless runs) reports the devices once per frame; everything else is derived here.
//
// Axes: an axis defined by keys moves towards -1/0/+1 at `sensitivity` per second while a key is
// held and falls back at `gravity` per second (snapping through 0 on reversal); a device axis of
// the same name (a stick, a trigger, a scripted value) is read as is. GetAxis returns whichever of
// the two is larger in magnitude.
#include <bitset>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/vector.h"
#include "engine/input/key_code.h"

namespace engine {

class GameObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels, origin bottom-left
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

// What a backend reports for one frame.
struct InputDevices {
  std::bitset<kKeyCodeCount> keys;
  std::map<std::string, float, std::less<>> axes;  // device axes by name ("RT", "Mouse X", ...)
  std::vector<Touch> touches;
  Vector3 acceleration{0, 0, -1};  // in g, device lying flat face up
  Vector2 mousePosition;           // pixels, origin bottom-left
  bool mousePresent = false;
  std::string inputString;         // text typed this frame
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Brings `devices` up to date for the frame about to run.
  virtual void Poll(InputDevices& devices) = 0;
  virtual void Vibrate(float /*seconds*/, float /*strength*/) {}
};

// Holds whatever tests and scripts set; touches get their phases from frame to frame.
class ScriptedInput final : public InputBackend {
 public:
  void SetKey(KeyCode key, bool down) { state_.keys.set(static_cast<size_t>(key), down); }
  void SetAxis(std::string name, float value) { state_.axes[std::move(name)] = value; }
  void ClearAxis(std::string_view name);
  void SetAcceleration(Vector3 g) { state_.acceleration = g; }
  void SetMouse(Vector2 position, bool present = true) {
    state_.mousePosition = position;
    state_.mousePresent = present;
  }
  void Type(std::string text) { typed_ += text; }
  // A finger goes down, moves, lifts.
  void TouchDown(int fingerId, Vector2 position);
  void TouchMove(int fingerId, Vector2 position);
  void TouchUp(int fingerId);

  void Poll(InputDevices& devices) override;
  void Vibrate(float seconds, float strength) override;
  int vibrations() const { return vibrations_; }

 private:
  struct Finger {
    Vector2 position, last;
    bool began = true, lifted = false;
  };
  InputDevices state_;
  std::map<int, Finger> fingers_;
  std::string typed_;
  int vibrations_ = 0;
};

struct AxisDefinition {
  std::string name;
  KeyCode negative = KeyCode::None, positive = KeyCode::None;
  KeyCode altNegative = KeyCode::None, altPositive = KeyCode::None;
  float gravity = 3, sensitivity = 3, dead = 0.001f;
  bool snap = true;
};

struct InputState {
  std::unique_ptr<InputBackend> backend = std::make_unique<ScriptedInput>();
  InputDevices now, before;
  std::vector<AxisDefinition> axes = DefaultAxes();
  std::map<std::string, float, std::less<>> keyAxisValues;
  std::set<std::string, std::less<>> reportedUnknown;
  bool inInputPhase = false;  // between the poll and the first physics step / update of a frame
  int frame = 0;

  // The touch-input package's on-screen controls.
  struct VirtualButton {
    bool held = false;
    int downFrame = -1, upFrame = -1;
  };
  std::map<std::string, float, std::less<>> virtualAxes;
  std::map<std::string, VirtualButton, std::less<>> virtualButtons;

  // How a scripted "press" clicks an object; the interface toolkit installs it.
  std::function<bool(GameObject&)> pressHandler;

  void BeginFrame(int frameCount, float unscaledDelta);
  static std::vector<AxisDefinition> DefaultAxes();
};

class Input {
 public:
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  static bool mousePresent();
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static Vector3 acceleration();
  static const std::string& inputString();

  // Clicks an on-screen control as a pointer would (through the interface toolkit's handler).
  // False when nothing could take the press.
  static bool Press(GameObject& target);
  static void SetPressHandler(std::function<bool(GameObject&)> handler);

  static InputBackend& backend();
  static void SetBackend(std::unique_ptr<InputBackend> backend);
  // The scripted backend, when that is the one in use (tests, --script, headless runs).
  static ScriptedInput* scripted();
};

// The touch-input package: virtual axes and buttons written by on-screen controls, read together
// with the hardware. A virtual axis, once set, answers for its name; buttons and keys are held
// when either the on-screen control or the hardware holds them.
class TouchInput {
 public:
  static void SetAxis(std::string_view name, float value);
  static void SetAxisZero(std::string_view name) { SetAxis(name, 0); }
  static void ClearAxis(std::string_view name);
  static bool AxisExists(std::string_view name);
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);

  static void SetButtonDown(std::string_view name);
  static void SetButtonUp(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);

  static bool GetKey(KeyCode key) { return Input::GetKey(key); }
  static bool GetKeyDown(KeyCode key) { return Input::GetKeyDown(key); }
  static bool GetKeyUp(KeyCode key) { return Input::GetKeyUp(key); }
};

namespace Handheld {
// A short buzz: controller rumble in a window, counted when headless.
void Vibrate();
}  // namespace Handheld

}  // namespace engine
