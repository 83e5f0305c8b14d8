// The race HUD's menus over the race: the starting grid, pause, the fail panel of a knocked-out
// player, the results (the per-bus banners, the race's or the drift's results, the reward, the
// replay's control), the replay's own controls, the not-enough-coins note and the fade.
#include <string>

#include "content/racing/race_hud_parts.h"
#include "content/racing/race_vehicles.h"
#include "engine/core/engine.h"
#include "racing/camera_manager.h"
#include "racing/replay_manager.h"

using namespace engine;
using namespace CVLN;
using ui::Placement;

namespace content::race_hud {

namespace {

using ui_art::Label;
using ui_art::Plate;
namespace look = ui_art::look;

// Rows in both the starting grid and the race results. The grid panel's height grows with it (8
// rows give 120 + 288 + 70 = 478), but the results card is a fixed 580 high, so check that card's
// layout before raising it.
constexpr int kMenuRows = 8;

// What the replay runs at: "PAUSED", "x4", "REWIND x4", nothing at normal speed.
class ReplaySpeedLabel final : public Component {
 public:
  // Reads the speed afresh each frame, so the label follows a change from whichever control made
  // it. Zero is tested before the sign, and a negative speed is negated for display: -8 reads
  // "REWIND x8". With no replay manager the last text stays, and the text is written only when it
  // differs.
  void LateUpdate() override {
    auto* t = GetComponent<ui::Text>();
    const TROVA_ReplayManager* replay = TROVA_ReplayManager::instance.get();
    if (!t || !replay) return;
    const int s = replay->PlaybackSpeed;
    std::string text = s == 0 ? "PAUSED" : s < 0 ? "REWIND x" + std::to_string(-s) : s == 1 ? "" : "x" + std::to_string(s);
    if (t->text != text) t->text = std::move(text);
  }
};

// The offset y is measured from the panel's top edge, so callers pass negative values. The box is
// 12 units taller than the font size: size 38 gets a box 50 high.
ui::Text* Title(const std::string& name, Transform* parent, float y, const std::string& text, int size, Color c) {
  return Label(name, parent, Placement::Anchored({0.5f, 1}, {0, y}, {760, static_cast<float>(size) + 12}), text, size, c,
               ui::TextAnchor::MiddleCenter, true);
}

// Restart and exit side by side at the bottom of a panel.
void LeaveButtons(Transform* panel, TROVA_RaceUI& hud, const std::string& prefix, float spread = 115) {
  // The handlers run long after this function has returned, so they carry a copy of the pointer.
  // The spread is each button's offset from the middle: 115 with buttons 200 wide leaves a gap of
  // 30 between them.
  TROVA_RaceUI* h = &hud;
  TextButton(prefix + "RestartButton", panel, Placement::Anchored({0.5f, 0}, {-spread, 26}, {200, 58}), "RESTART", colours::kOrange)
      ->onClick.AddListener(h, [h] { h->Restart(); });
  TextButton(prefix + "ExitButton", panel, Placement::Anchored({0.5f, 0}, {spread, 26}, {200, 58}), "EXIT", colours::kButton)
      ->onClick.AddListener(h, [h] { h->Exit(); });
}

void StartingGrid(Transform* root, TROVA_RaceUI& hud) {
  // At 478 high, the eighth row ends 358 below the top (72 + 7 * 36 + 34) and the start button
  // begins at 392, so the two stay clear of each other.
  ui::Image* panel = Plate("StartingGridPanel", root, Placement::Anchored({0.5f, 0.5f}, {0, 0}, {640, 120 + 36.0f * kMenuRows + 70}));
  hud.startingGridPanel = panel->gameObject();
  Transform* p = panel->transform();
  Title("StartingGridTitle", p, -14, "STARTING GRID", 38, colours::kGold);
  // Columns go by RacerRow's index: position, name, vehicle, best lap, total time. A width of 0
  // makes RacerRow skip the cell, so the grid's two time fields stay unset.
  const float x[5] = {20, 90, 360, 0, 0};
  const float w[5] = {46, 260, 240, 0, 0};
  for (int k = 0; k < kMenuRows; ++k)
    hud.startingGrid.push_back(
        RacerRow(ui::CreateElement("GridRow " + std::to_string(k + 1), p, Placement::Anchored({0, 1}, {0, -72 - 36.0f * k}, {640, 34}))->transform(), x, w, 22));
  TROVA_RaceUI* h = &hud;
  // The delay is read from the HUD at the click, not when the button is built, so a value set in
  // between still counts.
  TextButton("StartRaceButton", p, Placement::Anchored({0.5f, 0}, {0, 24}, {280, 62}), "START RACE", colours::kGo, 30)
      ->onClick.AddListener(h, [h] { h->StartCountDown(h->startCountdownDelay); });
  // The panel is built complete and then switched off; the pointer stored in the HUD above is the
  // way to show it later. The other menus follow the same pattern.
  panel->gameObject()->SetActive(false);
}

void Pause(Transform* root, TROVA_RaceUI& hud) {
  ui::Image* panel = Plate("PausePanel", root, Placement::Anchored({0.5f, 0.5f}, {0, 0}, {500, 330}));
  hud.pausePanel = panel->gameObject();
  Transform* p = panel->transform();
  Title("PausedTitle", p, -22, "PAUSED", 52, look::kText);
  TROVA_RaceUI* h = &hud;
  TextButton("ResumeButton", p, Placement::Anchored({0.5f, 0.5f}, {0, 22}, {330, 64}), "RESUME", colours::kGo, 30)
      ->onClick.AddListener(h, [h] { h->PauseResume(); });
  LeaveButtons(p, hud, "Pause");
  panel->gameObject()->SetActive(false);
}

// Title and reason are made empty, and the HUD keeps both labels so that the text can be filled in
// for the failure at hand.
void Fail(Transform* root, TROVA_RaceUI& hud) {
  ui::Image* panel = Plate("FailRacePanel", root, Placement::Anchored({0.5f, 0.5f}, {0, 0}, {600, 300}));
  hud.failRacePanel = panel->gameObject();
  Transform* p = panel->transform();
  hud.failTitle = Title("FailTitle", p, -20, "", 56, colours::kWarning);
  hud.failReason = Label("FailReason", p, Placement::Anchored({0.5f, 1}, {0, -100}, {560, 40}), "", 26, look::kText, ui::TextAnchor::MiddleCenter);
  LeaveButtons(p, hud, "Fail");
  panel->gameObject()->SetActive(false);
}

void Results(Transform* root, TROVA_RaceUI& hud) {
  // The backdrop is the parent of the whole results screen, so switching it alone shows or hides
  // everything. The banners, the drift results, the medals and the replay button have switches of
  // their own inside it.
  ui::Image* whole = ui::CreateImage("RaceCompletePanel", root, Placement::Stretch(), colours::kBackdrop);
  hud.raceCompletePanelWhole = whole->gameObject();
  ui::Image* card = Plate("ResultsCard", whole->transform(), Placement::Anchored({0.5f, 0.5f}, {0, -6}, {900, 580}));
  Transform* c = card->transform();
  Title("ResultsTitle", c, -14, "RACE RESULTS", 40, colours::kGold);
  // The per-bus banners: the name of the bus raced, under the title.
  TROVA_RaceUI::ObjectRef* banners[] = {&hud.raceCompletePanel1, &hud.raceCompletePanel2, &hud.raceCompletePanel3, &hud.raceCompletePanel4,
                                        &hud.raceCompletePanel5, &hud.raceCompletePanel6, &hud.raceCompletePanel7, &hud.raceCompletePanel8};
  // There are eight banner fields however many tunings exist. An index past the last tuning gets
  // an empty name instead of reading out of range, so with seven tunings the eighth banner is
  // still a real object, just blank.
  for (size_t k = 0; k < std::size(banners); ++k) {
    const std::string name = k < RaceTunings().size() ? RaceVehicleName(RaceTunings()[k].name) : std::string();
    ui::Text* t = Label("RaceCompletePanel" + std::to_string(k + 1), c, Placement::Anchored({0.5f, 1}, {0, -62}, {600, 26}), name, 21,
                        look::kDimText, ui::TextAnchor::MiddleCenter, true);
    *banners[k] = t->gameObject();
    // The banners share one position, so two switched on together would print over each other.
    t->gameObject()->SetActive(false);
  }

  // The race's results: place, racer, vehicle, time, best lap.
  GameObject* race = ui::CreateElement("RaceResultsPanel", c, Placement::Anchored({0.5f, 1}, {0, -96}, {860, 40 + 34.0f * kMenuRows}))->gameObject();
  hud.raceResultsPanel = race;
  // The indices are RacerRow's, not the order on screen: best lap is index 3 at x 720 and total
  // time is index 4 at x 570, so the time appears to the left of the best lap. The widths and
  // headings must keep this same index order.
  const float x[5] = {10, 70, 300, 720, 570};
  const float w[5] = {44, 220, 260, 130, 140};
  const char* headings[] = {"", "RACER", "VEHICLE", "BEST LAP", "TIME"};
  for (int k = 0; k < 5; ++k)
    Label(std::string("Heading ") + headings[k], race->transform(), Placement::Anchored({0, 1}, {x[k], -4}, {w[k], 24}), headings[k], 15,
          look::kAccent, ui::TextAnchor::MiddleLeft, true);
  // Rows are added from top to bottom, so index 0 is the top line. It starts at 32, just under the
  // headings that end at 28, and the eighth ends at 302 inside a panel 312 high.
  for (int k = 0; k < kMenuRows; ++k)
    hud.raceResults.push_back(RacerRow(
        ui::CreateElement("Result " + std::to_string(k + 1), race->transform(), Placement::Anchored({0, 1}, {0, -32 - 34.0f * k}, {860, 32}))->transform(),
        x, w, 22));

  // A drift race's results: the points, the time, the best and longest drift, and the medal.
  GameObject* drift = ui::CreateElement("DriftResultsPanel", c, Placement::Anchored({0.5f, 1}, {0, -96}, {860, 320}))->gameObject();
  hud.driftResultsPanel = drift;
  TROVA_RaceUI::DriftResults& d = hud.driftResults;
  Transform* dp = drift->transform();
  d.totalPoints = Label("TotalPoints", dp, Placement::Anchored({0, 1}, {60, -20}, {520, 52}), "", 40, look::kText, ui::TextAnchor::MiddleLeft, true);
  d.driftRaceTime = Label("DriftRaceTime", dp, Placement::Anchored({0, 1}, {60, -96}, {520, 34}), "", 27, look::kText, ui::TextAnchor::MiddleLeft);
  d.bestDrift = Label("BestDrift", dp, Placement::Anchored({0, 1}, {60, -140}, {520, 34}), "", 27, look::kText, ui::TextAnchor::MiddleLeft);
  d.longestDrift = Label("LongestDrift", dp, Placement::Anchored({0, 1}, {60, -184}, {520, 34}), "", 27, look::kText, ui::TextAnchor::MiddleLeft);
  const std::pair<const char*, Color> medals[] = {{"GOLD", colours::kGold}, {"SILVER", colours::kSilver}, {"BRONZE", colours::kBronze}};
  // Pointers to the HUD's fields let one loop fill all three. This list and the medals above are
  // matched by index, so reorder them together.
  TROVA_RaceUI::ImageRef* medalImages[] = {&d.gold, &d.silver, &d.bronze};
  for (int k = 0; k < 3; ++k) {
    // The three medals lie on the same spot and start hidden, so one can be shown at a time. A
    // corner radius of 85 on a side of 170 makes a full circle.
    ui::Image* m = ui::CreateImage(std::string(medals[k].first) + "Medal", dp, Placement::Anchored({1, 1}, {-90, -40}, {170, 170}), medals[k].second);
    m->cornerRadius = 85;
    m->raycastTarget = false;
    Label("Caption", m->transform(), Placement::Stretch(), medals[k].first, 30, Color(0.12f, 0.1f, 0.05f, 1), ui::TextAnchor::MiddleCenter, true);
    *medalImages[k] = m;
    m->gameObject()->SetActive(false);
  }
  // The drift results start at the same height on the card as the race results. The race list is
  // left switched on here and stays out of sight because the backdrop around it is off.
  drift->SetActive(false);

  // What the race paid, and the controls.
  TROVA_RaceUI::Rewards& rw = hud.rewardTexts;
  rw.rewardCurrency = Label("RewardCurrency", c, Placement::Anchored({0.5f, 0}, {0, 104}, {400, 40}), "", 32, colours::kGold, ui::TextAnchor::MiddleCenter, true);
  rw.rewardVehicle = Label("RewardVehicle", c, Placement::Anchored({0, 0}, {40, 104}, {200, 30}), "", 20, look::kText, ui::TextAnchor::MiddleLeft);
  rw.rewardTrack = Label("RewardTrack", c, Placement::Anchored({1, 0}, {-240, 104}, {200, 30}), "", 20, look::kText, ui::TextAnchor::MiddleRight);
  ui::Button* view = TextButton("ViewReplayButton", c, Placement::Anchored({0.5f, 0}, {-230, 26}, {200, 58}), "REPLAY", colours::kButton);
  // The manager is looked up at the click, so the menu can be built before one exists; without one
  // the click does nothing.
  view->onClick.AddListener(&hud, [] {
    if (TROVA_ReplayManager* replay = TROVA_ReplayManager::instance.get()) replay->ViewReplay();
  });
  hud.viewReplayButton = view->gameObject();
  // Hidden separately from its neighbours, which keep their places at the middle and right when it
  // is absent.
  view->gameObject()->SetActive(false);
  TROVA_RaceUI* h = &hud;
  TextButton("ResultsRestartButton", c, Placement::Anchored({0.5f, 0}, {0, 26}, {200, 58}), "RESTART", colours::kOrange)
      ->onClick.AddListener(h, [h] { h->Restart(); });
  TextButton("ResultsExitButton", c, Placement::Anchored({0.5f, 0}, {230, 26}, {200, 58}), "EXIT", colours::kButton)
      ->onClick.AddListener(h, [h] { h->Exit(); });
  whole->gameObject()->SetActive(false);
}

void Replay(Transform* root, TROVA_RaceUI& hud) {
  GameObject* panel = ui::CreateElement("ReplayPanel", root, Placement::Stretch())->gameObject();
  hud.replayPanel = panel;
  Transform* p = panel->transform();
  ui::Image* tag = Plate("ReplayTag", p, Placement::Anchored({0, 1}, {16, -16}, {190, 54}));
  ui::Image* dot = ui::CreateImage("RecordDot", tag->transform(), Placement::Anchored({0, 0.5f}, {18, 0}, {20, 20}), colours::kWarning);
  dot->cornerRadius = 10;
  dot->raycastTarget = false;
  Label("ReplayCaption", tag->transform(), Placement::Anchored({0, 0.5f}, {50, 0}, {130, 40}), "REPLAY", 30, look::kText, ui::TextAnchor::MiddleLeft, true);

  // The controls along the bottom middle (the cinematic camera frames the racers away from it).
  Transform* bar = Plate("ReplayControls", p, Placement::Anchored({0.5f, 0}, {0, 16}, {900, 124}))->transform();
  ui::Image* track = ui::CreateImage("ProgressTrack", bar, Placement::Anchored({0.5f, 1}, {0, -14}, {860, 12}), Color(1, 1, 1, 0.18f));
  track->cornerRadius = 6;
  track->raycastTarget = false;
  ui::Image* fill = ui::CreateImage("ProgressBar", track->transform(), Placement::Stretch(), colours::kWarning);
  fill->type = ui::Image::Type::Filled;
  fill->fillMethod = ui::Image::FillMethod::Horizontal;
  // The bar is filled by fraction, not resized: 0 is empty, and 0.5 covers 430 of the track's 860
  // units.
  fill->fillAmount = 0;
  fill->raycastTarget = false;
  hud.progressBar = fill;
  // Rewind and fast-forward run at four frames a step; the same control again returns to normal.
  struct Control {
    const char* name;
    const char* caption;
    // These actions capture nothing, so they convert to plain function pointers and the table can
    // stay simple data.
    void (*act)(TROVA_ReplayManager&);
  } controls[] = {
      {"ReplayRewindButton", "\u25C0\u25C0", [](TROVA_ReplayManager& r) { r.AdjustPlaybackSpeed(-4); }},
      {"ReplayPauseButton", "II", [](TROVA_ReplayManager& r) { r.PauseReplay(); }},
      {"ReplayForwardButton", "\u25B6\u25B6", [](TROVA_ReplayManager& r) { r.AdjustPlaybackSpeed(4); }},
      {"ReplayRestartButton", "FROM START", [](TROVA_ReplayManager& r) { r.RestartReplay(); }},
      {"ReplayExitButton", "RESULTS", [](TROVA_ReplayManager& r) { r.ExitReplay(); }},
  };
  // Matched by index with the controls above; a new control needs a width here too, or the loop
  // reads past the end.
  const float widths[] = {96, 96, 96, 170, 150};
  float x = 20;
  for (size_t k = 0; k < std::size(controls); ++k) {
    const Control& ctl = controls[k];
    // The first three entries get the plain button colour and the larger symbols, by index, so
    // keep the transport controls at the front. The handler copies the function pointer because
    // the table is local and gone by the time of a click.
    TextButton(ctl.name, bar, Placement::Anchored({0, 0}, {x, 16}, {widths[k], 62}), ctl.caption, k < 3 ? colours::kButton : colours::kOrange,
               k < 3 ? 30 : 22)
        ->onClick.AddListener(&hud, [act = ctl.act] {
          if (TROVA_ReplayManager* replay = TROVA_ReplayManager::instance.get()) act(*replay);
        });
    // Steps by the width plus a gap of 12. After the five controls x is 688, which is where the
    // camera button goes, so widening any control moves that button right.
    x += widths[k] + 12;
  }
  // The camera control: from the cinematic camera to the player's, then through its viewpoints.
  TextButton("ReplayCameraButton", bar, Placement::Anchored({0, 0}, {x, 16}, {120, 62}), "CAMERA", colours::kButton, 22)
      ->onClick.AddListener(&hud, [] {
        if (TROVA_CameraManager* cameras = TROVA_CameraManager::instance.get()) cameras->SwicthBetweenReplayCameras();
      });
  // The speed component finds its label with GetComponent, so it has to sit on the same object as
  // the text.
  Label("ReplaySpeed", bar, Placement::Anchored({1, 0}, {-14, 30}, {110, 34}), "", 24, colours::kGold, ui::TextAnchor::MiddleRight, true)
      ->gameObject()
      ->AddComponent<ReplaySpeedLabel>();
  panel->SetActive(false);
}

void NotEnoughMoney(Transform* root, TROVA_RaceUI& hud) {
  ui::Image* panel = Plate("NotEnoughMoney", root, Placement::Anchored({0.5f, 0.5f}, {0, 0}, {560, 250}));
  hud.notenoughmoney = panel->gameObject();
  Transform* p = panel->transform();
  Title("NotEnoughTitle", p, -22, "NOT ENOUGH COINS", 38, colours::kWarning);
  Label("NotEnoughText", p, Placement::Anchored({0.5f, 1}, {0, -84}, {520, 34}), "A restart costs the entry fee again.", 23, look::kText,
        ui::TextAnchor::MiddleCenter);
  TROVA_RaceUI* h = &hud;
  // Back does not hide this note itself; it asks the HUD to update its panels and leaves the
  // choice of what to show there.
  TextButton("NotEnoughBackButton", p, Placement::Anchored({0.5f, 0}, {-115, 26}, {200, 58}), "BACK", colours::kButton)
      ->onClick.AddListener(h, [h] { h->UpdateUIPanels(); });
  TextButton("NotEnoughExitButton", p, Placement::Anchored({0.5f, 0}, {115, 26}, {200, 58}), "EXIT", colours::kOrange)
      ->onClick.AddListener(h, [h] { h->Exit(); });
  panel->gameObject()->SetActive(false);
}

}  // namespace

// Call once per HUD: the grid and results rows are appended to the HUD's lists, so a second call
// would leave 16 entries in each.
void BuildRaceMenus(Transform* root, TROVA_RaceUI& hud) {
  StartingGrid(root, hud);
  Pause(root, hud);
  Fail(root, hud);
  Results(root, hud);
  Replay(root, hud);
  NotEnoughMoney(root, hud);
  // Starts fully transparent and covers the whole canvas. It must not be a raycast target, or it
  // would take the clicks meant for the menus while unseen.
  ui::Image* fade = ui::CreateImage("ScreenFade", root, Placement::Stretch(), Color(0, 0, 0, 0));
  fade->raycastTarget = false;
  hud.screenFade = fade;
}

}  // namespace content::race_hud
