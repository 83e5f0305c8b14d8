#pragma once
// The garage screen: the shown bus's speed, handling and brake bars (each easing towards the
// vehicle's figure, with a second bar for what the upgrades reach), its levels and the siren,
// nitrous and turbo switches as text, the three class panels (upgrades, colours, wheels), and the
// upgrade steps the garage's buttons run.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "vehicle/car_controller.h"

class TROVA_ZR_MainMenuHandler;
class TROVA_ZR_ModApplier;

class TROVA_ZR_ModHandler : public engine::Component {
 public:
  engine::Handle<TROVA_ZR_MainMenuHandler> menuHandler;
  engine::Handle<TROVA_GVM_CarControllerV3> currentCar;
  engine::Handle<TROVA_ZR_ModApplier> currentApplier;
  engine::Handle<engine::GameObject> colorClass, wheelClass, upgradesClass;
  engine::Handle<engine::ui::Button> bodyPaintButton, rimButton, upgradeButton;
  engine::Color orgButtonColor = engine::Color::white();
  // Filled images: the figure now and what level 5 reaches (top speed of 350 km/h, helpers of
  // 10, fill the bar).
  engine::Handle<engine::ui::Image> speedBar, handlingBar, brakeBar, maxSpeedBar, maxHandlingBar, maxBrakeBar;
  engine::Handle<engine::ui::Text> speedUpgradeLevel, handlingUpgradeLevel, brakeUpgradeLevel, sirenUpgradeLevel,
      nosUpgradeLevel, turboUpgradeLevel;
  engine::Handle<engine::GameObject> TEXTbUY;  // "purchased", shown for 3 s after a step
  int a = 0;                                   // class button presses

  static TROVA_ZR_ModHandler* Instance() { return instance_.get(); }
  // The scene's first active applier: the shown bus's in the garage.
  static TROVA_ZR_ModApplier* ActiveApplier();

  // Button actions.
  void ChooseClass(engine::GameObject* activeClass);
  void CheckButtonsforColors(engine::ui::Button* activeButton);
  void ChangeChassisColorhere(engine::Color color);
  void ChangeWheels(int wheelIndex);
  void UpgradeSpeed();
  void UpgradeHandling();
  void UpgradeBrake();
  void UpgradeSirenhere();
  void UpgradeNOShere();
  void UpgradeTurbohere();
  // Charges `price` and writes `prefsKey` = 1, saved together (the callers check the balance;
  // a balance that does not cover it charges and writes nothing).
  bool BuyProperty(int price, std::string_view prefsKey);
  engine::Routine WAIT();

  const engine::MethodTable* methods() const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Purchased();
  static inline engine::SceneInstance<TROVA_ZR_ModHandler> instance_;
};
