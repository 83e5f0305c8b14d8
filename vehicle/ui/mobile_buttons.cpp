#include "vehicle/ui/mobile_buttons.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/quality.h"
#include "engine/ui/rect_transform.h"
#include "vehicle/gvm.h"
#include "vehicle/settings/gvm_settings.h"
#include "vehicle/ui/steering_wheel_controller.h"
#include "vehicle/ui/ui_controller.h"

using namespace engine;
using MobileController = TROVA_GVM_Settings::MobileController;

namespace {
constexpr float kMaxBoost = 2.5f;  // the boost multiplier a fully pressed nitrous button gives
}

void TROVA_GVM_MobileButtons::Awake() { settings_ = TROVA_GVM_Settings::InstanceOrDefaults(); }
void TROVA_GVM_MobileButtons::OnEnable() { instance_.Claim(*this); }
void TROVA_GVM_MobileButtons::OnDisable() {
  instance_.Release(*this);
  if (TROVA_GVM_CarControllerV3* v = driven_) v->seat.Leave(*this);
  driven_ = nullptr;
}

void TROVA_GVM_MobileButtons::SetMobileController(int index) {
  switch (index) {
    case 0: TROVA_GVM::SetMobileController(MobileController::TouchScreen); break;
    case 1: TROVA_GVM::SetMobileController(MobileController::Gyro); break;
    case 2: TROVA_GVM::SetMobileController(MobileController::SteeringWheel); break;
    default: break;
  }
}

void TROVA_GVM_MobileButtons::SetQuality(int index) { QualitySettings::SetQualityLevel(index); }

float TROVA_GVM_MobileButtons::GetInput(const TROVA_GVM_UIController* control) { return control ? control->input : 0.0f; }

void TROVA_GVM_MobileButtons::Show(Component* control, bool shown) {
  if (control && control->gameObject()->activeSelf() != shown) control->gameObject()->SetActive(shown);
}

bool TROVA_GVM_MobileButtons::Shown(const Component* control) { return control && control->gameObject()->activeSelf(); }

void TROVA_GVM_MobileButtons::Start() {
  if (!settings_) settings_ = TROVA_GVM_Settings::InstanceOrDefaults();
  if (!settings_ || settings_->controllerType != TROVA_GVM_Settings::ControllerType::Mobile) {
    for (Component* c : {static_cast<Component*>(gasButton.get()), static_cast<Component*>(gradualGasButton.get()),
                         static_cast<Component*>(leftButton.get()), static_cast<Component*>(rightButton.get()),
                         static_cast<Component*>(brakeButton.get()), static_cast<Component*>(steeringWheel.get()),
                         static_cast<Component*>(handbrakeButton.get()), static_cast<Component*>(NOSButton.get()),
                         static_cast<Component*>(NOSButtonSteeringWheel.get()),
                         static_cast<Component*>(headLightsButton.get())})
      Show(c, false);
    if (gearButton) gearButton->SetActive(false);
    SetEnabled(false);
    return;
  }
  if (brakeButton)
    if (auto* rt = brakeButton->GetComponent<ui::RectTransform>()) {
      brakeButtonDefaultPos_ = rt->anchoredPosition();
      brakeRemembered_ = true;
    }
}

void TROVA_GVM_MobileButtons::Update() {
  if (!settings_) settings_ = TROVA_GVM_Settings::InstanceOrDefaults();
  if (!settings_) return;
  Layout();
  Readings();
  DriveVehicle();
}

void TROVA_GVM_MobileButtons::Layout() {
  auto restoreBrake = [this] {
    if (!brakeButton || !brakeRemembered_) return;
    if (auto* rt = brakeButton->GetComponent<ui::RectTransform>()) rt->SetAnchoredPosition(brakeButtonDefaultPos_);
  };
  // With a player vehicle the nitrous button follows its useNOS (DriveVehicle): showing it here
  // for a vehicle without nitrous would switch it on and off again every frame.
  const TROVA_GVM_CarControllerV3* vehicle = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
  const bool nitrous = !vehicle || vehicle->useNOS;
  switch (settings_->mobileController) {
    case MobileController::TouchScreen:
      gyroInput = 0;
      if (Shown(steeringWheel)) Show(steeringWheel, false);
      if (NOSButton && nitrous && !Shown(NOSButton)) Show(NOSButton, true);
      if (leftButton && !Shown(leftButton)) {
        restoreBrake();
        Show(leftButton, true);
      }
      if (rightButton && !Shown(rightButton)) Show(rightButton, true);
      break;
    case MobileController::Gyro:
      gyroInput = Input::acceleration().x * settings_->gyroSensitivity;
      // The brake takes the left button's place: with tilt steering the left thumb brakes.
      if (brakeButton && leftButton) brakeButton->transform()->SetPosition(leftButton->transform()->position());
      if (Shown(steeringWheel)) Show(steeringWheel, false);
      if (NOSButton && nitrous && !Shown(NOSButton)) Show(NOSButton, true);
      if (Shown(leftButton)) Show(leftButton, false);
      if (Shown(rightButton)) Show(rightButton, false);
      break;
    case MobileController::SteeringWheel:
      gyroInput = 0;
      if (steeringWheel && !Shown(steeringWheel)) {
        Show(steeringWheel, true);
        restoreBrake();
      }
      if (Shown(NOSButton)) Show(NOSButton, false);
      if (Shown(leftButton)) Show(leftButton, false);
      if (Shown(rightButton)) Show(rightButton, false);
      break;
  }
}

void TROVA_GVM_MobileButtons::Readings() {
  gasInput = GetInput(gasButton) + GetInput(gradualGasButton);
  brakeInput = GetInput(brakeButton);
  leftInput = GetInput(leftButton);
  rightInput = GetInput(rightButton);
  handbrakeInput = GetInput(handbrakeButton);
  NOSInput = Mathf::Clamp((GetInput(NOSButton) + GetInput(NOSButtonSteeringWheel)) * kMaxBoost, 1.0f, kMaxBoost);
  if (steeringWheel) steeringWheelInput = steeringWheel->input;
}

void TROVA_GVM_MobileButtons::DriveVehicle() {
  TROVA_GVM_CarControllerV3* v = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
  if (!v) return;
  // The nitrous button of the current layout shows exactly when the vehicle carries nitrous (the
  // wheel layout has its own beside the wheel; hiding the other one there keeps it from being
  // shown and hidden again every frame, which would drop its pressure each time).
  TROVA_GVM_UIController* nos =
      settings_->mobileController == MobileController::SteeringWheel ? NOSButtonSteeringWheel.get() : NOSButton.get();
  if (nos && Shown(nos) != v->useNOS) Show(nos, v->useNOS);
  // The player's controls drive a vehicle nobody else has been seated in; an automatic driver
  // in the seat keeps them off it.
  if (v->seat.empty()) v->seat.Take(*this);
  if (!v->seat.IsDriver(*this)) return;
  driven_ = v;
  if (!v->canControl || v->externalController) return;
  // Boosting opens the throttle fully: 2.5 of boost adds 1.5 to the gas before the clamp.
  v->gasInput = Mathf::Clamp01(gasInput + (NOSInput - 1));
  v->brakeInput = brakeInput;
  v->steerInput = gyroInput + steeringWheelInput + (rightInput - leftInput);
  v->handbrakeInput = handbrakeInput;
  v->boostInput = NOSInput;
  // The headlight button flashes the high beam: on while held, off when let go. Between flashes
  // the beam is left to the dashboard's headlight switch, whose low-and-high setting would
  // otherwise be switched off again every frame (and its cycle could never reach off).
  const bool flash = headLightsButton && headLightsButton->isHeld();
  if (flash || flashing_) v->highBeamHeadLightsOn = flash;
  flashing_ = flash;
}
