// The instrument cluster, a lower corner's worth of dials (content/ui/instruments_layout.h places
// it): speedometer with a digital read-out, rev counter with the gear bar at its left, and above
// that the nitrous, turbo, temperature and fuel gauges that show only on buses that have those
// systems.
#include <string>

#include "content/ui/instruments.h"
#include "content/ui/instruments_layout.h"
#include "content/ui/widgets.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/transform.h"
#include "vehicle/settings/gvm_settings.h"
#include "vehicle/ui/dashboard_colors.h"
#include "vehicle/ui/dashboard_inputs.h"
#include "vehicle/ui/speedometers.h"

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace content {

namespace {

using namespace ui_art;

struct Dial {
  ui::Image* face = nullptr;
  GameObject* needle = nullptr;
};

// A dial of `size` units. `labels[i]` goes at the i-th long tick (empty strings skip one).
Dial MakeDial(const std::string& name, Transform* parent, const ui::Placement& p, const DialStyle& style,
              const std::vector<std::string>& labels, int labelSize) {
  const float size = p.size.x;
  Dial d;
  d.face = Picture(name, parent, p, DialSprite(style));
  d.face->preserveAspect = true;
  Transform* face = d.face->transform();
  // Scale numbers inside the long ticks.
  const float r = size * 0.29f;
  for (size_t i = 0; i < labels.size(); ++i) {
    if (labels[i].empty()) continue;
    const float deg = style.startDeg - static_cast<float>(i) * style.minorStep * static_cast<float>(style.majorEvery);
    const float a = deg * engine::Mathf::Deg2Rad;
    const Vector2 at{-std::sin(a) * r, std::cos(a) * r};
    Label("Scale " + labels[i], face, ui::Placement::Anchored({0.5f, 0.5f}, at, {60, 24}), labels[i], labelSize, look::kText);
  }
  // The needle turns about the dial's centre; its art is turned to the scale's start inside it, so
  // the instruments' angle (clockwise from that start) is the needle object's own Z rotation.
  ui::RectTransform* needle = ui::CreateElement("Needle", face, ui::Placement::Anchored({0.5f, 0.5f}, {}, {0, 0}));
  const float length = size * 0.44f / (1 - kNeedlePivot);
  ui::Image* art = Picture("Needle Art", needle->transform(),
                           ui::Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, kNeedlePivot}, {}, {length * 0.125f, length}},
                           NeedleSprite());
  art->transform()->SetLocalEulerAngles({0, 0, style.startDeg});
  ui::Image* cap = ui::CreateImage("Hub", face, ui::Placement::Anchored({0.5f, 0.5f}, {}, {size * 0.12f, size * 0.12f}),
                                   Color{0.16f, 0.17f, 0.2f, 1});
  cap->cornerRadius = size * 0.06f;
  cap->raycastTarget = false;
  d.needle = needle->gameObject();
  return d;
}

// A small gauge with its title under the centre; hidden until the vehicle uses it.
Dial Gauge(const std::string& name, Transform* parent, const ui::Placement& p, float redFrom, const std::string& title) {
  DialStyle s;
  s.startDeg = 135;
  s.sweepDeg = 270;
  s.minorStep = 33.75f;
  s.majorEvery = 2;
  s.redFrom = redFrom;
  Dial d = MakeDial(name, parent, p, s, {}, 10);
  Label("Title", d.face->transform(), ui::Placement::Anchored({0.5f, 0}, {0, 3}, {60, 12}), title, 9, look::kAccent,
        ui::TextAnchor::MiddleCenter, true);
  return d;
}

}  // namespace

TROVA_GVM_DashboardInputs* BuildInstruments(Transform* canvas) {
  const auto settings = TROVA_GVM_Settings::InstanceOrDefaults();
  const bool mph = settings && settings->units == TROVA_GVM_Settings::Units::MPH;
  ui::RectTransform* cluster = ui::CreateElement("Instruments", canvas, ui::Placement::Anchored({0, 0}, {16, 200}, kInstrumentsSize));
  cluster->gameObject()->AddComponent<InstrumentsLayout>()->Place();
  auto* inputs = cluster->gameObject()->AddComponent<TROVA_GVM_DashboardInputs>();
  auto* colors = cluster->gameObject()->AddComponent<TROVA_GVM_DashboardColors>();
  auto* readout = cluster->gameObject()->AddComponent<TROVA_speedometercarsnew>();

  // Speedometer: one degree per km/h (or mph) from 0 at lower left to 240 at lower right.
  DialStyle speedo;
  speedo.startDeg = 120;
  speedo.sweepDeg = 240;
  speedo.minorStep = 10;
  speedo.majorEvery = 2;
  std::vector<std::string> speeds;
  for (int v = 0; v <= 240; v += 20) speeds.push_back(v % 40 == 0 ? std::to_string(v) : std::string());
  const Dial speed = MakeDial("Speedometer", cluster->transform(), ui::Placement::Anchored({0, 0}, {140, 0}, {200, 200}), speedo,
                              speeds, 15);
  inputs->KMHNeedle = speed.needle;
  readout->speedText = Label("Speed", speed.face->transform(), ui::Placement::Anchored({0.5f, 0}, {0, 40}, {110, 34}), "0", 31,
                             look::kText, ui::TextAnchor::MiddleCenter, true);
  Label("Units", speed.face->transform(), ui::Placement::Anchored({0.5f, 0}, {0, 23}, {80, 16}), mph ? "mph" : "km/h", 13,
        look::kDimText);
  ui::Image* speedBar = ui::CreateImage("Speed Bar", speed.face->transform(), ui::Placement::Anchored({0.5f, 0}, {0, 15}, {76, 5}),
                                        look::kAccent);
  speedBar->type = ui::Image::Type::Filled;
  speedBar->fillMethod = ui::Image::FillMethod::Horizontal;
  speedBar->fillAmount = 0;
  speedBar->raycastTarget = false;
  readout->speedBar = speedBar;

  // Rev counter: one degree per 50 rpm, 0 to 8000 with the red line at 7000.
  DialStyle revs;
  revs.startDeg = 80;
  revs.sweepDeg = 160;
  revs.minorStep = 10;
  revs.majorEvery = 2;
  revs.redFrom = 7.0f / 8.0f;
  std::vector<std::string> thousands;
  for (int v = 0; v <= 8; ++v) thousands.push_back(std::to_string(v));
  const Dial rpm = MakeDial("RevCounter", cluster->transform(), ui::Placement::Anchored({0, 0}, {0, 0}, {130, 130}), revs,
                            thousands, 11);
  inputs->RPMNeedle = rpm.needle;
  Label("Units", rpm.face->transform(), ui::Placement::Anchored({0.5f, 0}, {0, 35}, {80, 14}), "x1000 rpm", 10, look::kDimText);
  ui::Image* gearBack = ui::CreateImage("Gear Bar Back", rpm.face->transform(), ui::Placement::Anchored({0.5f, 0}, {0, 21}, {58, 5}),
                                        Color{1, 1, 1, 0.15f});
  gearBack->raycastTarget = false;
  ui::Image* gearBar = ui::CreateImage("Gear Bar", gearBack->transform(), ui::Placement::Stretch(), look::kAccent);
  gearBar->type = ui::Image::Type::Filled;
  gearBar->fillMethod = ui::Image::FillMethod::Horizontal;
  gearBar->fillAmount = 0;
  gearBar->raycastTarget = false;
  readout->gearBar = gearBar;

  // The systems' gauges, two by two above the rev counter.
  const Dial nos = Gauge("NitrousGauge", cluster->transform(), ui::Placement::Anchored({0, 0}, {8, 190}, {50, 50}), 1, "NOS");
  const Dial turbo = Gauge("TurboGauge", cluster->transform(), ui::Placement::Anchored({0, 0}, {66, 190}, {50, 50}), 1, "TURBO");
  const Dial heat = Gauge("HeatGauge", cluster->transform(), ui::Placement::Anchored({0, 0}, {8, 136}, {50, 50}), 0.8f, "TEMP");
  const Dial fuel = Gauge("FuelGauge", cluster->transform(), ui::Placement::Anchored({0, 0}, {66, 136}, {50, 50}), 1, "FUEL");
  inputs->NoSNeedle = nos.needle;
  inputs->NOSGauge = nos.face->gameObject();
  inputs->turboNeedle = turbo.needle;
  inputs->turboGauge = turbo.face->gameObject();
  inputs->heatNeedle = heat.needle;
  inputs->heatGauge = heat.face->gameObject();
  inputs->fuelNeedle = fuel.needle;
  inputs->fuelGauge = fuel.face->gameObject();
  // Hidden until a vehicle with the system is driven.
  for (const Dial* d : {&nos, &turbo, &heat, &fuel}) d->face->gameObject()->SetActive(false);

  // Dial faces take the instrument tint (white keeps the art's own colours).
  for (const Dial* d : {&speed, &rpm, &nos, &turbo, &heat, &fuel}) colors->huds.emplace_back(d->face);
  return inputs;
}

}  // namespace content
