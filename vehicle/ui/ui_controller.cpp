#include "vehicle/ui/ui_controller.h"

#include "engine/core/engine.h"
#include "engine/core/math/mathf.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "vehicle/settings/gvm_settings.h"

using namespace engine;

void TROVA_GVM_UIController::Awake() {
  button = GetComponent<ui::Button>();
  slider = GetComponent<ui::Slider>();
  settings_ = TROVA_GVM_Settings::InstanceOrDefaults();
}

bool TROVA_GVM_UIController::KeysHeld() const {
  for (KeyCode k : hardware.keys)
    if (k != KeyCode::None && TouchInput::GetKey(k)) return true;
  return false;
}

float TROVA_GVM_UIController::AxisValue() const {
  // As the devices report them (a stick, a trigger, a script's axis line), without the key ramps
  // that a named axis such as "Vertical" also carries: the bound keys already hold the control,
  // and they must fall off at this control's own rate when let go.
  const auto& devices = Engine::Get().input.now.axes;
  float v = 0;
  for (const Binding::Axis& a : hardware.axes) {
    if (a.name.empty()) continue;
    if (auto it = devices.find(a.name); it != devices.end()) v = Mathf::Max(v, Mathf::Clamp01(it->second * a.sign));
  }
  return v;
}

void TROVA_GVM_UIController::Update() {
  keyHeld_ = KeysHeld();
  if (button && !button->IsInteractable()) {
    pressing = false;
    input = ramp_ = 0;
    return;
  }
  if (slider && !slider->IsInteractable()) {
    pressing = false;
    input = ramp_ = 0;
    slider->SetValue(0);
    return;
  }
  const float analog = AxisValue();
  if (slider) {
    // A finger sets the slider itself; keys and axes stand in for it, so the slider shows how far
    // the hardware presses the pedal.
    if (pressing) {
      input = slider->value();
    } else if (keyHeld_ || analog > 0) {
      input = keyHeld_ ? 1.0f : analog;
    } else {
      input = 0;
    }
    input = Mathf::Clamp01(input);
    slider->SetValue(input);
    return;
  }
  if (!settings_) settings_ = TROVA_GVM_Settings::InstanceOrDefaults();
  const float sensitivity = settings_ ? settings_->UIButtonSensitivity : 3.0f;
  const float gravity = settings_ ? settings_->UIButtonGravity : 5.0f;
  if (isHeld()) {
    ramp_ += Time::deltaTime() * sensitivity;
  } else {
    ramp_ -= Time::deltaTime() * gravity;
  }
  ramp_ = Mathf::Clamp01(ramp_);
  // An axis drives the output directly; the ramp keeps its own state underneath, so a trigger
  // let go drops at once instead of falling off a ramp it never climbed.
  input = Mathf::Max(ramp_, analog);
}

void TROVA_GVM_UIController::OnDisable() {
  input = ramp_ = 0;
  pressing = false;
  keyHeld_ = false;
}

void TROVA_GVM_UIController::OnPointerDown(ui::PointerEventData&) { pressing = true; }
void TROVA_GVM_UIController::OnPointerUp(ui::PointerEventData&) { pressing = false; }
