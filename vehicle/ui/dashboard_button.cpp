/*
 * Applies a dashboard switch's press to the player's vehicle, the graphics quality or the time
 * scale, as _buttonType selects. OnClicked makes the change and then calls Check, which recolours
 * the switch from the vehicle's own state, so no separate on/off flag is kept here. A Gear switch
 * works through its slider instead: Start adds a listener that passes each new value to
 * ChangeGear. The player vehicle is looked up on every call, so a change of vehicle needs no
 * rewiring.
 */
#include "vehicle/ui/dashboard_button.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/methods.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/quality.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "vehicle/gvm.h"

using namespace engine;
using Indicators = TROVA_GVM_CarControllerV3::IndicatorsOn;

namespace {
constexpr Color kOn{1, 1, 1, 1};
constexpr Color kOff{0.25f, 0.25f, 0.25f, 1};
constexpr float kSlowMotion = 0.2f;  // time scale of the slow-motion switch

TROVA_GVM_CarControllerV3* PlayerVehicle() { return TROVA_GVM_SceneManager::Instance()->activePlayerVehicle; }
}  // namespace

const MethodTable* GVM_UIDashboardButton::methods() const {
  // Lets both methods be reached by name. The table is static, so it is built once and the
  // returned pointer stays valid.
  static const MethodTable table = MethodTable()
                                       .Message("OnClicked", &GVM_UIDashboardButton::OnClicked)
                                       .Message("Check", &GVM_UIDashboardButton::Check);
  return &table;
}

int GVM_UIDashboardButton::GearDirectionFor(float sliderValue) {
  // Rounding up keeps drive to the very bottom of a 0..1 slider: 0 gives 0, 0.3 gives ceil(0.6) =
  // 1, 0.5 still gives 1, and 0.6 gives ceil(1.2) = 2.
  return static_cast<int>(std::ceil(sliderValue * 2.0f));
}

void GVM_UIDashboardButton::Start() {
  if (_buttonType != ButtonType::Gear) return;
  if (!gearSlider) gearSlider = GetComponentInChildren<ui::Slider>();
  if (gearSlider) gearSlider->onValueChanged.AddListener(this, [this](float v) { ChangeGear(v); });
}

void GVM_UIDashboardButton::OnEnable() { Check(); }

void GVM_UIDashboardButton::Update() {
  if (hotkey == KeyCode::None || !TouchInput::GetKeyDown(hotkey)) return;
  // Through the button when there is one, so everything listening to its click hears the key.
  if (auto* b = GetComponent<ui::Button>()) {
    b->Press();
  } else {
    OnClicked();
  }
}

void GVM_UIDashboardButton::OnClicked() {
  TROVA_GVM_CarControllerV3* v = PlayerVehicle();
  // Without a player vehicle a press does nothing, even on the quality and slow-motion switches,
  // which don't use it.
  if (!v) return;
  // Pressing the mode already set turns it off; another mode replaces it, so Left during the
  // hazard lights leaves just the left side on.
  auto indicator = [v](Indicators side) { v->indicatorsOn = v->indicatorsOn == side ? Indicators::Off : side; };
  switch (_buttonType) {
    case ButtonType::Start: v->KillOrStartEngine(); break;
    case ButtonType::ABS: v->ABS = !v->ABS; break;
    case ButtonType::ESP: v->ESP = !v->ESP; break;
    case ButtonType::TCS: v->TCS = !v->TCS; break;
    case ButtonType::SH: v->steeringHelper = !v->steeringHelper; break;
    case ButtonType::Headlights:
      // Off, then low beam, then low and high beam, then off again.
      if (v->highBeamHeadLightsOn) {
        v->lowBeamHeadLightsOn = false;
        v->highBeamHeadLightsOn = false;
      } else if (v->lowBeamHeadLightsOn) {
        v->highBeamHeadLightsOn = true;
      } else {
        v->lowBeamHeadLightsOn = true;
      }
      break;
    case ButtonType::LeftIndicator: indicator(Indicators::Left); break;
    case ButtonType::RightIndicator: indicator(Indicators::Right); break;
    case ButtonType::HazardLights: indicator(Indicators::All); break;
    case ButtonType::Low: QualitySettings::SetQualityLevel(1); break;
    case ButtonType::Med: QualitySettings::SetQualityLevel(3); break;
    case ButtonType::High: QualitySettings::SetQualityLevel(5); break;
    case ButtonType::GearUp: v->GearShiftUp(); break;
    case ButtonType::GearDown: v->GearShiftDown(); break;
    // Any scale other than 0.2 goes to slow motion, and leaving it sets 1, not the scale from
    // before.
    case ButtonType::SlowMo: Time::SetTimeScale(Time::timeScale() == kSlowMotion ? 1.0f : kSlowMotion); break;
    case ButtonType::Gear: break;
  }
  Check();
}

void GVM_UIDashboardButton::Check() {
  ui::Graphic* image = GetComponent<ui::Image>();
  const TROVA_GVM_CarControllerV3* v = PlayerVehicle();
  if (!image || !v) return;
  bool on = false;
  switch (_buttonType) {
    case ButtonType::ABS: on = v->ABS; break;
    case ButtonType::ESP: on = v->ESP; break;
    case ButtonType::TCS: on = v->TCS; break;
    case ButtonType::SH: on = v->steeringHelper; break;
    case ButtonType::Headlights: on = v->lowBeamHeadLightsOn || v->highBeamHeadLightsOn; break;
    // Switches with no lit state keep the colour their image already has.
    default: return;
  }
  image->color = on ? kOn : kOff;
}

void GVM_UIDashboardButton::ChangeGear(float sliderValue) {
  TROVA_GVM_CarControllerV3* v = PlayerVehicle();
  if (!v) return;
  const int d = GearDirectionFor(sliderValue);
  // A drag reports many values, but only a change of gear acts: 0.6 to 0.9 stays at 2. The field
  // starts at 0, so a first report of 0 changes nothing.
  if (d == gearDirection) return;
  gearDirection = d;
  v->semiAutomaticGear = true;
  switch (d) {
    case 0:
      v->StartChangeGear(0);
      v->NGear = false;
      break;
    // Neutral raises the flag without requesting a gear; the other two positions request one and
    // clear it.
    case 1: v->NGear = true; break;
    case 2:
      v->StartChangeGear(-1);
      v->NGear = false;
      break;
    default: break;
  }
}
