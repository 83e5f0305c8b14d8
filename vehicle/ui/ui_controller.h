#pragma once
// One on-screen pedal or button of the driving controls. It behaves like a pressure pedal: while
// held its output climbs at the settings' UIButtonSensitivity per second, when let go it falls at
// UIButtonGravity per second (3 and 5 by default: full in a third of a second, empty in a fifth).
// With a slider on the same element the output is the slider's value while held and springs back
// to 0 on release.
//
// Desktop play: the control also listens to the hardware. Any of its bound keys (or controller
// buttons, which arrive as joystick key codes) holds it exactly as a finger would, and a bound
// analog axis (a trigger, one half of a stick) drives its output directly, so half a trigger gives
// half a pedal. The binding is data the scene builder fills; an empty binding reads nothing.
#include <array>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/key_code.h"
#include "engine/ui/pointer.h"

namespace engine::ui {
class Button;
class Slider;
}  // namespace engine::ui

class TROVA_GVM_Settings;

class TROVA_GVM_UIController : public engine::Component,
                               public engine::ui::PointerDownHandler,
                               public engine::ui::PointerUpHandler {
 public:
  // Hardware that stands in for a finger on this control.
  struct Binding {
    // Held keys hold the control (KeyCode::None slots are skipped).
    std::array<engine::KeyCode, 4> keys{};
    // Device axes (sticks, triggers, a script's axis lines) by name: `sign` +1 takes the axis's
    // positive half, -1 its negative half, each as 0..1. An empty name is skipped.
    struct Axis {
      std::string name;
      float sign = 1;
    };
    std::array<Axis, 2> axes{};
  };

  engine::Handle<engine::ui::Button> button;  // found on the same element on creation
  engine::Handle<engine::ui::Slider> slider;  // found on the same element on creation
  float input = 0;                            // current output, 0..1
  bool pressing = false;                      // a finger (or the mouse) is down on it
  Binding hardware;

  // Sets `pressing` from outside (a script, another control).
  void OnPress(bool state) { pressing = state; }
  // Held this frame by a finger or by one of the bound keys.
  bool isHeld() const { return pressing || keyHeld_; }
  // A bound key or axis (the keyboard, a game controller) holds it this frame.
  bool heldByHardware() const { return keyHeld_ || AxisValue() > 0; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;

 private:
  // The bound keys, and the largest bound axis half (0..1).
  bool KeysHeld() const;
  float AxisValue() const;
  std::shared_ptr<TROVA_GVM_Settings> settings_;
  float ramp_ = 0;  // the pressure ramp of fingers and keys, 0..1
  bool keyHeld_ = false;
};
