/*
 * Turns device snapshots into the axes, buttons, keys and touches the game reads, with all state
 * kept in the engine's one InputState. BeginFrame saves the last snapshot in `before`, polls the
 * backend into `now` and eases the key-driven axis values. Pressed and released are differences
 * between those two snapshots, so BeginFrame has to run once per frame, ahead of the getters.
 * TouchInput lays on-screen axes and buttons over the same state and falls back on Input.
 */
#include "engine/input/input.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
InputState& TheInput() { return Engine::Get().input; }
// KeyCode::None and codes outside the bitset read as not held. Axis definitions can therefore
// leave unused keys at None, and bitset::test never throws on a code of 512 or above.
bool KeyIn(const InputDevices& d, KeyCode k) {
  const int i = static_cast<int>(k);
  return i > 0 && i < kKeyCodeCount && d.keys.test(static_cast<size_t>(i));
}
const AxisDefinition* FindAxis(std::string_view name) {
  for (const AxisDefinition& a : TheInput().axes)
    if (a.name == name) return &a;
  return nullptr;
}
float DeviceAxis(std::string_view name) {
  const auto& axes = TheInput().now.axes;
  auto it = axes.find(name);
  return it == axes.end() ? 0.0f : it->second;
}
// An axis counts as known if it is defined or if the backend reports one of that name this frame.
// Other names are logged once and remembered in reportedUnknown, so a getter called every frame
// does not flood the log.
bool Known(std::string_view name) {
  if (FindAxis(name) || TheInput().now.axes.count(name)) return true;
  auto& reported = TheInput().reportedUnknown;
  if (!reported.count(name)) {
    reported.emplace(name);
    Debug::LogError("Input axis " + std::string(name) + " is not set up");
  }
  return false;
}
// On a tie the first argument wins; both callers pass the key value first.
float Larger(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }
// Opposite keys held together cancel to 0, and holding both a key and its alternative still counts
// as one step.
int TargetOf(const AxisDefinition& a, const InputDevices& d) {
  int t = 0;
  if (KeyIn(d, a.positive) || KeyIn(d, a.altPositive)) ++t;
  if (KeyIn(d, a.negative) || KeyIn(d, a.altNegative)) --t;
  return t;
}
bool ButtonIn(const AxisDefinition& a, const InputDevices& d) {
  return KeyIn(d, a.positive) || KeyIn(d, a.altPositive);
}
}  // namespace

// ---- scripted backend ----

void ScriptedInput::ClearAxis(std::string_view name) {
  if (auto it = state_.axes.find(name); it != state_.axes.end()) state_.axes.erase(it);
}

// Reusing the id of a finger that is still tracked replaces it and starts a new touch.
void ScriptedInput::TouchDown(int id, Vector2 p) { fingers_[id] = Finger{p, p, true, false}; }
void ScriptedInput::TouchMove(int id, Vector2 p) {
  if (auto it = fingers_.find(id); it != fingers_.end()) it->second.position = p;
}
// Only marks the finger. Poll erases it, once Ended has been reported.
void ScriptedInput::TouchUp(int id) {
  if (auto it = fingers_.find(id); it != fingers_.end()) it->second.lifted = true;
}

// Gives each finger one phase per poll. A finger put down and lifted before the same poll is
// reported as Began in that poll and Ended in the next, then erased, so even the quickest tap
// lasts two frames.
void ScriptedInput::Poll(InputDevices& devices) {
  state_.touches.clear();
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    Finger& f = it->second;
    Touch t;
    t.fingerId = it->first;
    t.position = f.position;
    t.deltaPosition = f.began ? Vector2{} : f.position - f.last;
    t.phase = f.began ? TouchPhase::Began
                      : (f.lifted ? TouchPhase::Ended
                                  : (t.deltaPosition.sqrMagnitude() > 0 ? TouchPhase::Moved : TouchPhase::Stationary));
    state_.touches.push_back(t);
    // Has to follow the delta above, which needs the position from the previous poll.
    f.last = f.position;
    if (f.began && f.lifted) {
      f.began = false;  // report Ended next frame so the press is seen
    } else if (f.lifted) {
      it = fingers_.erase(it);
      continue;
    }
    f.began = false;
    ++it;
  }
  // Typed text belongs to one frame only. The clear is needed because a moved-from string has no
  // guaranteed content.
  state_.inputString = std::move(typed_);
  typed_.clear();
  // Copies rather than moves: keys, axes and the mouse keep their scripted values until they are
  // set again.
  devices = state_;
}

void ScriptedInput::Vibrate(float, float) { ++vibrations_; }

// ---- per-frame state ----

std::vector<AxisDefinition> InputState::DefaultAxes() {
  std::vector<AxisDefinition> a;
  // After the name the fields run negative, positive, altNegative, altPositive, gravity,
  // sensitivity. The left arrow thus drives towards -1 and the right arrow towards +1.
  a.push_back({"Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D});
  a.push_back({"Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W});
  // A rate of 1000 per second makes a button axis jump: at 60 frames a second one step is about
  // 16.7, far more than the distance from 0 to 1.
  a.push_back({"Jump", KeyCode::None, KeyCode::Space, KeyCode::None, KeyCode::None, 1000, 1000});
  a.push_back({"Fire1", KeyCode::None, KeyCode::LeftControl, KeyCode::None, KeyCode::Mouse0, 1000, 1000});
  a.push_back({"Fire2", KeyCode::None, KeyCode::LeftAlt, KeyCode::None, KeyCode::Mouse1, 1000, 1000});
  a.push_back({"Fire3", KeyCode::None, KeyCode::LeftShift, KeyCode::None, KeyCode::Mouse2, 1000, 1000});
  a.push_back({"Submit", KeyCode::None, KeyCode::Return, KeyCode::None, KeyCode::JoystickButton0, 1000, 1000});
  a.push_back({"Cancel", KeyCode::None, KeyCode::Escape, KeyCode::None, KeyCode::JoystickButton1, 1000, 1000});
  // Game controller buttons, in the usual layout.
  const char* pads[] = {"A", "B", "X", "Y", "LB", "RB", "Back", "Start", "LeftAnalogueClick", "RightAnalogueClick"};
  // Relies on the joystick codes being consecutive: "A" gets 330 and "Back", at index 6, gets 336.
  for (int i = 0; i < 10; ++i) {
    a.push_back({pads[i], KeyCode::None, static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + i),
                 KeyCode::None, KeyCode::None, 1000, 1000});
  }
  // Device-only axes (sticks, triggers, mouse) need no keys; naming them marks them as set up.
  for (const char* n : {"Mouse X", "Mouse Y", "Mouse ScrollWheel", "RT", "LT", "Triggers", "LeftAnalogHorizontal",
                        "LeftAnalogVertical", "RightAnalogHorizontal", "RightAnalogVertical"}) {
    // With every key left at None, BeginFrame skips these axes and only the device value counts.
    a.push_back({n});
  }
  return a;
}

void InputState::BeginFrame(int frameCount, float dt) {
  frame = frameCount;
  // Must come before the poll; afterwards both snapshots would be equal and no press or release
  // would ever show.
  before = now;
  backend->Poll(now);
  for (const AxisDefinition& a : axes) {
    if (a.positive == KeyCode::None && a.negative == KeyCode::None && a.altPositive == KeyCode::None &&
        a.altNegative == KeyCode::None)
      continue;
    // The first access creates the entry at 0, the rest position.
    float& v = keyAxisValues[a.name];
    const int target = TargetOf(a, now);
    if (target != 0) {
      // On reversal the old value is dropped first. With v at -0.5, target 1, sensitivity 3 and dt
      // 0.02, v goes to 0 and then to 0.06, instead of creeping up from -0.5 to -0.44.
      if (a.snap && v * static_cast<float>(target) < 0) v = 0;
      v = Mathf::MoveTowards(v, static_cast<float>(target), a.sensitivity * dt);
    } else {
      v = Mathf::MoveTowards(v, 0.0f, a.gravity * dt);
    }
  }
}

// ---- Input ----

float Input::GetAxis(std::string_view name) {
  if (!Known(name)) return 0;
  float keys = 0;
  if (auto it = TheInput().keyAxisValues.find(name); it != TheInput().keyAxisValues.end()) keys = it->second;
  const AxisDefinition* def = FindAxis(name);
  // The dead zone applies to the eased key value alone; device values pass through unfiltered.
  if (def && std::fabs(keys) < def->dead) keys = 0;
  return Larger(keys, DeviceAxis(name));
}

// Skips the easing by reading the held keys directly, and reduces the device value to its sign.
// With the negative key held and the stick at 0.3 the two tie at magnitude 1, and the keys win
// with -1.
float Input::GetAxisRaw(std::string_view name) {
  if (!Known(name)) return 0;
  const AxisDefinition* def = FindAxis(name);
  const float keys = def ? static_cast<float>(TargetOf(*def, TheInput().now)) : 0.0f;
  const float dev = DeviceAxis(name);
  return Larger(keys, dev == 0 ? 0.0f : (dev > 0 ? 1.0f : -1.0f));
}

bool Input::GetButton(std::string_view name) {
  const AxisDefinition* def = FindAxis(name);
  // The result is false either way; Known is called for its one-time log of a name that is not set
  // up. Only the positive keys of an axis act as its button.
  if (!def) return Known(name) && false;
  return ButtonIn(*def, TheInput().now);
}
bool Input::GetButtonDown(std::string_view name) {
  const AxisDefinition* def = FindAxis(name);
  if (!def) return Known(name) && false;
  // The edge is taken over both keys together: pressing Mouse0 while Left Control already holds
  // "Fire1" is not a second press.
  return ButtonIn(*def, TheInput().now) && !ButtonIn(*def, TheInput().before);
}
bool Input::GetButtonUp(std::string_view name) {
  const AxisDefinition* def = FindAxis(name);
  if (!def) return Known(name) && false;
  return !ButtonIn(*def, TheInput().now) && ButtonIn(*def, TheInput().before);
}

bool Input::GetKey(KeyCode k) { return KeyIn(TheInput().now, k); }
bool Input::GetKeyDown(KeyCode k) { return KeyIn(TheInput().now, k) && !KeyIn(TheInput().before, k); }
bool Input::GetKeyUp(KeyCode k) { return !KeyIn(TheInput().now, k) && KeyIn(TheInput().before, k); }
bool Input::anyKey() { return TheInput().now.keys.any(); }
// Keeps the bits set now but not in the previous snapshot. Mouse and joystick buttons share the
// bitset, so they count too.
bool Input::anyKeyDown() { return (TheInput().now.keys & ~TheInput().before.keys).any(); }
bool Input::GetMouseButton(int b) { return GetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b)); }
bool Input::GetMouseButtonUp(int b) { return GetKeyUp(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b)); }
Vector2 Input::mousePosition() { return TheInput().now.mousePosition; }
bool Input::mousePresent() { return TheInput().now.mousePresent; }
int Input::touchCount() { return static_cast<int>(TheInput().now.touches.size()); }
// An index out of range yields a default Touch, whose phase is Began, so check touchCount first.
Touch Input::GetTouch(int i) {
  const auto& t = TheInput().now.touches;
  return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : Touch{};
}
// The reference is to the live snapshot, which the next BeginFrame overwrites.
const std::vector<Touch>& Input::touches() { return TheInput().now.touches; }
Vector3 Input::acceleration() { return TheInput().now.acceleration; }
const std::string& Input::inputString() { return TheInput().now.inputString; }

bool Input::Press(GameObject& target) { return TheInput().pressHandler && TheInput().pressHandler(target); }
void Input::SetPressHandler(std::function<bool(GameObject&)> handler) { TheInput().pressHandler = std::move(handler); }

InputBackend& Input::backend() { return *TheInput().backend; }
void Input::SetBackend(std::unique_ptr<InputBackend> b) { TheInput().backend = std::move(b); }
// Null when another backend is installed; callers have to check.
ScriptedInput* Input::scripted() { return dynamic_cast<ScriptedInput*>(TheInput().backend.get()); }

// ---- touch-input package ----

void TouchInput::SetAxis(std::string_view name, float value) {
  auto& m = TheInput().virtualAxes;
  if (auto it = m.find(name); it != m.end()) {
    it->second = value;
  } else {
    m.emplace(std::string(name), value);
  }
}
void TouchInput::ClearAxis(std::string_view name) {
  auto& m = TheInput().virtualAxes;
  if (auto it = m.find(name); it != m.end()) m.erase(it);
}
bool TouchInput::AxisExists(std::string_view name) { return TheInput().virtualAxes.count(name) > 0; }
float TouchInput::GetAxis(std::string_view name) {
  const auto& m = TheInput().virtualAxes;
  if (auto it = m.find(name); it != m.end()) return it->second;
  return Input::GetAxis(name);
}
// A virtual value is returned as set, not reduced to its sign as a device value is.
float TouchInput::GetAxisRaw(std::string_view name) {
  const auto& m = TheInput().virtualAxes;
  if (auto it = m.find(name); it != m.end()) return it->second;
  return Input::GetAxisRaw(name);
}

namespace {
// Creates the button on first use. The reference stays good as others are added, because std::map
// does not move its nodes.
InputState::VirtualButton& Button(std::string_view name) {
  auto& m = TheInput().virtualButtons;
  auto it = m.find(name);
  if (it == m.end()) it = m.emplace(std::string(name), InputState::VirtualButton{}).first;
  return it->second;
}
// An edge made while input is being handled (the pointer events of on-screen controls) belongs
// to this frame; one made later in the frame belongs to the next, so every press is seen by
// exactly one frame's updates.
int EdgeFrame() {
  const InputState& s = TheInput();
  // During frame 10 an edge is stamped 10 in the input phase and 11 after it.
  return s.frame + (s.inInputPhase ? 0 : 1);
}
const InputState::VirtualButton* FindButton(std::string_view name) {
  const auto& m = TheInput().virtualButtons;
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}
}  // namespace

void TouchInput::SetButtonDown(std::string_view name) {
  auto& b = Button(name);
  // Repeated calls while held must not renew downFrame, or one press would be seen as several.
  if (b.held) return;
  b.held = true;
  b.downFrame = EdgeFrame();
}
void TouchInput::SetButtonUp(std::string_view name) {
  auto& b = Button(name);
  if (!b.held) return;
  b.held = false;
  b.upFrame = EdgeFrame();
}
bool TouchInput::GetButton(std::string_view name) {
  const auto* b = FindButton(name);
  // The FindAxis test keeps a name that exists only on screen from being logged as not set up.
  return (b && b->held) || (FindAxis(name) && Input::GetButton(name));
}
bool TouchInput::GetButtonDown(std::string_view name) {
  const auto* b = FindButton(name);
  // Frame stamps start at -1, so a button never pressed matches no frame counted from 0.
  return (b && b->downFrame == TheInput().frame) || (FindAxis(name) && Input::GetButtonDown(name));
}
bool TouchInput::GetButtonUp(std::string_view name) {
  const auto* b = FindButton(name);
  return (b && b->upFrame == TheInput().frame) || (FindAxis(name) && Input::GetButtonUp(name));
}

void Handheld::Vibrate() { Input::backend().Vibrate(0.2f, 1.0f); }

}  // namespace engine
