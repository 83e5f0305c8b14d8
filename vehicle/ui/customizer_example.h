#pragma once
// The tuning workshop: four pull-out menus (wheels, configuration, steering assistances, colours)
// whose sliders, toggles, input fields, drop-down and colour pickers change the bus's set-up
// through TROVA_GVM_Customization, and buttons to repair, save, load and reset the screen. It
// tunes the scene's active player vehicle, or the bus it was opened for (the garage's shown bus).
//
// Opening it is one call: `TROVA_GVM_CustomizerExample::Instance()->Open(bus)` (or
// SetCustomizationMode(true) for the player's bus); `Close()` hands the bus back. While it is
// open the bus is in customization mode and held where it stands — frozen in place like a pause,
// its driver's pedals let go — and the objects in `hideWhileOpen` (the driving controls) are out
// of sight; closing gives back the bus's motion, its control state and those objects.
//
// CheckUIs fills every control from the bus without raising the controls' change events, so a
// value a control cannot show (a spring stiffer than its slider's end) is never written back.
// Numbers typed into the fields are read without the locale ("1.5" is one and a half whatever
// the system's language); text that is no finite number gives the field's default.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/input/key_code.h"
#include "vehicle/car_controller.h"
#include "vehicle/ui/color_picker_by_sliders.h"
#include "vehicle/ui/dashboard_display.h"

namespace engine::ui {
class Dropdown;
class InputField;
class Slider;
class Text;
class Toggle;
}  // namespace engine::ui

class TROVA_GVM_CustomizerExample : public CustomizerScreen {
 public:
  engine::Handle<engine::GameObject> wheelsMenu, configurationMenu, steeringAssistancesMenu, colorsMenu;
  engine::Handle<engine::ui::Slider> frontCamber, rearCamber, frontSuspensionDistances, rearSuspensionDistances,
      frontSuspensionDampers, rearSuspensionDampers, frontSuspensionSprings, rearSuspensionSprings, gearShiftingThreshold,
      clutchThreshold;
  engine::Handle<engine::ui::Toggle> TCS, ABS, ESP, SH, counterSteering, NOS, turbo, exhaustFlame, revLimiter, clutchMargin,
      transmission;
  engine::Handle<engine::ui::InputField> maxSpeed, maxBrake, maxTorque;
  engine::Handle<engine::ui::Dropdown> drivetrainMode;

  // ---- our own ----
  // The bus being tuned; none: the scene's active player vehicle.
  engine::Handle<TROVA_GVM_CarControllerV3> vehicle;
  engine::Handle<engine::GameObject> workshop;    // the open screen (menus, buttons)
  engine::Handle<engine::GameObject> openButton;  // the way in, shown while the screen is closed
  std::vector<engine::Handle<engine::GameObject>> hideWhileOpen;
  engine::KeyCode toggleKey = engine::KeyCode::None;  // opens and closes the screen
  engine::Handle<engine::ui::Text> statusText;        // "Set-up saved" and the like, for a moment
  float statusSeconds = 2.5f;                         // real seconds a status shows
  // The controls CheckUIs also fills: ride height, steering-helper strength, the two pickers.
  engine::Handle<engine::ui::Slider> frontSuspensionTargets, rearSuspensionTargets, steeringHelperStrength;
  engine::Handle<TROVA_GVM_ColorPickerBySliders> smokeColorPicker, headlightColorPicker;
  // What the spring and damper sliders may apply, N/m and N per m/s. The defaults suit a car;
  // a screen for buses sets its own (their stock springs are stiffer than a car's end stop).
  engine::Vector2 springForceRange{10000, 100000};
  engine::Vector2 springDamperRange{1000, 10000};
  engine::Vector2 gearShiftingThresholdRange{0.5f, 0.95f};
  engine::Vector2 clutchThresholdRange{0.1f, 0.9f};
  // What a field gives when its text is no finite number.
  static constexpr float kDefaultMaxSpeed = 200, kDefaultMaxTorque = 2000, kDefaultMaxBrake = 2000;

  static TROVA_GVM_CustomizerExample* Instance() { return instance_.get(); }
  // The bus the handlers act on: `vehicle`, else the active player vehicle; null when neither.
  TROVA_GVM_CarControllerV3* Vehicle() const;
  bool isOpen() const { return open_; }

  // Opens the screen for `bus` (none: the player's bus).
  void Open(TROVA_GVM_CarControllerV3* bus = nullptr);
  void Close();

  // ---- handlers ----
  void SetCustomizationMode(bool state);
  void OpenMenu(engine::GameObject* menu);
  void CloseAllMenus();
  void SetFrontCambersBySlider(engine::ui::Slider* slider);
  void SetRearCambersBySlider(engine::ui::Slider* slider);
  void TogglePreviewSmokeByToggle(engine::ui::Toggle* toggle);
  void TogglePreviewExhaustFlameByToggle(engine::ui::Toggle* toggle);
  void SetSmokeColorByColorPicker(TROVA_GVM_ColorPickerBySliders* picker);
  void SetHeadlightColorByColorPicker(TROVA_GVM_ColorPickerBySliders* picker);
  void ChangeWheelsBySlider(engine::ui::Slider* slider);
  void SetFrontSuspensionTargetsBySlider(engine::ui::Slider* slider);
  void SetRearSuspensionTargetsBySlider(engine::ui::Slider* slider);
  void SetAllSuspensionTargetsByButton(float strength);
  void SetFrontSuspensionDistancesBySlider(engine::ui::Slider* slider);
  void SetRearSuspensionDistancesBySlider(engine::ui::Slider* slider);
  void SetGearShiftingThresholdBySlider(engine::ui::Slider* slider);
  void SetClutchThresholdBySlider(engine::ui::Slider* slider);
  void SetDriveTrainModeByDropdown(engine::ui::Dropdown* dropdown);
  void SetCounterSteeringByToggle(engine::ui::Toggle* toggle);
  void SetNOSByToggle(engine::ui::Toggle* toggle);
  void SetTurboByToggle(engine::ui::Toggle* toggle);
  void SetExhaustFlameByToggle(engine::ui::Toggle* toggle);
  void SetRevLimiterByToggle(engine::ui::Toggle* toggle);
  void SetClutchMarginByToggle(engine::ui::Toggle* toggle);
  void SetESP(engine::ui::Toggle* toggle);
  void SetABS(engine::ui::Toggle* toggle);
  void SetTCS(engine::ui::Toggle* toggle);
  void SetSH(engine::ui::Toggle* toggle);
  void SetFrontSuspensionsSpringForceBySlider(engine::ui::Slider* slider);
  void SetRearSuspensionsSpringForceBySlider(engine::ui::Slider* slider);
  void SetFrontSuspensionsSpringDamperBySlider(engine::ui::Slider* slider);
  void SetRearSuspensionsSpringDamperBySlider(engine::ui::Slider* slider);
  void SetMaximumSpeedByInputField(engine::ui::InputField* inputField);
  void SetMaximumTorqueByInputField(engine::ui::InputField* inputField);
  void SetMaximumBrakeByInputField(engine::ui::InputField* inputField);
  void SetSHStrength(engine::ui::Slider* slider);
  void SetTransmission(engine::ui::Toggle* toggle);
  void RepairCar();
  void SaveStats();
  void LoadStats();
  void ResetStats();
  // The text as a finite number, read without the locale (blanks around it and a leading sign
  // allowed); `defaultValue` for anything else ("", "abc", "NaN", "Infinity", "1e39", "1,5").
  static float StringToFloat(std::string_view text, float defaultValue);

  // Sets every control to the bus's current figures, raising no change events.
  void CheckUIs() override;

  const engine::MethodTable* methods() const override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void ShowStatus(const std::string& text);
  // Holds the bus in place and takes its driver's seat with the pedals let go.
  void Hold(TROVA_GVM_CarControllerV3& car);
  void Unhold(TROVA_GVM_CarControllerV3& car);
  void Idle(TROVA_GVM_CarControllerV3& car);
  bool FieldFocused() const;
  // Shows a field's figure as the bus took it.
  static void ShowNumber(engine::ui::InputField* field, float value);

  static inline engine::SceneInstance<TROVA_GVM_CustomizerExample> instance_;
  bool open_ = false;
  // The bus as it was when the screen opened, given back when it closes.
  engine::Handle<TROVA_GVM_CarControllerV3> held_;
  bool heldControl_ = true, heldKinematic_ = false;
  engine::Vector3 heldVelocity_, heldAngularVelocity_;
  std::vector<engine::Handle<engine::GameObject>> hidden_;
  float statusUntil_ = 0;
};
