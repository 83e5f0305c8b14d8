#pragma once
// The driving control panel: lays the on-screen controls out for the chosen steering method
// (touch buttons, tilt, or the on-screen wheel), reads them every frame and, when the settings
// choose mobile control, drives the player vehicle: it takes the vehicle's seat when nobody holds
// it and then writes its driver inputs (an automatic driver seated there keeps it off). With
// keyboard control the vehicle reads its own inputs and this panel hides itself before its first
// frame.
//
// Readings are 0..1 pedal and button outputs, except NOSInput (the boost multiplier, 1 .. 2.5)
// and the steering readings (-1 .. 1 each; the vehicle gets their sum, unclamped).
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"

namespace engine {
class GameObject;
}

class TROVA_GVM_CarControllerV3;
class TROVA_GVM_Settings;
class TROVA_GVM_UIController;
class TROVA_GVM_UISteeringWheelController;

class TROVA_GVM_MobileButtons : public engine::Component {
 public:
  // The controls. Any may be absent; an absent one reads 0 (the headlight one: not pressed).
  engine::Handle<TROVA_GVM_UIController> gasButton, gradualGasButton, brakeButton, leftButton, rightButton,
      handbrakeButton, NOSButton, NOSButtonSteeringWheel, headLightsButton;
  engine::Handle<TROVA_GVM_UISteeringWheelController> steeringWheel;
  engine::Handle<engine::GameObject> gearButton;  // only hidden when mobile control is off

  // This frame's readings.
  float gasInput = 0, brakeInput = 0, leftInput = 0, rightInput = 0, steeringWheelInput = 0, handbrakeInput = 0,
        gyroInput = 0;
  float NOSInput = 1;  // boost multiplier, 1 .. 2.5

  // The scene's enabled panel, or null.
  static TROVA_GVM_MobileButtons* Instance() { return instance_.get(); }

  // Menu entry points: 0 touch buttons, 1 tilt, 2 the wheel (other values do nothing); a graphics
  // quality level.
  void SetMobileController(int index);
  void SetQuality(int index);
  // A control's output, 0 for an absent control.
  static float GetInput(const TROVA_GVM_UIController* control);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  static inline engine::SceneInstance<TROVA_GVM_MobileButtons> instance_;
  void Layout();
  void Readings();
  void DriveVehicle();
  static void Show(engine::Component* control, bool shown);
  static bool Shown(const engine::Component* control);
  std::shared_ptr<TROVA_GVM_Settings> settings_;
  // Where the brake button sat before the first frame, as its anchored position (canvas units),
  // so the tilt layout's move can be undone after a window resize.
  engine::Vector2 brakeButtonDefaultPos_;
  bool brakeRemembered_ = false;
  bool flashing_ = false;  // the headlight button was held last frame
  engine::Handle<TROVA_GVM_CarControllerV3> driven_;  // the vehicle whose seat it holds
};
