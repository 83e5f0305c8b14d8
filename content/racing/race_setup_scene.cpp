// Scene 6: the race set-up screen over the proving circuit, and the custom race it starts.
#include <string>
#include <vector>

#include "content/game_options.h"
#include "content/racing/race_scene.h"
#include "content/racing/race_vehicles.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/build.h"
#include "player_data/pref_keys.h"
#include "racing/race_setup.h"

using namespace engine;
using namespace CVLN;
using ui::Placement;
using ui::TextAnchor;

namespace content {

namespace {

const Color kSetupPanel(0.03f, 0.05f, 0.08f, 0.8f);
const Color kSetupRow(0.12f, 0.15f, 0.21f, 0.95f);
const Color kSetupFocus = Color::FromBytes(247, 147, 30);
const Color kSetupPale = Color::FromBytes(200, 210, 225);

// One choice of the set-up: its shown values and the one chosen.
struct SetupRow {
  std::string caption;
  std::vector<std::string> shown;
  // Position in shown. StartRace and Refresh index with it unchecked, so whoever fills a row must
  // keep it in range; Step does so by wrapping.
  int index = 0;
  Handle<ui::Text> value;
  Handle<ui::Image> back;
};

// The words stored under the race type key, paired by position with the names shown on screen
// below. One row index reads both arrays, so a new type has to go into both at the same place.
const char* const kSetupTypes[] = {"Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints", "Elimination", "Drift"};
const char* const kSetupTypeNames[] = {"Circuit", "Lap Knockout", "Time Trial", "Speed Trap", "Checkpoints", "Elimination", "Drift"};
const char* const kSetupDifficulties[] = {"Easy", "Medium", "Hard"};
// Positions in the panel's rows. The list built in BuildRaceSetupScene has to keep this order,
// because StartRace reads its choices by these names, and kRowCount bounds the key wrap and the
// layout loop.
enum SetupRowIndex { kRowType, kRowLaps, kRowOpponents, kRowDifficulty, kRowBus, kRowCount };

// The set-up: choices from the stored race keys, stepped by the arrows (mouse) or the arrow keys
// (Up and Down pick a row, Left and Right change it, Return starts, Escape goes back). Starting
// stores every choice under the race keys and wakes the race, which loads them.
class RaceSetupPanel final : public Component {
 public:
  std::vector<SetupRow> rows;
  // Built inactive through waitForStart; StartRace activates it.
  Handle<GameObject> race;
  Handle<ui::InputField> nameField;
  // Starts the race without input once 1.5 s of unscaled time have passed since Start, leaving the
  // screen visible for a moment.
  bool autoStart = false;
  int focus = 0;

  void Start() override {
    Refresh();
    started_ = Time::unscaledTime();
  }

  // Moves a row's choice by `by` and wraps at both ends; a row outside the list is ignored. The
  // row also takes the focus, so a click on an arrow moves the highlight the keys work from. The
  // row needs at least one shown value, since the count is the divisor.
  void Step(int row, int by) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    SetupRow& r = rows[static_cast<size_t>(row)];
    const int n = static_cast<int>(r.shown.size());
    // The remainder of a negative number is negative in C++, hence the added n and second
    // remainder: with ten lap values, index 0 and by -1 give -1, then 9, which is the last entry.
    r.index = ((r.index + by) % n + n) % n;
    focus = row;
    Refresh();
  }

  // Turns the row indices back into stored values and hands over to the race. begun_ lets this run
  // once, whether it came from the button, Return or the timer, and blocks Back afterwards.
  void StartRace() {
    if (begun_) return;
    begun_ = true;
    PlayerPrefs::SetString(PrefKeys::RaceType, kSetupTypes[rows[kRowType].index]);
    // The lap list begins at 1, so index 2 stores 3 laps. The opponents list begins at 0, so there
    // the index is already the number.
    PlayerPrefs::SetInt(PrefKeys::Laps, rows[kRowLaps].index + 1);
    PlayerPrefs::SetInt(PrefKeys::Opponents, rows[kRowOpponents].index);
    PlayerPrefs::SetString(PrefKeys::AiDifficulty, kSetupDifficulties[rows[kRowDifficulty].index]);
    // The bus row was filled from RaceTunings in order, so its index finds the same tuning here.
    PlayerPrefs::SetString(PrefKeys::PlayerVehicle, RaceTunings()[static_cast<size_t>(rows[kRowBus].index)].name);
    if (const ui::InputField* field = nameField.get()) PlayerPrefs::SetString(PrefKeys::PlayerName, field->text());
    PlayerPrefs::Save();
    // The panel sits on the canvas object, so this hides the whole set-up screen and ends its key
    // handling. The race is activated last because it reads the stored keys as it wakes; waking it
    // before the writes would give it the previous choices.
    gameObject()->SetActive(false);
    if (GameObject* r = race.get()) r->SetActive(true);
  }

  // Shares begun_ with StartRace, so a screen that is already starting a race cannot also load
  // another scene.
  void Back() {
    if (begun_) return;
    begun_ = true;
    SceneManager::LoadScene(1);
  }

  void Update() override {
    // Checked ahead of the name field's early return, so a focused field does not hold up the
    // automatic start.
    if (autoStart && Time::unscaledTime() - started_ > 1.5f) StartRace();
    const ui::InputField* field = nameField.get();
    if (field && field->isFocused()) return;  // the keys type the name
    // Adding kRowCount - 1 steps back by one without going negative: from row 0, (0 + 4) % 5 is 4,
    // the last row.
    if (Input::GetKeyDown(KeyCode::UpArrow)) focus = (focus + kRowCount - 1) % kRowCount;
    if (Input::GetKeyDown(KeyCode::DownArrow)) focus = (focus + 1) % kRowCount;
    if (Input::GetKeyDown(KeyCode::LeftArrow)) Step(focus, -1);
    if (Input::GetKeyDown(KeyCode::RightArrow)) Step(focus, 1);
    if (Input::GetKeyDown(KeyCode::Return)) StartRace();
    if (Input::GetKeyDown(KeyCode::Escape)) Back();
    // Up and Down change focus without going through Step, so the highlight is brought up to date
    // here.
    Refresh();
  }

 private:
  // Copies the rows' state to their widgets: the chosen value's text, and a dimmed focus colour
  // behind the focused row. Widgets that are gone are skipped.
  void Refresh() {
    for (size_t k = 0; k < rows.size(); ++k) {
      SetupRow& r = rows[k];
      if (ui::Text* t = r.value.get()) t->text = r.shown[static_cast<size_t>(r.index)];
      if (ui::Image* b = r.back.get()) b->color = static_cast<int>(k) == focus ? kSetupFocus * 0.55f : kSetupRow;
    }
  }
  double started_ = 0;
  bool begun_ = false;
};

// Finds a stored word in a list by exact match. An unset or unknown word gives the fallback, so
// the result is a valid index as long as the fallback is one.
int StoredIndex(const std::vector<std::string>& values, const std::string& stored, int fallback) {
  for (size_t k = 0; k < values.size(); ++k)
    if (values[k] == stored) return static_cast<int>(k);
  return fallback;
}

ui::Button* SetupButton(const std::string& name, Transform* parent, const Placement& p, const std::string& label, Color c, int size = 26) {
  ui::Button* b = ui::CreateButton(name, parent, p, label, c, Color::white(), size);
  b->image()->cornerRadius = 10;
  return b;
}

}  // namespace

// Builds the waiting race first, since the panel needs its object, then the panel, its rows and
// their widgets. The rows start from the stored keys, and the buttons call the same panel methods
// as the keyboard.
void BuildRaceSetupScene(Scene& scene) {
  const GameOptions& o = GameOptions::Current();
  RaceSceneSetup s;
  // A bus set in the game options goes before the stored selection; a negative option means none
  // was set.
  s.playerVehicle = RaceVehicleForBus(o.bus >= 0 ? o.bus : PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex));
  s.loadRacePreferences = true;
  s.waitForStart = true;
  s.paysRewards = false;
  s.restartCostsEntryFee = false;
  s.autopilot = o.autopilot;
  s.racers = 4;
  RaceSceneParts parts = BuildRaceScene(scene, s);

  ui::Canvas* canvas = ui::CreateCanvas("SetupCanvas", {1280, 720}, 0.5f, 5);
  Transform* root = canvas->transform();
  auto* panel = canvas->gameObject()->AddComponent<RaceSetupPanel>();
  panel->race = parts.race;
  panel->autoStart = o.autopilot;
  ui::Image* card = ui::CreateImage("SetupPanel", root, Placement::Anchored({0, 0.5f}, {40, 0}, {560, 640}), kSetupPanel);
  card->cornerRadius = 18;
  Transform* c = card->transform();
  ui::Text* title = ui::CreateText("SetupTitle", c, Placement::Anchored({0.5f, 1}, {0, -16}, {520, 60}), "CUSTOM RACE", 46, Color::white());
  title->fontStyle = ui::FontStyle::Bold;
  title->raycastTarget = false;

  // The name.
  ui::CreateText("NameCaption", c, Placement::Anchored({0, 1}, {30, -96}, {160, 44}), "NAME", 22, kSetupPale, TextAnchor::MiddleLeft)
      ->raycastTarget = false;
  ui::InputField* name = ui::CreateInputField("PlayerNameField", c, Placement::Anchored({0, 1}, {200, -96}, {330, 48}), "Your name", 24);
  name->characterLimit = 20;
  name->image()->color = kSetupRow;
  if (ui::Text* t = name->textComponent.get()) t->color = Color::white();
  panel->nameField = name;
  auto* menu = canvas->gameObject()->AddComponent<TROVA_MenuManager>();
  menu->playerName = name;

  // The choices, from what is stored.
  const auto stored = [](std::string_view key) { return PlayerPrefs::GetString(key); };
  // Shown names fill the row, while the stored keys serve to look up the saved type; "LapKnockout"
  // is found at 1 and shows as "Lap Knockout".
  std::vector<std::string> types(std::begin(kSetupTypeNames), std::end(kSetupTypeNames));
  std::vector<std::string> typeKeys(std::begin(kSetupTypes), std::end(kSetupTypes));
  std::vector<std::string> laps, opponents, difficulties(std::begin(kSetupDifficulties), std::end(kSetupDifficulties)), buses, busKeys;
  for (int l = 1; l <= 10; ++l) laps.push_back(std::to_string(l));
  for (int k = 0; k <= 7; ++k) opponents.push_back(std::to_string(k));
  for (const RaceTuning& t : RaceTunings()) busKeys.push_back(t.name);
  const char* shownBuses[] = {"City Bus", "School Bus", "Van", "Coach", "Double-Decker", "Truck", "Coach GT", "Motorbike"};
  // The shown names follow the order of RaceTunings. A tuning beyond the end of that array shows
  // its own key instead of reading past it.
  for (size_t k = 0; k < busKeys.size(); ++k) buses.push_back(k < std::size(shownBuses) ? shownBuses[k] : busKeys[k]);
  const int chosenBus = o.bus >= 0 ? o.bus : PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  // Laps are clamped before being turned into an index: a stored 12 becomes 10 and so index 9, a
  // stored 0 becomes 1 and so index 0. The value and back handles stay empty until the loop below
  // makes the widgets.
  panel->rows = {
      {"RACE", types, StoredIndex(typeKeys, stored(PrefKeys::RaceType), 0)},
      {"LAPS", laps, std::clamp(PlayerPrefs::GetInt(PrefKeys::Laps, 3), 1, 10) - 1},
      {"OPPONENTS", opponents, std::clamp(PlayerPrefs::GetInt(PrefKeys::Opponents, 3), 0, 7)},
      {"AI", difficulties, StoredIndex(difficulties, stored(PrefKeys::AiDifficulty), 1)},
      {"BUS", buses, StoredIndex(busKeys, stored(PrefKeys::PlayerVehicle), std::clamp(chosenBus, 0, static_cast<int>(buses.size()) - 1))},
  };
  for (int k = 0; k < kRowCount; ++k) {
    SetupRow& row = panel->rows[static_cast<size_t>(k)];
    // Rows stand 66 units apart with a height of 56, leaving gaps of 10: the first is at -170, the
    // fifth at -434.
    const float y = -170 - 66.0f * k;
    ui::Image* back = ui::CreateImage(row.caption + "Row", c, Placement::Anchored({0.5f, 1}, {0, y}, {500, 56}), kSetupRow);
    back->cornerRadius = 10;
    row.back = back;
    ui::CreateText(row.caption + "Caption", back->transform(), Placement::Anchored({0, 0.5f}, {16, 0}, {150, 40}), row.caption, 22, kSetupPale,
                   TextAnchor::MiddleLeft)
        ->raycastTarget = false;
    ui::Text* value = ui::CreateText(row.caption + "Value", back->transform(), Placement::Anchored({0.5f, 0.5f}, {60, 0}, {220, 44}), "", 26,
                                     Color::white(), TextAnchor::MiddleCenter);
    value->fontStyle = ui::FontStyle::Bold;
    value->raycastTarget = false;
    row.value = value;
    // The listeners capture k by value, so both arrows keep their own row after the loop has moved
    // on.
    SetupButton(row.caption + "Less", back->transform(), Placement::Anchored({0.5f, 0.5f}, {-80, 0}, {48, 44}), "<", kSetupRow * 1.6f)
        ->onClick.AddListener(panel, [panel, k] { panel->Step(k, -1); });
    SetupButton(row.caption + "More", back->transform(), Placement::Anchored({0.5f, 0.5f}, {200, 0}, {48, 44}), ">", kSetupRow * 1.6f)
        ->onClick.AddListener(panel, [panel, k] { panel->Step(k, 1); });
  }
  SetupButton("StartRaceButton", c, Placement::Anchored({0.5f, 0}, {-80, 34}, {300, 64}), "START RACE", kSetupFocus, 30)
      ->onClick.AddListener(panel, [panel] { panel->StartRace(); });
  SetupButton("BackButton", c, Placement::Anchored({0.5f, 0}, {175, 34}, {150, 64}), "BACK", kSetupRow * 1.4f)
      ->onClick.AddListener(panel, [panel] { panel->Back(); });
  ui::CreateText("SetupHint", c, Placement::Anchored({0.5f, 0}, {0, 112}, {520, 30}), "Arrow keys choose, Return starts", 18, kSetupPale)
      ->raycastTarget = false;
}

}  // namespace content
