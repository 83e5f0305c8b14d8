/*
 * Builds the vehicle tuning screen in code and ties its controls to the screen component on the
 * canvas. BuildCustomizer adds that component, fills in its ranges, then has four menu builders
 * lay rows down with Column cursors, store most controls in the component's handles and attach
 * listeners that call its setters. Data thus runs from a control to a setter, while small
 * per-frame components copy slider values into text and menu states into tab colours. Menus and
 * workshop are left inactive, and switching a menu on is what starts its slide.
 */
#include "content/ui/customizer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "content/ui/widgets.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/math/mathf.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "vehicle/settings/ground_materials.h"
#include "vehicle/ui/color_picker_by_sliders.h"
#include "vehicle/ui/customizer_example.h"

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace content {

// The screen's own small parts: a slider's read-out, a menu that slides out when opened, and the
// tab of the open menu lit.
class CustomizerReadout final : public engine::Component {
 public:
  engine::Handle<ui::Slider> slider;
  engine::Handle<ui::Text> text;
  std::function<std::string(float)> format;

  // Polls the slider instead of listening to it, so values set with SetValueWithoutNotify reach
  // the text too, and the text left empty by SliderRow is filled on the first update. The string
  // is assigned only when it differs, which leaves an idle row's text untouched.
  void Update() override {
    const ui::Slider* s = slider;
    ui::Text* t = text;
    if (!s || !t || !format) return;
    std::string shown = format(s->value());
    if (t->text != shown) t->text = std::move(shown);
  }
};

// Slides a menu in and fades it up each time its object is switched on. Progress lives in t_, from
// 0 to 1: OnEnable rewinds it, Update advances it and Place turns it into position and opacity, so
// reopening a menu replays the motion from the start.
class CustomizerPullOut final : public engine::Component {
 public:
  Vector2 rest;              // anchored position when out
  float travel = 80;         // canvas units it slides from the left
  float seconds = 0.16f;     // real seconds to come out

  void OnEnable() override {
    t_ = 0;
    Place();
  }
  void Update() override {
    if (t_ >= 1) return;
    // Unscaled time keeps the slide running while the game's time scale is zero. With seconds at
    // 0.16, a frame of 0.016 s adds 0.1. The floor under seconds avoids a division by zero, and
    // the cap at 1 ends the slide exactly at rest.
    t_ = std::min(1.0f, t_ + engine::Time::unscaledDeltaTime() / std::max(seconds, 1e-3f));
    Place();
  }

 private:
  void Place() {
    // At t_ = 0.5 the cube is 0.125, so e is 0.875: with a travel of 80 the menu stands 10 units
    // left of rest at 87.5 % opacity. A missing rectangle or canvas group just drops its half of
    // the effect.
    const float e = 1 - (1 - t_) * (1 - t_) * (1 - t_);  // eases out
    if (auto* rt = GetComponent<ui::RectTransform>()) rt->SetAnchoredPosition(rest + Vector2{-travel * (1 - e), 0});
    if (auto* g = GetComponent<ui::CanvasGroup>()) g->alpha = e;
  }
  float t_ = 1;
};

// Derives each tab's colour from its menu's own active flag on every frame, so the lit tab stays
// right however a menu was opened or closed. Entries whose image or menu is null are passed over,
// and a colour is written only when it changes.
class CustomizerTabs final : public engine::Component {
 public:
  struct Tab {
    engine::Handle<ui::Image> image;
    engine::Handle<GameObject> menu;
  };
  std::vector<Tab> tabs;
  Color normal, lit;

  void Update() override {
    for (const Tab& t : tabs) {
      ui::Image* i = t.image;
      const GameObject* m = t.menu;
      if (!i || !m) continue;
      const Color want = m->activeSelf() ? lit : normal;
      if (i->color != want) i->color = want;
    }
  }
};

namespace customizer_ui {

using namespace ui_art;
using Screen = TROVA_GVM_CustomizerExample;

constexpr Color kPanel{0.03f, 0.04f, 0.06f, 0.9f};
constexpr Color kTab{0.16f, 0.19f, 0.25f, 0.94f};
constexpr Color kTabLit = look::kAccent;
constexpr Color kTrack{0.2f, 0.22f, 0.27f, 1};
constexpr Color kFieldBg{0.1f, 0.12f, 0.16f, 1};
constexpr Color kGo = Color::FromBytes(46, 170, 90);
// The caption covers 2 to 26 units from the row's top and the slider 28 to 52, which leaves 6 free
// before the next row. Picker also sizes its swatch from this value.
constexpr float kRow = 58;      // a slider row, canvas units
constexpr float kToggleRow = 38;
constexpr float kFieldRow = 50;

std::string Fixed(float v, int decimals) { return engine::FormatFixed(v, decimals); }

// A text button in the screen's look.
ui::Button* TextButton(const std::string& name, Transform* parent, const ui::Placement& p, const std::string& label, Color color,
                       int size = 18) {
  ui::Button* b = ui::CreateButton(name, parent, p, "", color);
  if (auto* img = b->GetComponent<ui::Image>()) img->cornerRadius = 10;
  b->colors.highlightedColor = Color{1, 1, 1, 1};
  b->colors.pressedColor = Color{0.7f, 0.7f, 0.7f, 1};
  b->colors.fadeDuration = 0.05f;
  Label("Text", b->transform(), ui::Placement::Stretch(4, 0, 4, 0), label, size, look::kText, ui::TextAnchor::MiddleCenter, true);
  return b;
}

// Lays rows down a column from the top.
struct Column {
  Transform* parent;
  float x, width;
  float y = -64;  // below the menu's title

  // Hands out the space at the cursor and then moves the cursor down, so rows appear in the order
  // of the calls. From -64, a Heading first skips 6, takes 26 from -70 and leaves the cursor at
  // -96, where a slider row reaches to -154.
  ui::Placement Take(float height) {
    const ui::Placement p = ui::Placement::Anchored({0, 1}, {x, y}, {width, height});
    y -= height;
    return p;
  }
  void Heading(const std::string& text) {
    y -= 6;
    Label(text, parent, Take(26), text, 15, look::kAccent, ui::TextAnchor::MiddleLeft, true);
  }
};

// Caption and read-out over a slider.
ui::Slider* SliderRow(Column& c, const std::string& name, const std::string& caption, float min, float max,
                      std::function<std::string(float)> format, bool whole = false) {
  ui::RectTransform* row = ui::CreateElement(name + "Row", c.parent, c.Take(kRow));
  Transform* r = row->transform();
  Label("Caption", r, ui::Placement::Anchored({0, 1}, {0, -2}, {c.width * 0.62f, 24}), caption, 17, look::kDimText,
        ui::TextAnchor::MiddleLeft);
  ui::Text* value = Label("Value", r, ui::Placement::Anchored({1, 1}, {0, -2}, {c.width * 0.38f, 24}), "", 17, look::kText,
                          ui::TextAnchor::MiddleRight, true);
  ui::Slider* s = ui::CreateSlider(name, r, ui::Placement::Anchored({0, 1}, {0, -28}, {c.width, 24}), min, max, min);
  s->wholeNumbers = whole;
  if (auto* bg = s->transform()->Find("Background")) bg->gameObject()->GetComponent<ui::Image>()->color = kTrack;
  if (auto* fill = s->transform()->FindDeep("Fill")) fill->gameObject()->GetComponent<ui::Image>()->color = look::kAccent;
  auto* readout = row->gameObject()->AddComponent<CustomizerReadout>();
  readout->slider = s;
  readout->text = value;
  readout->format = std::move(format);
  return s;
}

ui::Toggle* ToggleRow(Column& c, const std::string& name, const std::string& caption) {
  ui::Toggle* t = ui::CreateToggle(name, c.parent, c.Take(kToggleRow - 8), caption);
  c.y -= 8;
  if (auto* bg = t->transform()->Find("Background")) bg->gameObject()->GetComponent<ui::Image>()->color = Color{0.85f, 0.88f, 0.92f, 1};
  if (t->graphic) t->graphic->color = look::kAccent;
  if (auto* label = t->transform()->Find("Label")) {
    auto* text = label->gameObject()->GetComponent<ui::Text>();
    text->fontSize = 17;
    text->color = look::kText;
  }
  return t;
}

ui::InputField* FieldRow(Column& c, const std::string& name, const std::string& caption, const std::string& unit) {
  ui::RectTransform* row = ui::CreateElement(name + "Row", c.parent, c.Take(kFieldRow));
  Transform* r = row->transform();
  Label("Caption", r, ui::Placement::Anchored({0, 0.5f}, {0, 0}, {c.width * 0.46f, 30}), caption, 17, look::kDimText,
        ui::TextAnchor::MiddleLeft);
  ui::InputField* f = ui::CreateInputField(name, r, ui::Placement::Anchored({1, 0.5f}, {-56, 0}, {c.width * 0.4f, 38}), "", 18);
  f->contentType = ui::InputField::ContentType::DecimalNumber;
  f->characterLimit = 8;
  f->caretColor = look::kAccent;
  if (auto* bg = f->GetComponent<ui::Image>()) bg->color = kFieldBg;
  if (auto* t = f->textComponent.get()) t->color = look::kText;
  Label("Unit", r, ui::Placement::Anchored({1, 0.5f}, {0, 0}, {50, 30}), unit, 15, look::kDimText, ui::TextAnchor::MiddleLeft);
  return f;
}

// A menu: a dark plate with a title, made inactive (OpenMenu pulls it out).
GameObject* Menu(const std::string& name, Transform* parent, const std::string& title, Vector2 size) {
  const Vector2 at{0, 0};
  ui::Image* plate = Plate(name, parent, ui::Placement::Anchored({0, 1}, at, size), kPanel);
  plate->gameObject()->AddComponent<ui::CanvasGroup>();
  auto* pull = plate->gameObject()->AddComponent<CustomizerPullOut>();
  // Place moves the plate relative to this point, so it must match the anchored position used
  // above, or the menu would come to rest elsewhere. The corner is the same for the four menus,
  // which therefore open in one spot.
  pull->rest = at;
  Label("Title", plate->transform(), ui::Placement::Anchored({0, 1}, {22, -14}, {size.x - 44, 34}), title, 26, look::kText,
        ui::TextAnchor::MiddleLeft, true);
  ui::Image* rule = ui::CreateImage("Rule", plate->transform(), ui::Placement::Anchored({0, 1}, {22, -52}, {size.x - 44, 2}), look::kAccent);
  rule->raycastTarget = false;
  // Closed from the start: the later switch to active is what fires OnEnable and with it the
  // slide.
  plate->gameObject()->SetActive(false);
  return plate->gameObject();
}

// Labels a slider position with its wheel's name, cut after the first "Wheel_": "Bus_Wheel_Chrome"
// reads "Chrome", and a name without that part stays whole. Negative values count as 0, and a
// missing catalogue, an index past its end or an empty entry gives "-".
std::string WheelName(float v) {
  const auto catalogue = TROVA_GVM_ChangableWheels::Instance();
  const auto i = static_cast<size_t>(std::max(0.0f, v));
  if (!catalogue || i >= catalogue->wheels.size() || !catalogue->wheels[i].wheel) return "-";
  std::string_view n = catalogue->wheels[i].wheel->name;
  if (const size_t cut = n.find("Wheel_"); cut != std::string_view::npos) n.remove_prefix(cut + 6);
  return std::string(n);
}

// Lays out wheel model, camber, ride height and travel, and stores the front and rear sliders in
// the screen's handles. The model slider is added only when the catalogue has entries, since its
// upper end is the last index: eight wheels give 0 to 7.
void WheelsMenu(Screen& s, Transform* menus) {
  const float w = 440;
  GameObject* m = Menu("WheelsMenu", menus, "WHEELS", {w, 560});
  s.wheelsMenu = m;
  Column c{m->transform(), 22, w - 44};
  const auto catalogue = TROVA_GVM_ChangableWheels::Instance();
  const int models = catalogue ? static_cast<int>(catalogue->wheels.size()) : 0;
  if (models > 0) {
    ui::Slider* wheel = SliderRow(c, "WheelModel", "Wheel model", 0, static_cast<float>(models - 1), WheelName, true);
    wheel->onValueChanged.AddListener(&s, [&s, wheel](float) { s.ChangeWheelsBySlider(wheel); });
  }
  c.Heading("CAMBER");
  auto deg = [](float v) { return Fixed(v, 1) + "\u00B0"; };
  s.frontCamber = SliderRow(c, "FrontCamber", "Front", -5, 5, deg);
  s.rearCamber = SliderRow(c, "RearCamber", "Rear", -5, 5, deg);
  // The lambdas run after this function has returned. They copy these raw pointers, and &s refers
  // to the screen component itself, so nothing in them points at a local variable.
  ui::Slider* fc = s.frontCamber;
  ui::Slider* rc = s.rearCamber;
  fc->onValueChanged.AddListener(&s, [&s, fc](float) { s.SetFrontCambersBySlider(fc); });
  rc->onValueChanged.AddListener(&s, [&s, rc](float) { s.SetRearCambersBySlider(rc); });

  c.Heading("RIDE HEIGHT");
  auto pct = [](float v) { return Fixed(v * 100, 0) + " %"; };
  s.frontSuspensionTargets = SliderRow(c, "FrontRideHeight", "Front", 0, 1, pct);
  s.rearSuspensionTargets = SliderRow(c, "RearRideHeight", "Rear", 0, 1, pct);
  ui::Slider* ft = s.frontSuspensionTargets;
  ui::Slider* rt = s.rearSuspensionTargets;
  ft->onValueChanged.AddListener(&s, [&s, ft](float) { s.SetFrontSuspensionTargetsBySlider(ft); });
  rt->onValueChanged.AddListener(&s, [&s, rt](float) { s.SetRearSuspensionTargetsBySlider(rt); });
  const ui::Placement presets = c.Take(44);
  const struct {
    const char* name;
    const char* label;
    float value;
  } rides[] = {{"RideLowButton", "LOW", 0}, {"RideMidButton", "MID", 0.5f}, {"RideHighButton", "HIGH", 1}};
  for (int i = 0; i < 3; ++i) {
    // Two gaps of 8 come off the width: with 396 units a button is about 126.7 wide, the second
    // starts 134.7 to the right, and the third ends flush with the sliders. The buttons use 36 of
    // the 44 units reserved by Take, starting 4 down.
    const float bw = (c.width - 16) / 3;
    ui::Button* b = TextButton(rides[i].name, m->transform(),
                               ui::Placement::Anchored({0, 1}, presets.position + Vector2{static_cast<float>(i) * (bw + 8), -4}, {bw, 36}),
                               rides[i].label, kTab, 16);
    const float v = rides[i].value;
    b->onClick.AddListener(&s, [&s, v] { s.SetAllSuspensionTargetsByButton(v); });
  }

  c.Heading("SUSPENSION TRAVEL");
  auto metres = [](float v) { return Fixed(v * 100, 0) + " cm"; };
  s.frontSuspensionDistances = SliderRow(c, "FrontSuspensionDistance", "Front", 0.05f, 0.5f, metres);
  s.rearSuspensionDistances = SliderRow(c, "RearSuspensionDistance", "Rear", 0.05f, 0.5f, metres);
  ui::Slider* fd = s.frontSuspensionDistances;
  ui::Slider* rd = s.rearSuspensionDistances;
  fd->onValueChanged.AddListener(&s, [&s, fd](float) { s.SetFrontSuspensionDistancesBySlider(fd); });
  rd->onValueChanged.AddListener(&s, [&s, rd](float) { s.SetRearSuspensionDistancesBySlider(rd); });
  // Replaces the height given to Menu with the height used: c.y is negative, so its negation plus
  // a margin of 18 fits the last row. With a wheel model row the cursor ends at -610 and the plate
  // is 628 high.
  m->GetComponent<ui::RectTransform>()->sizeDelta.y = -c.y + 18;
}

void ConfigurationMenu(Screen& s, Transform* menus) {
  const float w = 700;
  GameObject* m = Menu("ConfigurationMenu", menus, "CONFIGURATION", {w, 600});
  s.configurationMenu = m;
  const float col = (w - 66) / 2;
  Column left{m->transform(), 22, col};
  Column right{m->transform(), 44 + col, col};

  left.Heading("SPRINGS  (N/mm)");
  // Slider values stay in N/m and just the text is divided: 190000 shows as 190.
  auto nmm = [](float v) { return Fixed(v / 1000, 0); };
  const Vector2 spring = s.springForceRange, damper = s.springDamperRange;
  s.frontSuspensionSprings = SliderRow(left, "FrontSpring", "Front", spring.x, spring.y, nmm);
  s.rearSuspensionSprings = SliderRow(left, "RearSpring", "Rear", spring.x, spring.y, nmm);
  left.Heading("DAMPERS  (N\u00B7s/mm)");
  auto nsmm = [](float v) { return Fixed(v / 1000, 1); };
  s.frontSuspensionDampers = SliderRow(left, "FrontDamper", "Front", damper.x, damper.y, nsmm);
  s.rearSuspensionDampers = SliderRow(left, "RearDamper", "Rear", damper.x, damper.y, nsmm);
  left.Heading("GEARBOX");
  auto pct = [](float v) { return Fixed(v * 100, 0) + " %"; };
  s.gearShiftingThreshold = SliderRow(left, "GearShiftingThreshold", "Shift up at", s.gearShiftingThresholdRange.x,
                                      s.gearShiftingThresholdRange.y, pct);
  s.clutchThreshold = SliderRow(left, "ClutchThreshold", "Clutch inertia", s.clutchThresholdRange.x, s.clutchThresholdRange.y,
                                [](float v) { return Fixed(v, 2); });
  // Pairs each slider with its setter so that one loop can wire the six. The setters must share
  // one signature, or the list's element type could not be deduced. The bindings are copied to
  // plain variables because lambdas could not capture structured bindings before C++20.
  for (auto [slider, fn] : {std::pair{s.frontSuspensionSprings.get(), &Screen::SetFrontSuspensionsSpringForceBySlider},
                            std::pair{s.rearSuspensionSprings.get(), &Screen::SetRearSuspensionsSpringForceBySlider},
                            std::pair{s.frontSuspensionDampers.get(), &Screen::SetFrontSuspensionsSpringDamperBySlider},
                            std::pair{s.rearSuspensionDampers.get(), &Screen::SetRearSuspensionsSpringDamperBySlider},
                            std::pair{s.gearShiftingThreshold.get(), &Screen::SetGearShiftingThresholdBySlider},
                            std::pair{s.clutchThreshold.get(), &Screen::SetClutchThresholdBySlider}}) {
    ui::Slider* sl = slider;
    auto handler = fn;
    sl->onValueChanged.AddListener(&s, [&s, sl, handler](float) { (s.*handler)(sl); });
  }

  right.Heading("ENGINE AND BRAKES");
  {
    ui::RectTransform* row = ui::CreateElement("DrivetrainRow", m->transform(), right.Take(kFieldRow));
    Label("Caption", row->transform(), ui::Placement::Anchored({0, 0.5f}, {0, 0}, {col * 0.46f, 30}), "Drivetrain", 17,
          look::kDimText, ui::TextAnchor::MiddleLeft);
    // The position in this list is the index an entry reports, from 0 for FWD to 3 for BIASED. The
    // listener ignores the index passed by the event and hands the setter the dropdown itself.
    ui::Dropdown* d = ui::CreateDropdown("DrivetrainMode", row->transform(), ui::Placement::Anchored({1, 0.5f}, {-56, 0}, {col * 0.4f, 38}),
                                         {"FWD", "RWD", "AWD", "BIASED"}, 18);
    if (auto* bg = d->GetComponent<ui::Image>()) bg->color = kFieldBg;
    if (ui::Text* t = d->captionText) t->color = look::kText;
    if (auto* arrow = d->transform()->Find("Arrow")) arrow->gameObject()->GetComponent<ui::Text>()->color = look::kAccent;
    d->chosenItemColor = Color(look::kAccent.r * 0.7f, look::kAccent.g * 0.7f, look::kAccent.b * 0.7f, 1);
    d->onValueChanged.AddListener(&s, [&s, d](int) { s.SetDriveTrainModeByDropdown(d); });
    s.drivetrainMode = d;
  }
  s.maxSpeed = FieldRow(right, "MaxSpeed", "Top speed", "km/h");
  s.maxTorque = FieldRow(right, "MaxTorque", "Engine torque", "N\u00B7m");
  s.maxBrake = FieldRow(right, "MaxBrake", "Brake torque", "N\u00B7m");
  ui::InputField* speed = s.maxSpeed;
  ui::InputField* torque = s.maxTorque;
  ui::InputField* brake = s.maxBrake;
  // Applied when editing ends and not per keystroke, so typing 120 does not briefly set a top
  // speed of 1 and then 12.
  speed->onEndEdit.AddListener(&s, [&s, speed](const std::string&) { s.SetMaximumSpeedByInputField(speed); });
  torque->onEndEdit.AddListener(&s, [&s, torque](const std::string&) { s.SetMaximumTorqueByInputField(torque); });
  brake->onEndEdit.AddListener(&s, [&s, brake](const std::string&) { s.SetMaximumBrakeByInputField(brake); });

  right.Heading("SYSTEMS");
  s.transmission = ToggleRow(right, "Transmission", "Automatic gearbox");
  s.NOS = ToggleRow(right, "NOS", "Nitrous");
  s.turbo = ToggleRow(right, "Turbo", "Turbo");
  s.exhaustFlame = ToggleRow(right, "ExhaustFlame", "Exhaust flames");
  s.revLimiter = ToggleRow(right, "RevLimiter", "Rev limiter");
  s.clutchMargin = ToggleRow(right, "ClutchMargin", "Clutch margin in first");
  ui::Toggle* preview = ToggleRow(right, "PreviewExhaustFlame", "Show the flames now");
  for (auto [toggle, fn] : {std::pair{s.transmission.get(), &Screen::SetTransmission}, std::pair{s.NOS.get(), &Screen::SetNOSByToggle},
                            std::pair{s.turbo.get(), &Screen::SetTurboByToggle},
                            std::pair{s.exhaustFlame.get(), &Screen::SetExhaustFlameByToggle},
                            std::pair{s.revLimiter.get(), &Screen::SetRevLimiterByToggle},
                            std::pair{s.clutchMargin.get(), &Screen::SetClutchMarginByToggle},
                            std::pair{preview, &Screen::TogglePreviewExhaustFlameByToggle}}) {
    ui::Toggle* t = toggle;
    auto handler = fn;
    t->onValueChanged.AddListener(&s, [&s, t, handler](bool) { (s.*handler)(t); });
  }
  // The longer column sets the height. Both cursors are negative, so the smaller is the lower: the
  // left ends at -508 and the right at -594, which makes the plate 612 high.
  m->GetComponent<ui::RectTransform>()->sizeDelta.y = -std::min(left.y, right.y) + 18;
}

// Toggles go through a table as in the configuration menu; the strength slider is wired
// separately, because its setter takes a slider and would not fit the table's pair type.
void SteeringAidsMenu(Screen& s, Transform* menus) {
  const float w = 440;
  GameObject* m = Menu("SteeringAidsMenu", menus, "STEERING AIDS", {w, 400});
  s.steeringAssistancesMenu = m;
  Column c{m->transform(), 22, w - 44};
  c.Heading("ASSISTANCES");
  s.TCS = ToggleRow(c, "TCS", "TCS  \u2014  traction control");
  s.ABS = ToggleRow(c, "ABS", "ABS  \u2014  anti-lock brakes");
  s.ESP = ToggleRow(c, "ESP", "ESP  \u2014  stability control");
  s.counterSteering = ToggleRow(c, "CounterSteering", "Counter-steering");
  s.SH = ToggleRow(c, "SH", "Steering helper");
  for (auto [toggle, fn] : {std::pair{s.TCS.get(), &Screen::SetTCS}, std::pair{s.ABS.get(), &Screen::SetABS},
                            std::pair{s.ESP.get(), &Screen::SetESP},
                            std::pair{s.counterSteering.get(), &Screen::SetCounterSteeringByToggle},
                            std::pair{s.SH.get(), &Screen::SetSH}}) {
    ui::Toggle* t = toggle;
    auto handler = fn;
    t->onValueChanged.AddListener(&s, [&s, t, handler](bool) { (s.*handler)(t); });
  }
  s.steeringHelperStrength = SliderRow(c, "SteeringHelperStrength", "Helper strength", 0, 1, [](float v) { return Fixed(v, 2); });
  ui::Slider* sh = s.steeringHelperStrength;
  sh->onValueChanged.AddListener(&s, [&s, sh](float) { s.SetSHStrength(sh); });
  m->GetComponent<ui::RectTransform>()->sizeDelta.y = -c.y + 18;
}

// Adds a heading, a swatch and three channel sliders, and wires them to one setter. The apply
// argument tells which colour of the screen they drive, so the same rows serve tyre smoke and
// headlights. Sliders hold 0 to 1 and show 0 to 255, and the listeners pass the whole picker
// because a colour needs the three channels together.
TROVA_GVM_ColorPickerBySliders* Picker(Screen& s, Column& c, const std::string& name, const std::string& caption,
                                       void (Screen::*apply)(TROVA_GVM_ColorPickerBySliders*)) {
  c.Heading(caption);
  ui::RectTransform* holder = ui::CreateElement(name, c.parent, ui::Placement::Anchored({0, 1}, {c.x, c.y}, {c.width, 0}));
  auto* picker = holder->gameObject()->AddComponent<TROVA_GVM_ColorPickerBySliders>();
  // A second cursor at the same height, shifted right by 64: the swatch takes 50 of those units
  // and leaves 14 free.
  Column inner{c.parent, c.x + 64, c.width - 64, c.y};
  ui::Image* swatch = ui::CreateImage(name + "Swatch", c.parent, ui::Placement::Anchored({0, 1}, {c.x, c.y - 8}, {50, 3 * kRow - 16}),
                                      Color::white());
  swatch->cornerRadius = 10;
  swatch->raycastTarget = false;
  picker->preview = swatch;
  const char* names[] = {"Red", "Green", "Blue"};
  engine::Handle<ui::Slider>* slots[] = {&picker->redSlider, &picker->greenSlider, &picker->blueSlider};
  const Color tints[] = {Color(0.95f, 0.3f, 0.25f, 1), Color(0.3f, 0.85f, 0.35f, 1), Color(0.3f, 0.55f, 1, 1)};
  for (int i = 0; i < 3; ++i) {
    ui::Slider* sl = SliderRow(inner, name + names[i], names[i], 0, 1, [](float v) { return Fixed(v * 255, 0); });
    // SliderRow starts at 0, which would mean black; 1 in the three channels matches the white
    // swatch. Setting it quietly, before the listener is attached, keeps the building of the menu
    // from calling apply.
    sl->SetValueWithoutNotify(1);
    if (auto* fill = sl->transform()->FindDeep("Fill")) fill->gameObject()->GetComponent<ui::Image>()->color = tints[i];
    *slots[i] = sl;
    sl->onValueChanged.AddListener(&s, [&s, picker, apply](float) { (s.*apply)(picker); });
  }
  // Brings the caller's cursor past the three rows that inner has used; otherwise the next row
  // would be laid over them.
  c.y = inner.y;
  return picker;
}

void ColorsMenu(Screen& s, Transform* menus) {
  const float w = 440;
  GameObject* m = Menu("ColorsMenu", menus, "COLOURS", {w, 520});
  s.colorsMenu = m;
  Column c{m->transform(), 22, w - 44};
  s.smokeColorPicker = Picker(s, c, "SmokeColor", "TYRE SMOKE", &Screen::SetSmokeColorByColorPicker);
  ui::Toggle* preview = ToggleRow(c, "PreviewSmoke", "Spin the wheels to show it");
  preview->onValueChanged.AddListener(&s, [&s, preview](bool) { s.TogglePreviewSmokeByToggle(preview); });
  s.headlightColorPicker = Picker(s, c, "HeadlightColor", "HEADLIGHTS", &Screen::SetHeadlightColorByColorPicker);
  m->GetComponent<ui::RectTransform>()->sizeDelta.y = -c.y + 18;
}

}  // namespace customizer_ui

// Creates the canvas and returns the component on it, with the workshop hidden. The component sits
// on the canvas object and not inside the workshop, so hiding the workshop does not switch it off.
TROVA_GVM_CustomizerExample* BuildCustomizer(const CustomizerOptions& options) {
  using namespace customizer_ui;
  ui::Canvas* canvas = ui::CreateCanvas("GVM Customizer", {1280, 720}, 0.5f, 6);
  auto* screen = canvas->gameObject()->AddComponent<TROVA_GVM_CustomizerExample>();
  Screen& s = *screen;
  s.toggleKey = options.toggleKey;
  // Our buses stand on springs of about 190 N/mm and dampers of about 22 N·s/mm: the range
  // reaches well either side of them.
  s.springForceRange = {10000, 500000};
  // Both ranges have to be set before ConfigurationMenu runs, because it copies them into the
  // sliders' limits as it builds; changing them later would leave those limits as they were.
  s.springDamperRange = {1000, 50000};
  for (GameObject* g : options.hideWhileOpen)
    if (g) s.hideWhileOpen.emplace_back(g);

  // Parented to the canvas and not to the workshop, so the button can show while the workshop is
  // inactive. Without this option s.openButton is not set here, and the key badge is left out when
  // there is no toggle key.
  if (options.openButton) {
    ui::Button* tune = TextButton("TuneButton", canvas->transform(), ui::Placement::Anchored({0, 1}, {18, -18}, {170, 58}), "",
                                  look::kPlate, 22);
    Label("Caption", tune->transform(), ui::Placement::Anchored({0, 0.5f}, {18, 0}, {110, 40}), "TUNE", 24, look::kText,
          ui::TextAnchor::MiddleLeft, true);
    if (options.toggleKey != engine::KeyCode::None) {
      ui::Image* key = ui::CreateImage("Key", tune->transform(), ui::Placement::Anchored({1, 0.5f}, {-14, 0}, {34, 34}), look::kAccent);
      key->cornerRadius = 6;
      key->raycastTarget = false;
      Label("Text", key->transform(), ui::Placement::Stretch(), std::string(engine::KeyName(options.toggleKey)), 18, Color(0.1f, 0.08f, 0.05f, 1),
            ui::TextAnchor::MiddleCenter, true);
    }
    tune->onClick.AddListener(screen, [screen] { screen->SetCustomizationMode(true); });
    s.openButton = tune->gameObject();
  }

  ui::RectTransform* workshop = ui::CreateElement("Workshop", canvas->transform(), ui::Placement::Stretch());
  Transform* w = workshop->transform();
  s.workshop = workshop->gameObject();

  ui::Image* title = Plate("WorkshopTitle", w, ui::Placement::Anchored({0, 1}, {16, -16}, {190, 62}), kPanel);
  Label("Text", title->transform(), ui::Placement::Anchored({0, 1}, {16, -6}, {170, 30}), "WORKSHOP", 24, look::kAccent,
        ui::TextAnchor::MiddleLeft, true);
  Label("Hint", title->transform(), ui::Placement::Anchored({0, 1}, {16, -36}, {170, 20}), "tune, save, drive", 14, look::kDimText,
        ui::TextAnchor::MiddleLeft);

  // An anchor point without size: the tabs end at 206, so menus start 16 to their right.
  ui::RectTransform* menus = ui::CreateElement("Menus", w, ui::Placement::Anchored({0, 1}, {222, -16}, {0, 0}));
  WheelsMenu(s, menus->transform());
  ConfigurationMenu(s, menus->transform());
  SteeringAidsMenu(s, menus->transform());
  ColorsMenu(s, menus->transform());

  // Comes after the menu builders because the rows below read the menu handles they fill; any
  // earlier the pointers would be null, and Update would pass the tabs over.
  auto* tabs = workshop->gameObject()->AddComponent<CustomizerTabs>();
  tabs->normal = kTab;
  tabs->lit = kTabLit;
  const struct {
    const char* name;
    const char* label;
    GameObject* menu;
  } tabRows[] = {{"WheelsMenuButton", "WHEELS", s.wheelsMenu.get()},
                 {"ConfigurationMenuButton", "CONFIGURATION", s.configurationMenu.get()},
                 {"SteeringAidsMenuButton", "STEERING AIDS", s.steeringAssistancesMenu.get()},
                 {"ColorsMenuButton", "COLOURS", s.colorsMenu.get()}};
  float y = -90;
  for (const auto& t : tabRows) {
    ui::Button* b = TextButton(t.name, w, ui::Placement::Anchored({0, 1}, {16, y}, {190, 52}), t.label, kTab, 17);
    GameObject* menu = t.menu;
    b->onClick.AddListener(screen, [screen, menu] { screen->OpenMenu(menu); });
    tabs->tabs.push_back({b->GetComponent<ui::Image>(), menu});
    y -= 60;
  }
  y -= 12;
  const struct {
    const char* name;
    const char* label;
    void (Screen::*action)();
  } actions[] = {{"RepairButton", "REPAIR", &Screen::RepairCar},
                 {"ResetButton", "RESET", &Screen::ResetStats},
                 {"SaveButton", "SAVE", &Screen::SaveStats},
                 {"LoadButton", "LOAD", &Screen::LoadStats}};
  for (int i = 0; i < 4; ++i) {
    // Two columns by remainder, two rows by quotient. With y at -342, LOAD (i = 3) goes to x 114
    // and y -394 and ends at 206, in line with the tabs.
    const Vector2 at{16.0f + static_cast<float>(i % 2) * 98, y - static_cast<float>(i / 2) * 52};
    ui::Button* b = TextButton(actions[i].name, w, ui::Placement::Anchored({0, 1}, at, {92, 44}), actions[i].label, kTab, 15);
    auto action = actions[i].action;
    b->onClick.AddListener(screen, [screen, action] { (screen->*action)(); });
  }
  ui::Text* status = Label("Status", w, ui::Placement::Anchored({0, 1}, {18, y - 112}, {190, 44}), "", 15, look::kText,
                           ui::TextAnchor::UpperLeft);
  status->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
  s.statusText = status;

  ui::Button* done = TextButton("DoneButton", w, ui::Placement::Anchored({0, 0}, {16, 18}, {190, 64}), options.doneLabel, kGo, 24);
  done->onClick.AddListener(screen, [screen] { screen->Close(); });
  workshop->gameObject()->SetActive(false);
  return screen;
}

}  // namespace content
