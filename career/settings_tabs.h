#pragma once
// One tab button of the settings window: pressing it shows its own panel and hides the other two;
// the button is darkened while its panel is the one shown.
#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

class TROVA_SETTINGSHANDLER : public engine::Component {
 public:
  enum class SETTINGSBUTTON { GENERAL = 0, CONTROLS = 1, QUALITY = 2 };
  static constexpr engine::Color kActiveColor{0.2f, 0.2f, 0.2f, 1};

  SETTINGSBUTTON _SETTINGSBUTTON = SETTINGSBUTTON::GENERAL;
  engine::Handle<engine::ui::Button> button;  // this object's button when unset
  engine::Color defButtonColor;              // the button image's colour when made
  engine::Handle<engine::GameObject> GENERALPANEL, CONTROLSPANEL, QUALITYPANEL;

  void OnClick();

  const engine::MethodTable* methods() const override;
  void Awake() override;
  void Update() override;

 private:
  engine::GameObject* OwnPanel() const;
};
