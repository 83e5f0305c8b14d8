// The head-up display: the run's figures top left, the time-attack clock top centre, the
// dashboard switches top right, the panels that slide in with a combo, a high-speed or oncoming
// stretch or an armed bomb (under the figures, and under the shifter on the right), the message
// label under the clock and the instrument cluster in a lower corner. Everything keeps to the
// edges: the middle of the screen's lower half is the bus's and the road's. Nothing here takes a
// press except the switches (the plates are pictures only, so a button under one still works).
#include "content/ui/dashboard.h"
#include "content/ui/instruments.h"
#include "content/ui/widgets.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "vehicle/settings/gvm_settings.h"
#include "vehicle/ui/controls_visibility.h"
#include "vehicle/ui/dashboard_button.h"
#include "vehicle/ui/dashboard_display.h"
#include "vehicle/ui/info_label.h"
#include "vehicle/ui/mobile_buttons.h"

namespace ui = engine::ui;
using engine::Color;
using engine::KeyCode;
using engine::Transform;
using engine::Vector2;
using ButtonType = GVM_UIDashboardButton::ButtonType;

namespace content {

namespace {

using namespace ui_art;

// A figure with a caption above it and a unit after it; returns the figure's text.
ui::Text* Figure(Transform* parent, const std::string& name, Vector2 at, float width, const std::string& caption,
                 const std::string& unit, int size) {
  Label(name + " Caption", parent, ui::Placement::Anchored({0, 1}, at, {width, 18}), caption, 14, look::kAccent,
        ui::TextAnchor::UpperLeft, true);
  ui::Text* t = Label(name, parent, ui::Placement::Anchored({0, 1}, at + Vector2{0, -16}, {width - 44, static_cast<float>(size) + 6}),
                      "0", size, look::kText, ui::TextAnchor::MiddleLeft, true);
  if (!unit.empty())
    Label(name + " Unit", parent, ui::Placement::Anchored({0, 1}, at + Vector2{width - 44, -18}, {44, static_cast<float>(size)}), unit,
          15, look::kDimText, ui::TextAnchor::LowerLeft);
  return t;
}

// A sliding panel: a plate with an accent edge, a caption and a figure; returns the plate.
ui::Image* SlidingPanel(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at, const std::string& caption,
                        const std::string& unit, ui::Text** figure) {
  ui::Image* plate = Plate(name, parent, ui::Placement::Anchored(anchor, at, {250, 52}));
  plate->raycastTarget = false;
  ui::Image* edge = ui::CreateImage("Edge", plate->transform(), {{anchor.x, 0}, {anchor.x, 1}, {anchor.x, 0.5f}, {}, {6, -16}},
                                    look::kAccent);
  edge->cornerRadius = 3;
  edge->raycastTarget = false;
  Label("Caption", plate->transform(), ui::Placement::Anchored({0, 0.5f}, {18, 0}, {130, 24}), caption, 17, look::kDimText,
        ui::TextAnchor::MiddleLeft, true);
  *figure = Label("Figure", plate->transform(), ui::Placement::Anchored({1, 0.5f}, {-44, 0}, {90, 36}), "0", 28, look::kText,
                  ui::TextAnchor::MiddleRight, true);
  Label("Unit", plate->transform(), ui::Placement::Anchored({1, 0.5f}, {-14, -6}, {28, 20}), unit, 15, look::kDimText,
        ui::TextAnchor::LowerLeft);
  return plate;
}

GVM_UIDashboardButton* Switch(Transform* parent, const std::string& name, float x, Icon icon, ButtonType type, KeyCode hotkey) {
  ui::Button* b = RoundButton(name, parent, ui::Placement::Anchored({1, 1}, {x, -20}, {62, 62}), look::kSwitch, IconSprite(icon), 0.56f);
  auto* s = b->gameObject()->AddComponent<GVM_UIDashboardButton>();
  s->_buttonType = type;
  s->hotkey = hotkey;
  b->onClick.AddMessage(s, "OnClicked");
  return s;
}


// The score / distance / speed plate and the time-attack clock.
void RunFigures(Transform* canvas, TROVA_GVM_UIDashboardDisplay& display) {
  ui::Image* stats = Plate("RunStats", canvas, ui::Placement::Anchored({0, 1}, {18, -18}, {300, 146}));
  stats->raycastTarget = false;
  display.score = Figure(stats->transform(), "Score", {16, -10}, 268, "SCORE", "", 44);
  display.distance = Figure(stats->transform(), "Distance", {16, -82}, 140, "DISTANCE", "km", 26);
  display.speed = Figure(stats->transform(), "Speed", {158, -82}, 130, "SPEED", "km/h", 26);

  // The clock's text sits on its plate, so the plate shows exactly in time attack.
  ui::Image* clock = Plate("TimeAttack", canvas, ui::Placement::Anchored({0.5f, 1}, {0, -18}, {230, 92}));
  clock->raycastTarget = false;
  Label("Caption", clock->transform(), ui::Placement::Anchored({0.5f, 1}, {0, -8}, {200, 18}), "TIME LEFT", 15, look::kAccent,
        ui::TextAnchor::MiddleCenter, true);
  display.timeLeft = Label("TimeLeft", clock->transform(), ui::Placement::Anchored({0.5f, 0}, {0, 8}, {200, 52}), "0.0", 46,
                           look::kText, ui::TextAnchor::MiddleCenter, true);
  display.timeAttackImage = clock->gameObject();
  clock->gameObject()->SetActive(false);  // the display shows it in time attack
}

// Panels that slide in from the side they hide on: on the left under the run's figures (the
// lowest ends kLeftPanelsBottom units from the top, content/ui/instruments_layout.h), on the right
// under the shifter.
void SlidingPanels(Transform* canvas, TROVA_GVM_UIDashboardDisplay& display) {
  ui::Text* figure = nullptr;
  display.comboImage = SlidingPanel(canvas, "ComboPanel", {0, 1}, {18, -176}, "COMBO", "x", &figure);
  display.combo = figure;
  display.oppositeDirectionImage = SlidingPanel(canvas, "OncomingPanel", {0, 1}, {18, -234}, "ONCOMING", "s", &figure);
  display.oppositeDirection = figure;
  display.highSpeedImage = SlidingPanel(canvas, "HighSpeedPanel", {1, 1}, {-18, -172}, "HIGH SPEED", "s", &figure);
  display.highSpeed = figure;
  ui::Image* bomb = Plate("BombPanel", canvas, ui::Placement::Anchored({0, 1}, {18, -292}, {250, 54}));
  bomb->raycastTarget = false;
  Label("Caption", bomb->transform(), ui::Placement::Anchored({0, 1}, {16, -4}, {200, 18}), "BOMB", 15, Color{1, 0.4f, 0.3f, 1},
        ui::TextAnchor::UpperLeft, true);
  ui::Slider* health =
      ui::CreateSlider("BombHealth", bomb->transform(), ui::Placement::Anchored({0.5f, 0}, {0, 7}, {218, 22}), 0, 1, 1);
  health->interactable = false;
  health->transition = ui::Selectable::Transition::None;
  if (Transform* handle = health->transform()->Find("Handle Slide Area")) handle->gameObject()->SetActive(false);
  if (Transform* fill = health->transform()->Find("Fill Area/Fill")) fill->GetComponent<ui::Image>()->color = Color{1, 0.3f, 0.18f, 1};
  display.bombSlider = health;
  display.bombSliderImage = bomb;
}

// The dashboard switches, right to left from beside the pause corner, with the keyboard scheme's
// keys. No headlight switch: here the high beam sounds the horn (it is the controls' flash
// button), and night runs turn the low beam on themselves.
void Switches(Transform* canvas) {
  const auto settings = TROVA_GVM_Settings::InstanceOrDefaults();
  auto key = [&](KeyCode TROVA_GVM_Settings::*field, KeyCode fallback) { return settings ? (*settings).*field : fallback; };
  Switch(canvas, "EngineButton", -100, Icon::Power, ButtonType::Start, key(&TROVA_GVM_Settings::startEngineKB, KeyCode::I));
  Switch(canvas, "RightIndicatorButton", -174, Icon::IndicatorRight, ButtonType::RightIndicator,
         key(&TROVA_GVM_Settings::rightIndicatorKB, KeyCode::E));
  Switch(canvas, "HazardButton", -248, Icon::Hazard, ButtonType::HazardLights,
         key(&TROVA_GVM_Settings::hazardIndicatorKB, KeyCode::Z));
  Switch(canvas, "LeftIndicatorButton", -322, Icon::IndicatorLeft, ButtonType::LeftIndicator,
         key(&TROVA_GVM_Settings::leftIndicatorKB, KeyCode::Q));
}

}  // namespace

TROVA_GVM_UIDashboardDisplay* BuildHud(Transform* canvas, const DashboardOptions& options, Dashboard& out) {
  auto* display = canvas->gameObject()->AddComponent<TROVA_GVM_UIDashboardDisplay>();
  if (options.runFigures) RunFigures(canvas, *display);
  SlidingPanels(canvas, *display);
  Switches(canvas);

  // Messages, under the clock in the sky, where nothing else speaks.
  ui::Text* info = Label("InfoLabel", canvas, ui::Placement::Anchored({0.5f, 1}, {0, -118}, {800, 44}), "", 30, look::kText,
                         ui::TextAnchor::MiddleCenter, true);
  out.infoLabel = info->gameObject()->AddComponent<TROVA_GVM_InfoLabel>();
  out.infoLabel->text = info;

  out.instruments = BuildInstruments(canvas);
  return display;
}

Dashboard BuildDashboard(engine::Scene&, const DashboardOptions& options) {
  Dashboard d;
  ui::Canvas* hud = ui::CreateCanvas("GVM Dashboard", {1280, 720}, 0.5f, 2);
  d.display = BuildHud(hud->transform(), options, d);
  ui::Canvas* controls = ui::CreateCanvas("GVM Controls", {1280, 720}, 0.5f, 4);
  d.controls = BuildControls(controls->transform());
  WatchDriving(d.controls);
  // The pedals, buttons and switches step aside while the keyboard or a controller drives.
  auto* visibility = controls->gameObject()->AddComponent<OnScreenControlsVisibility>();
  visibility->groups.emplace_back(controls->gameObject()->AddComponent<ui::CanvasGroup>());
  for (GVM_UIDashboardButton* b : hud->GetComponentsInChildren<GVM_UIDashboardButton>(true))
    visibility->groups.emplace_back(b->gameObject()->AddComponent<ui::CanvasGroup>());
  return d;
}

}  // namespace content
