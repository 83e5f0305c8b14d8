#pragma once
// A dashboard switch: engine start, the driving aids, headlights, indicators, graphics quality,
// manual gear changes, slow motion, or the drive / neutral / reverse slider. Lit switches (the
// aids and the headlights) show white when on and dark grey when off.
//
// Desktop play: a switch may carry a hotkey that presses it as a tap would.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/key_code.h"

namespace engine::ui {
class Slider;
}

class GVM_UIDashboardButton : public engine::Component {
 public:
  enum class ButtonType {
    Start = 0,
    ABS = 1,
    ESP = 2,
    TCS = 3,
    Headlights = 4,
    LeftIndicator = 5,
    RightIndicator = 6,
    Gear = 7,
    Low = 8,
    Med = 9,
    High = 10,
    SH = 11,
    GearUp = 12,
    GearDown = 13,
    HazardLights = 14,
    SlowMo = 15,
  };

  ButtonType _buttonType = ButtonType::Start;
  engine::Handle<engine::ui::Slider> gearSlider;  // a Gear switch's slider, found among its children
  int gearDirection = 0;                          // 0 drive, 1 neutral, 2 reverse
  engine::KeyCode hotkey = engine::KeyCode::None;

  // The slider position's gear: 0 at the bottom (drive), neutral up to half way, reverse above.
  static int GearDirectionFor(float sliderValue);

  void OnClicked();
  void Check();
  void ChangeGear(float sliderValue);

  const engine::MethodTable* methods() const override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
};
