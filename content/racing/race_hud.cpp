// The race HUD: the canvas, the in-race panel (position card, gauges, standings, drift points,
// messages, countdown, wrong-way warning, finish text) and the keys. The menus over the race are in
// race_hud_menus.cpp.
#include "content/racing/race_hud.h"

#include <cmath>
#include <string>

#include "content/art/liveries.h"
#include "content/racing/race_hud_parts.h"
#include "content/racing/race_vehicles.h"
#include "content/ui/sprites.h"
#include "engine/core/engine.h"
#include "engine/core/math/mathf.h"
#include "racing/race_manager.h"
#include "racing/statistics.h"

using namespace engine;
using namespace CVLN;
using ui::Placement;

namespace content {

namespace race_hud {

void TextShadow::LateUpdate() {
  const ui::Text* s = source.get();
  auto* mine = GetComponent<ui::Text>();
  if (!s || !mine) return;
  if (mine->text != s->text) mine->text = s->text;
  mine->color.a = s->color.a * alpha;
}

ui::Text* ShadowedLabel(const std::string& name, Transform* parent, const Placement& p, int size, Color color, ui::TextAnchor align) {
  Placement behind = p;
  behind.position += Vector2{2.5f, -2.5f};
  ui::Text* shadow = ui_art::Label(name + " Shadow", parent, behind, "", size, Color(0, 0, 0, 0.7f), align, true);
  ui::Text* t = ui_art::Label(name, parent, p, "", size, color, align, true);
  shadow->gameObject()->AddComponent<TextShadow>()->source = t;
  return t;
}

ui::Button* TextButton(const std::string& name, Transform* parent, const Placement& p, const std::string& caption, Color color, int size) {
  ui::Button* b = ui::CreateButton(name, parent, p, caption, color, Color::white(), size);
  b->image()->cornerRadius = 12;
  if (auto* label = b->transform()->Find("Text"))
    if (auto* t = label->gameObject()->GetComponent<ui::Text>()) t->fontStyle = ui::FontStyle::Bold;
  b->colors.pressedColor = Color{0.7f, 0.7f, 0.7f, 1};
  b->colors.fadeDuration = 0.05f;
  return b;
}

TROVA_RaceUI::RacerInfoUI RacerRow(Transform* row, const float (&x)[5], const float (&width)[5], int size) {
  TROVA_RaceUI::TextRef* texts[5];
  TROVA_RaceUI::RacerInfoUI r;
  texts[0] = &r.position;
  texts[1] = &r.name;
  texts[2] = &r.vehicleName;
  texts[3] = &r.bestLapTime;
  texts[4] = &r.totalTime;
  static const char* kCells[] = {"Position", "Name", "Vehicle", "BestLap", "TotalTime"};
  for (int c = 0; c < 5; ++c) {
    if (width[c] <= 0) continue;
    *texts[c] = ui_art::Label(kCells[c], row, Placement{{0, 0}, {0, 1}, {0, 0.5f}, {x[c], 0}, {width[c], 0}}, "", size, ui_art::look::kText,
                              c == 0 ? ui::TextAnchor::MiddleRight : ui::TextAnchor::MiddleLeft, c == 0);
  }
  return r;
}

}  // namespace race_hud

namespace {

using namespace race_hud;
using ui_art::Label;
using ui_art::Plate;
namespace look = ui_art::look;

constexpr int kHudRows = 8;  // standings, grid and results rows: the most racers a grid holds

// The speedometer: the race's needle law turns a needle from +100 degrees (zero) clockwise over 240
// degrees, reached at maxNeedleAngle / rotationMultiplier (about 259 in the racer's unit). On the
// left beside the minimap (the race cameras' view under the position card), well clear of the
// racer the chase view keeps in the middle and of the controls along the bottom.
void Gauges(Transform* panel, TROVA_RaceUI& hud) {
  const float size = 160;
  ui::RectTransform* gauge = ui::CreateElement("Gauges", panel, Placement::Anchored({0, 0}, {264, 335}, {size + 36, size}));
  ui_art::DialStyle style;
  const TROVA_RaceUI::VehicleUI& v = hud.vehicleUI;
  const float full = v.maxNeedleAngle / v.rotationMultiplier;  // speed at the needle's stop
  const float perUnit = (v.maxNeedleAngle - v.minNeedleAngle) / full;
  style.startDeg = 80 - v.minNeedleAngle;
  style.sweepDeg = v.maxNeedleAngle - v.minNeedleAngle;
  style.minorStep = 20 * perUnit;
  style.majorEvery = 2;
  style.redFrom = 200 / full;
  ui::Image* face = ui_art::Picture("Speedometer", gauge->transform(), Placement::Anchored({0, 0.5f}, {0, 0}, {size, size}), ui_art::DialSprite(style));
  face->preserveAspect = true;
  for (int s = 0; s * 40 <= 240; ++s) {
    const float deg = style.startDeg - static_cast<float>(s * 40) * perUnit;
    const float r = size * 0.3f;
    const Vector2 at{-std::sin(deg * Mathf::Deg2Rad) * r, std::cos(deg * Mathf::Deg2Rad) * r};
    Label("Scale " + std::to_string(s * 40), face->transform(), Placement::Anchored({0.5f, 0.5f}, at, {44, 20}), std::to_string(s * 40), 14,
          look::kText, ui::TextAnchor::MiddleCenter, true);
  }
  ui::RectTransform* needle = ui::CreateElement("Needle", face->transform(), Placement::Anchored({0.5f, 0.5f}, {}, {0, 0}));
  const float length = size * 0.42f / (1 - ui_art::kNeedlePivot);
  ui_art::Picture("Needle Art", needle->transform(), Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, ui_art::kNeedlePivot}, {}, {length * 0.125f, length}},
                  ui_art::NeedleSprite());
  needle->transform()->SetLocalEulerAngles({0, 0, style.startDeg});
  ui::Image* hub = ui::CreateImage("Hub", face->transform(), Placement::Anchored({0.5f, 0.5f}, {}, {22, 22}), Color{0.16f, 0.17f, 0.2f, 1});
  hub->cornerRadius = 11;
  hub->raycastTarget = false;
  hud.vehicleUI.needle = needle->transform();
  // The read-out in the gap at the bottom of the scale; the gear on a badge on the rim.
  hud.vehicleUI.currentSpeed = Label("CurrentSpeed", face->transform(), Placement::Anchored({0.5f, 0.5f}, {0, -size * 0.27f}, {130, 28}), "", 23, look::kText,
                                     ui::TextAnchor::MiddleCenter, true);
  ui::Image* badge = ui::CreateImage("GearBadge", face->transform(), Placement::Anchored({0.5f, 0.5f}, {size * 0.36f, -size * 0.36f}, {44, 44}),
                                     Color{0.1f, 0.11f, 0.14f, 1});
  badge->cornerRadius = 22;
  badge->raycastTarget = false;
  Label("GearCaption", badge->transform(), Placement::Anchored({0.5f, 1}, {0, -5}, {44, 11}), "GEAR", 9, look::kAccent, ui::TextAnchor::MiddleCenter, true);
  hud.vehicleUI.currentGear = Label("CurrentGear", badge->transform(), Placement::Anchored({0.5f, 0}, {0, 5}, {36, 24}), "", 21, look::kText,
                                    ui::TextAnchor::MiddleCenter, true);

  // Nitro beside the dial: a bar that empties as it burns.
  ui::Image* tank = Plate("NitroGauge", gauge->transform(), Placement::Anchored({1, 0.5f}, {0, -8}, {26, size - 40}), look::kPlate);
  tank->cornerRadius = 8;
  ui::Image* fill = ui::CreateImage("NitroBar", tank->transform(), Placement::Stretch(5, 5, 5, 5), colours::kNitro);
  fill->type = ui::Image::Type::Filled;
  fill->fillMethod = ui::Image::FillMethod::Vertical;
  fill->fillOrigin = 0;
  fill->fillAmount = 1;
  fill->raycastTarget = false;
  hud.vehicleUI.nitroBar = fill;
  Label("NitroCaption", gauge->transform(), Placement::Anchored({1, 0.5f}, {4, size * 0.5f - 12}, {40, 16}), "N2O", 13, colours::kNitro,
        ui::TextAnchor::MiddleCenter, true);
}

// Position and lap, and beside them the times, top left: low enough to leave the minimap its
// place below it.
void PositionCard(Transform* panel, TROVA_RaceUI& hud) {
  Transform* card = Plate("PositionCard", panel, Placement::Anchored({0, 1}, {16, -16}, {420, 128}))->transform();
  TROVA_RaceUI::RacingUI& r = hud.racingUI;
  r.rank = Label("Rank", card, Placement::Anchored({0, 1}, {16, -10}, {190, 56}), "", 46, look::kText, ui::TextAnchor::MiddleLeft, true);
  r.lap = Label("Lap", card, Placement::Anchored({0, 1}, {16, -70}, {190, 40}), "", 30, colours::kGold, ui::TextAnchor::MiddleLeft, true);
  r.currentLapTime = Label("CurrentLapTime", card, Placement::Anchored({0, 1}, {206, -10}, {204, 28}), "", 21, look::kText, ui::TextAnchor::MiddleLeft);
  r.totalTime = Label("TotalTime", card, Placement::Anchored({0, 1}, {206, -40}, {204, 24}), "", 18, look::kDimText, ui::TextAnchor::MiddleLeft);
  r.previousLapTime = Label("PreviousLapTime", card, Placement::Anchored({0, 1}, {206, -66}, {204, 24}), "", 18, look::kDimText, ui::TextAnchor::MiddleLeft);
  r.bestLapTime = Label("BestLapTime", card, Placement::Anchored({0, 1}, {206, -92}, {204, 24}), "", 18, look::kDimText, ui::TextAnchor::MiddleLeft);
}

// The standings, top right: a strip per racer, shown for as many racers as race.
void Standings(Transform* panel, TROVA_RaceUI& hud) {
  Transform* list = ui::CreateElement("Standings", panel, Placement::Anchored({1, 1}, {-16, -16}, {270, 34.0f * kHudRows}))->transform();
  const float x[5] = {6, 58, 0, 0, 0};
  const float w[5] = {40, 200, 0, 0, 0};
  for (int k = 0; k < kHudRows; ++k) {
    Transform* strip = Plate("Standing " + std::to_string(k + 1), list, Placement::Anchored({0, 1}, {0, -34.0f * k}, {270, 31}))->transform();
    hud.racingUI.inRaceStandings.push_back(RacerRow(strip, x, w, 22));
  }
}

// A drift race's points, top right (where the standings of a race of many would be).
void DriftPanel(Transform* panel, TROVA_RaceUI& hud) {
  ui::Image* plate = Plate("DriftPanel", panel, Placement::Anchored({1, 1}, {-16, -16}, {320, 214}));
  Transform* p = plate->transform();
  TROVA_RaceUI::DriftingUI& d = hud.driftUI;
  d.driftPanel = plate->gameObject();
  Label("DriftCaption", p, Placement::Anchored({0, 1}, {18, -10}, {280, 18}), "DRIFT POINTS", 15, look::kAccent, ui::TextAnchor::MiddleLeft, true);
  d.totalDriftPoints = Label("TotalDriftPoints", p, Placement::Anchored({0, 1}, {18, -30}, {290, 46}), "", 40, look::kText, ui::TextAnchor::MiddleLeft, true);
  d.currentDriftPoints = Label("CurrentDriftPoints", p, Placement::Anchored({0, 1}, {18, -78}, {200, 32}), "", 26, colours::kGold, ui::TextAnchor::MiddleLeft, true);
  d.driftMultiplier = Label("DriftMultiplier", p, Placement::Anchored({1, 1}, {-18, -76}, {90, 36}), "", 32, colours::kOrange, ui::TextAnchor::MiddleRight, true);
  d.driftStatus = Label("DriftStatus", p, Placement::Anchored({0, 1}, {18, -114}, {290, 30}), "", 24, look::kText, ui::TextAnchor::MiddleLeft, true);
  const std::pair<const char*, Color> medals[] = {{"Gold", colours::kGold}, {"Silver", colours::kSilver}, {"Bronze", colours::kBronze}};
  TROVA_RaceUI::TextRef* thresholds[] = {&d.goldPoints, &d.silverPoints, &d.bronzePoints};
  for (int k = 0; k < 3; ++k) {
    const float x = 18 + 100.0f * k;
    ui::Image* dot = ui::CreateImage(std::string(medals[k].first) + "Dot", p, Placement::Anchored({0, 0}, {x, 16}, {18, 18}), medals[k].second);
    dot->cornerRadius = 9;
    dot->raycastTarget = false;
    Label(std::string(medals[k].first) + "Caption", p, Placement::Anchored({0, 0}, {x + 24, 30}, {76, 14}), medals[k].first, 12, look::kDimText,
          ui::TextAnchor::MiddleLeft, true);
    *thresholds[k] = Label(std::string(medals[k].first) + "Points", p, Placement::Anchored({0, 0}, {x + 24, 10}, {76, 20}), "", 17, look::kText,
                           ui::TextAnchor::MiddleLeft, true);
  }
}

}  // namespace

TROVA_RaceUI* BuildRaceHud(GameObject& parent) {
  ui::Canvas* canvas = ui::CreateCanvas("RaceCanvas");
  canvas->transform()->SetParent(parent.transform(), false);
  Transform* root = canvas->transform();
  auto* hud = canvas->gameObject()->AddComponent<TROVA_RaceUI>();
  hud->racingUI.playerColor = colours::kPlayer;
  hud->racingUI.normalColor = look::kText;

  // The liveries of each bus model, in the order of the colour keys.
  TROVA_RaceUI::Materials* lists[] = {&hud->mat, &hud->mat1, &hud->mat2, &hud->mat3, &hud->mat4, &hud->mat5, &hud->mat6};
  for (size_t k = 0; k < std::size(lists); ++k) {
    const RaceTuning& t = RaceTunings()[k];
    *lists[k] = art::BusLiveries(t.kind, t.name);
  }
  hud->liveryMaterialIndex = art::kLiveryMaterial;

  GameObject* race = ui::CreateElement("RacePanel", root, Placement::Stretch())->gameObject();
  hud->racePanel = race;
  Transform* r = race->transform();
  PositionCard(r, *hud);
  Gauges(r, *hud);
  Standings(r, *hud);
  DriftPanel(r, *hud);
  TROVA_RaceUI::RacingUI& ru = hud->racingUI;
  // Top middle the messages, then the warning (the race controls' pause button is top right).
  ru.raceInfo = ShadowedLabel("RaceInfo", r, Placement::Anchored({0.5f, 1}, {0, -40}, {640, 44}), 32, look::kText);
  ui::Image* wrongway = Plate("WrongWay", r, Placement::Anchored({0.5f, 1}, {0, -96}, {380, 64}), colours::kWarning * Color(1, 1, 1, 0.9f));
  ru.wrongwayImage = wrongway;
  ru.wrongwayText = Label("WrongWayText", wrongway->transform(), Placement::Stretch(), "", 38, Color::white(), ui::TextAnchor::MiddleCenter, true);
  wrongway->gameObject()->SetActive(false);
  // The countdown high in the middle, above the racer.
  ru.countdown = ShadowedLabel("Countdown", r, Placement::Anchored({0.5f, 0.5f}, {0, 150}, {400, 140}), 120, colours::kGold);
  // The finish text stays when the rest of the panel goes: its own child of the panel.
  Transform* banner = ui::CreateElement("FinishBanner", r, Placement::Anchored({0.5f, 0.5f}, {0, 170}, {960, 100}))->transform();
  ru.finishedText = ShadowedLabel("FinishedText", banner, Placement::Stretch(), 72, colours::kGold);

  BuildRaceMenus(root, *hud);
  return hud;
}

}  // namespace content
