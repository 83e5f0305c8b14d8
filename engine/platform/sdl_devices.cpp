/*
 * Turns SDL events into the input state of each frame. Handle updates running state as events
 * arrive: held keys, fingers, pads, and sums of mouse travel, wheel and typed text. Fill copies
 * that state out once a frame, clears the sums and moves key releases and touch phases on by one
 * step, so a key or finger tapped between two frames is still seen. Poll measures the time between
 * frames and calls Fill. Positions are in drawable pixels with y up, converted with the sizes last
 * given to SetWindowSize.
 */
#include "engine/platform/sdl_devices.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/platform/sdl_keys.h"

namespace engine {

namespace {
// The key under which the left mouse button poses as a finger in fingers_, at the far end of the
// range from ordinary touch ids.
constexpr int64_t kMouseFinger = std::numeric_limits<int64_t>::min();
constexpr float kStickDeadZone = 0.2f;     // of full deflection: worn sticks rest off centre
constexpr float kTriggerDeadZone = 0.04f;
constexpr float kMouseAxisScale = 0.1f;    // axis units per pixel of mouse travel
constexpr float kTiltLimit = 0.5f;         // g of pretend tilt
constexpr float kTiltRate = 2.0f;          // g per second

// The raw range is lopsided: 32767 gives exactly 1, but -32768 would fall just below -1 without
// the clamp.
float Unit(int16_t raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

// Radial dead zone, then rescaled so the edge of the dead zone reads 0 and full deflection 1.
Vector2 Stick(int16_t x, int16_t y) {
  const Vector2 v{Unit(x), -Unit(y)};  // SDL's y grows downwards; ours is up
  const float m = v.magnitude();
  if (m < kStickDeadZone) return {};
  // A push of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. A diagonal can be longer than 1, hence the cap.
  const float scaled = std::min(1.0f, (m - kStickDeadZone) / (1 - kStickDeadZone));
  // Keeps the direction and changes only the length; m is at least the dead zone here, so the
  // division is never by 0.
  return v * (scaled / m);
}

float Trigger(int16_t raw) {
  const float t = std::max(0.0f, Unit(raw));
  // A pull of 0.52 gives (0.52 - 0.04) / 0.96 = 0.5, so the value climbs from 0 without a jump at
  // the dead zone.
  return t < kTriggerDeadZone ? 0.0f : (t - kTriggerDeadZone) / (1 - kTriggerDeadZone);
}

// Compares sizes but keeps the sign: -0.8 beats 0.5. On a tie the first argument wins.
float Larger(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

// Updates in place: names longer than the short-string buffer would allocate on every lookup
// through operator[].
void Put(std::map<std::string, float, std::less<>>& axes, std::string_view name, float v) {
  // The transparent std::less<> lets find take the string_view as it is; a std::string is built
  // only when a name first appears.
  if (auto it = axes.find(name); it != axes.end()) {
    it->second = v;
  } else {
    axes.emplace(std::string(name), v);
  }
}
}  // namespace

SdlDevices::SdlDevices() {
  // Real fingers come as touch events; the mouse events SDL would make from them are dropped.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The other direction is off too: the left button already feeds fingers_ in Handle, and touches
  // made from the mouse would add a second finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_WasInit(SDL_INIT_SENSOR)) OpenSensor();
}

SdlDevices::~SdlDevices() {
  for (auto& [id, p] : pads_)
    if (p.handle) SDL_GameControllerClose(p.handle);
  // sensorPad_ needs no close of its own, as it is one of the handles in pads_.
  if (sensor_) SDL_SensorClose(sensor_);
}

void SdlDevices::OpenSensor() {
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    // The first accelerometer that opens is used; one that fails to open is passed over.
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    sensor_ = SDL_SensorOpen(i);
    if (sensor_) {
      Debug::Log(std::string("Accelerometer: ") + (SDL_SensorGetName(sensor_) ? SDL_SensorGetName(sensor_) : "sensor"));
      return;
    }
  }
}

void SdlDevices::SetWindowSize(int ww, int wh, int dw, int dh) {
  // At least 1 on each side, so FromWindow never divides by 0.
  winW_ = std::max(1, ww);
  winH_ = std::max(1, wh);
  drawW_ = std::max(1, dw);
  drawH_ = std::max(1, dh);
}

Vector2 SdlDevices::FromWindow(float x, float y) const {
  const float sx = static_cast<float>(drawW_) / static_cast<float>(winW_);
  const float sy = static_cast<float>(drawH_) / static_cast<float>(winH_);
  // With a window 600 high drawn at 1200 pixels, y = 0 (the top) becomes 1199 and y = 599 becomes
  // 1.
  return Vector2{x * sx, static_cast<float>(drawH_) - 1 - y * sy};
}

// An unknown id gets a fresh entry, so a button or axis event can come before the controller is
// opened; code that uses a handle tests it for null.
SdlDevices::Pad& SdlDevices::PadFor(SDL_JoystickID id) { return pads_[id]; }

void SdlDevices::OpenController(int index) {
  if (!SDL_IsGameController(index)) return;
  SDL_GameController* c = SDL_GameControllerOpen(index);
  if (!c) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  Pad& p = PadFor(id);
  if (p.handle && p.handle != c) SDL_GameControllerClose(p.handle);
  p.handle = c;
  const char* name = SDL_GameControllerName(c);
  Debug::Log(std::string("Controller connected: ") + (name ? name : "unnamed"));
  // A pad's accelerometer serves only when no sensor device was opened and no earlier pad has the
  // job. SDL delivers its data only once the sensor is enabled.
  if (!sensor_ && !sensorPad_ && SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
      SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0)
    sensorPad_ = c;
}

int SdlDevices::FreeFingerId() const {
  // The lowest id not in use: with 0 and 2 taken the answer is 1. Ids of ended touches are thus
  // used again.
  for (int id = 0;; ++id) {
    bool used = false;
    for (const auto& [k, f] : fingers_) used = used || f.id == id;
    if (!used) return id;
  }
}

void SdlDevices::Down(int64_t key, Vector2 p) {
  auto it = fingers_.find(key);
  // A finger that lifted and came down again within one frame keeps its id and begins again.
  const int id = it != fingers_.end() ? it->second.id : FreeFingerId();
  // Replacing the entry also drops a lift still waiting for Fill, so that lift is never reported
  // as Ended.
  fingers_[key] = Finger{id, p, p, true, false};
}

void SdlDevices::Move(int64_t key, Vector2 p) {
  // Ignores fingers that are not down, such as the mouse moving with no button held, and freezes
  // the position of a lifted one.
  if (auto it = fingers_.find(key); it != fingers_.end() && !it->second.lifted) it->second.position = p;
}

void SdlDevices::Up(int64_t key) {
  // Only marked here; Fill erases the finger after reporting Ended.
  if (auto it = fingers_.find(key); it != fingers_.end()) it->second.lifted = true;
}

// pressed_ holds the keys that went down since the last Fill. Releasing one of those is put off
// through releaseNext_, so Fill still reports it for one frame; any other release takes effect at
// once.
void SdlDevices::Press(KeyCode k, bool down) {
  if (k == KeyCode::None) return;
  const auto i = static_cast<size_t>(k);
  if (down) {
    keys_.set(i);
    pressed_.set(i);
    // Down, up, down within one frame ends held: the new press cancels the release that was put
    // off.
    releaseNext_.reset(i);
  } else if (pressed_.test(i)) {
    releaseNext_.set(i);
  } else {
    keys_.reset(i);
  }
}

bool SdlDevices::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;
      Press(KeyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_TEXTINPUT:
      typed_ += e.text.text;
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      mouse_ = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      mouseIn_ = true;
      // Travel adds up over all motion events until the next Fill: 30 pixels read as 3. Vertical
      // travel is subtracted because SDL's y grows downwards.
      mouseDx_ += static_cast<float>(e.motion.xrel) * kMouseAxisScale;
      mouseDy_ -= static_cast<float>(e.motion.yrel) * kMouseAxisScale;
      Move(kMouseFinger, mouse_);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      Press(MouseButtonKey(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      mouse_ = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      mouseIn_ = true;
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          Down(kMouseFinger, mouse_);
        } else {
          // The move has to come before Up, since Move ignores a finger that is already lifted.
          Move(kMouseFinger, mouse_);
          Up(kMouseFinger);
        }
      }
      return true;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      wheel_ += static_cast<float>(e.wheel.y) * kMouseAxisScale;
      return true;
    case SDL_FINGERDOWN:
      // SDL gives touch positions as fractions of the window, so they scale straight to drawable
      // pixels: y = 0.25 on a height of 1200 becomes 900.
      Down(e.tfinger.fingerId, Vector2{e.tfinger.x * static_cast<float>(drawW_), (1 - e.tfinger.y) * static_cast<float>(drawH_)});
      return true;
    case SDL_FINGERMOTION:
      Move(e.tfinger.fingerId, Vector2{e.tfinger.x * static_cast<float>(drawW_), (1 - e.tfinger.y) * static_cast<float>(drawH_)});
      return true;
    case SDL_FINGERUP:
      Move(e.tfinger.fingerId, Vector2{e.tfinger.x * static_cast<float>(drawW_), (1 - e.tfinger.y) * static_cast<float>(drawH_)});
      Up(e.tfinger.fingerId);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      // For this event `which` is a device index; in the removal event below it is the instance id
      // that keys pads_.
      OpenController(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it != pads_.end()) {
        // Forgotten before the handle is closed, so Fill does not read a sensor through a closed
        // controller.
        if (it->second.handle == sensorPad_) sensorPad_ = nullptr;
        if (it->second.handle) SDL_GameControllerClose(it->second.handle);
        pads_.erase(it);
        Debug::Log("Controller disconnected");
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
        PadFor(e.cbutton.which).buttons.set(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) PadFor(e.caxis.which).axes[e.caxis.axis] = e.caxis.value;
      return true;
    default:
      return false;
  }
}

void SdlDevices::Fill(InputDevices& d, float dt) {
  // Copied before the releases that were put off are applied: a key tapped between two frames is
  // down in this frame and up in the next.
  d.keys = keys_;
  keys_ &= ~releaseNext_;
  releaseNext_.reset();
  pressed_.reset();
  // Controllers: buttons of any pad hold their key; each axis reads the pad pushed furthest.
  Vector2 left, right, dpad;
  float rt = 0, lt = 0;
  for (const auto& [id, p] : pads_) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
      if (!p.buttons.test(static_cast<size_t>(b))) continue;
      const KeyCode k = PadButtonKey(static_cast<SDL_GameControllerButton>(b));
      // Set only in the outgoing copy. keys_ keeps to keyboard and mouse, so a released pad button
      // needs no clearing there.
      if (k != KeyCode::None) d.keys.set(static_cast<size_t>(k));
    }
    const Vector2 l = Stick(p.axes[SDL_CONTROLLER_AXIS_LEFTX], p.axes[SDL_CONTROLLER_AXIS_LEFTY]);
    const Vector2 r = Stick(p.axes[SDL_CONTROLLER_AXIS_RIGHTX], p.axes[SDL_CONTROLLER_AXIS_RIGHTY]);
    // The two axes are chosen separately, so x may come from one pad and y from another.
    left = {Larger(left.x, l.x), Larger(left.y, l.y)};
    right = {Larger(right.x, r.x), Larger(right.y, r.y)};
    rt = std::max(rt, Trigger(p.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]));
    lt = std::max(lt, Trigger(p.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]));
    const float dx = (p.buttons.test(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 1.0f : 0.0f) - (p.buttons.test(SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? 1.0f : 0.0f);
    const float dy = (p.buttons.test(SDL_CONTROLLER_BUTTON_DPAD_UP) ? 1.0f : 0.0f) - (p.buttons.test(SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? 1.0f : 0.0f);
    dpad = {Larger(dpad.x, dx), Larger(dpad.y, dy)};
  }
  if (!pads_.empty()) padAxesShown_ = true;
  if (padAxesShown_) {
    // Once a controller was seen its axes stay listed (at 0 when unplugged), so nothing is
    // inserted into or removed from the map from frame to frame.
    Put(d.axes, "LeftAnalogHorizontal", left.x);
    Put(d.axes, "LeftAnalogVertical", left.y);
    Put(d.axes, "RightAnalogHorizontal", right.x);
    Put(d.axes, "RightAnalogVertical", right.y);
    Put(d.axes, "RT", rt);
    Put(d.axes, "LT", lt);
    // Both triggers on one signed axis: RT 0.75 with LT 0.25 reads 0.5, and equal pulls cancel
    // out.
    Put(d.axes, "Triggers", rt - lt);
    Put(d.axes, "Horizontal", Larger(left.x, dpad.x));
    Put(d.axes, "Vertical", Larger(left.y, dpad.y));
  }
  Put(d.axes, "Mouse X", mouseDx_);
  Put(d.axes, "Mouse Y", mouseDy_);
  Put(d.axes, "Mouse ScrollWheel", wheel_);
  mouseDx_ = mouseDy_ = wheel_ = 0;
  d.mousePosition = mouse_;
  d.mousePresent = mouseIn_;

  // Touches, with their phases from frame to frame (a tap within one frame still shows as
  // Began, then Ended the frame after).
  d.touches.clear();
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    Finger& f = it->second;
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.began ? Vector2{} : f.position - f.last;
    // The order matters: Began hides a lift in the same frame, and a lift hides movement.
    t.phase = f.began ? TouchPhase::Began
                      : (f.lifted ? TouchPhase::Ended
                                  : (t.deltaPosition.sqrMagnitude() > 0 ? TouchPhase::Moved : TouchPhase::Stationary));
    d.touches.push_back(t);
    f.last = f.position;
    // A finger that has only just been reported as Began stays, even if lifted; the next Fill
    // reports it as Ended and erases it here.
    if (!f.began && f.lifted) {
      it = fingers_.erase(it);
      continue;
    }
    f.began = false;
    ++it;
  }

  // The accelerometer, or the pretend phone.
  float data[3] = {0, 0, 0};
  if ((sensor_ && SDL_SensorGetData(sensor_, data, 3) == 0) ||
      (sensorPad_ && SDL_GameControllerGetSensorData(sensorPad_, SDL_SENSOR_ACCEL, data, 3) == 0)) {
    // SDL measures the push that holds the device up (m/s^2); the game reads gravity in g.
    d.acceleration = Vector3{-data[0], -data[1], -data[2]} / SDL_STANDARD_GRAVITY;
  } else {
    // Without left Alt every held() is 0, so the target is level and the tilt drifts back to flat.
    const bool alt = keys_.test(static_cast<size_t>(KeyCode::LeftAlt));
    auto held = [&](KeyCode k) { return alt && keys_.test(static_cast<size_t>(k)) ? 1.0f : 0.0f; };
    const Vector2 target{(held(KeyCode::RightArrow) - held(KeyCode::LeftArrow)) * kTiltLimit,
                         (held(KeyCode::UpArrow) - held(KeyCode::DownArrow)) * kTiltLimit};
    // At 2 g per second, going from level to the 0.5 g limit takes a quarter of a second.
    tilt_ = Vector2::MoveTowards(tilt_, target, kTiltRate * std::max(0.0f, dt));
    // Keeps the vector 1 g long: a tilt of (0.5, 0) leaves sqrt(0.75), about 0.87, pointing down.
    const float flat = std::sqrt(std::max(0.0f, 1 - tilt_.sqrMagnitude()));
    d.acceleration = Vector3{tilt_.x, tilt_.y, -flat};
  }
  d.inputString = typed_;
  typed_.clear();
}

void SdlDevices::Rumble(float seconds, float strength) {
  // Clamped before the cast, because converting a float outside the target's range is undefined. A
  // strength of 0.5 gives 32767.
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 10.0f) * 1000.0f);
  for (auto& [id, p] : pads_)
    if (p.handle) SDL_GameControllerRumble(p.handle, level, level, ms);
}

void SdlInputBackend::Poll(InputDevices& out) {
  const Uint64 now = SDL_GetPerformanceCounter();
  // The first call has no earlier reading and passes 0. The counters are subtracted as integers
  // first, so large values lose no precision.
  const float dt = last_ ? static_cast<float>(static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency())) : 0.0f;
  last_ = now;
  devices_.Fill(out, dt);
}

}  // namespace engine
