/*
 * Runs one tab of the settings window. OnClick sets the state of the panels, and Update reads the
 * button's colour back from its own panel, so tabs share no flag: one learns of another's click
 * through the panel it hid.
 */
#include "career/settings_tabs.h"

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"

using namespace engine;

const MethodTable* TROVA_SETTINGSHANDLER::methods() const {
  static const MethodTable t = MethodTable().Message("OnClick", &TROVA_SETTINGSHANDLER::OnClick);
  return &t;
}

void TROVA_SETTINGSHANDLER::Awake() {
  if (!button) button = GetComponent<ui::Button>();
  if (button && button->image()) defButtonColor = button->image()->color;
}

GameObject* TROVA_SETTINGSHANDLER::OwnPanel() const {
  switch (_SETTINGSBUTTON) {
    case SETTINGSBUTTON::GENERAL: return GENERALPANEL.get();
    case SETTINGSBUTTON::CONTROLS: return CONTROLSPANEL.get();
    case SETTINGSBUTTON::QUALITY: return QUALITYPANEL.get();
  }
  // Reached only by a value outside the enum; OnClick then hides every panel that is set, and the
  // button keeps its default colour.
  return nullptr;
}

void TROVA_SETTINGSHANDLER::OnClick() {
  for (const Handle<GameObject>* panel : {&GENERALPANEL, &CONTROLSPANEL, &QUALITYPANEL})
    if (*panel) (*panel)->SetActive(panel->get() == OwnPanel());
}

void TROVA_SETTINGSHANDLER::Update() {
  ui::Image* image = button ? button->image() : nullptr;
  if (!image) return;
  const GameObject* own = OwnPanel();
  image->color = own && own->activeSelf() ? kActiveColor : defButtonColor;
}
