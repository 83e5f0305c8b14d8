/*
 * Copies stored choices into a race manager, starts a time trial on the vehicle and keeps the
 * player's name. The loader handles each key on its own, so a missing key, or an unknown vehicle,
 * difficulty or race type, leaves that setting as it was. The time trial component sets the race
 * to Racing in Start, then waits for the start-line trigger, which calls TimeTrialStart and
 * schedules the component's removal. The menu writes the name under the same key the loader reads.
 */
#include "racing/race_setup.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/input_field.h"
#include "player_data/pref_keys.h"
#include "racing/camera_manager.h"
#include "racing/race_manager.h"
#include "racing/race_ui.h"
#include "racing/race_vehicle.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

using RaceType = TROVA_RaceManager::RaceType;

namespace {
struct NamedType {
  const char* name;
  RaceType type;
};
// These spellings are matched against the stored text, case included, so renaming one stops values
// already saved from matching.
constexpr NamedType kRaceTypes[] = {{"Circuit", RaceType::Circuit},         {"LapKnockout", RaceType::LapKnockout},
                                    {"TimeTrial", RaceType::TimeTrial},     {"SpeedTrap", RaceType::SpeedTrap},
                                    {"Checkpoints", RaceType::Checkpoints}, {"Elimination", RaceType::Elimination},
                                    {"Drift", RaceType::Drift}};
}  // namespace

bool TROVA_DataLoader::IsPlainVehicleName(std::string_view name) {
  // The name is appended to ResourceFolder, so anything that could form a path is refused: "Car1"
  // and "Car.1" pass, "a/b" and "a..b" do not. The limit of 128 counts bytes, not letters.
  if (name.empty() || name.size() > 128 || name == "." || name.find("..") != std::string_view::npos) return false;
  // The cast matters where char is signed: bytes of 0x80 and above would otherwise compare as
  // negative, fall below 0x20 and turn away names with accented letters.
  for (const char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

void TROVA_DataLoader::LoadRacePreferences(TROVA_RaceManager& race) const {
  if (PlayerPrefs::HasKey(PrefKeys::PlayerVehicle)) {
    const std::string value = PlayerPrefs::GetString(PrefKeys::PlayerVehicle);
    if (!IsPlainVehicleName(value)) {
      // A stored value is a template's name, never a path: anything else keeps the scene's vehicle.
      Debug::LogWarning("Refused Player Vehicle '" + value + "': not a vehicle name; keeping the default vehicle");
    } else if (auto t = Resources::FindTemplate(ResourceFolder + value)) {
      race.playerCar = t;
      Debug::Log("Loading Player Vehicle : " + value);
    } else {
      Debug::LogWarning("No Player Vehicle '" + value + "' under " + ResourceFolder + "; keeping the default vehicle");
    }
  }
  if (PlayerPrefs::HasKey(PrefKeys::PlayerName)) {
    const std::string name = PlayerPrefs::GetString(PrefKeys::PlayerName);
    if (!name.empty()) {
      race.playerName = name;
      Debug::Log("Loading Player Name : " + name);
    }
  }
  if (PlayerPrefs::HasKey(PrefKeys::Laps)) {
    race.totalLaps = PlayerPrefs::GetInt(PrefKeys::Laps);
    Debug::Log("Loading Laps : " + std::to_string(race.totalLaps));
  }
  if (PlayerPrefs::HasKey(PrefKeys::Opponents)) {
    // A stored count is kept within what int arithmetic allows; the grid clamps it to its slots.
    const int opponents = std::clamp(PlayerPrefs::GetInt(PrefKeys::Opponents), -1, 1000);
    // The player is one of the racers: 3 opponents give 4, and the lowest clamped value, -1, gives
    // 0.
    race.totalRacers = opponents + 1;
    Debug::Log("Loading Racers : " + std::to_string(race.totalRacers));
  }
  if (PlayerPrefs::HasKey(PrefKeys::AiDifficulty)) {
    const std::string d = PlayerPrefs::GetString(PrefKeys::AiDifficulty);
    const std::pair<const char*, std::pair<AiDifficulty, const char*>> table[] = {
        {"Easy", {AiDifficulty::Easy, "Easy"}}, {"Medium", {AiDifficulty::Meduim, "Meduim"}}, {"Hard", {AiDifficulty::Hard, "Hard"}}};
    // A stored word outside the table matches no row and leaves aiDifficulty unchanged.
    for (const auto& [text, value] : table) {
      if (d != text) continue;
      race.aiDifficulty = value.first;
      Debug::Log(std::string("Loading AI Difficulty : ") + value.second);
    }
  }
  if (PlayerPrefs::HasKey(PrefKeys::RaceType)) {
    const std::string t = PlayerPrefs::GetString(PrefKeys::RaceType);
    if (t.empty()) Debug::Log("Race type was not loaded");
    for (const NamedType& n : kRaceTypes) {
      if (t != n.name) continue;
      race._raceType = n.type;
      Debug::Log("Loading Race Type : " + t);
    }
  }
}

void TROVA_TimeTrialConfig::Start() {
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (!race) return;
  race->SwitchRaceState(TROVA_RaceManager::RaceState::Racing);
  if (TROVA_CameraManager* cameras = TROVA_CameraManager::instance.get()) cameras->ActivatePlayerCamera();
  if (RaceVehicle* v = GetComponent<RaceVehicle>()) v->controllable = true;
  auto* stats = GetComponent<TROVA_Statistics>();
  if (race->timeTrialAutoDrive) {
    if (stats) stats->AIMode();
    if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get()) ui->ShowRaceInfo("Auto Drive...", 5, Color::white());
  } else if (stats) {
    stats->PlayerMode();
  }
}

void TROVA_TimeTrialConfig::OnTriggerEnter(Collider& other) {
  // The flag stays set until the component is gone, so a second trigger during the one-second wait
  // cannot start the time trial again.
  if (runningRoutine) return;
  const GameObject* g = other.gameObject();
  if (!g->CompareTag("FinishLine") && !g->CompareTag("Finish")) return;
  runningRoutine = true;
  if (TROVA_RaceManager* race = TROVA_RaceManager::instance.get()) race->TimeTrialStart();
  StartCoroutine(Finish());
}

Routine TROVA_TimeTrialConfig::Finish() {
  co_await WaitForSeconds(1);
  // Clears the label if it still reads "GO!"; any other text set during that second is left alone.
  if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get())
    if (ui->CountdownText() == "GO!") ui->SetCountDownText("");
  // Removes this component alone; the vehicle it sits on stays.
  Destroy(this);
}

void TROVA_MenuManager::Start() {
  ui::InputField* field = playerName.get();
  if (!field) return;
  // Fills in the saved name without raising the field's change event, as the player has not edited
  // anything.
  if (PlayerPrefs::HasKey(PrefKeys::PlayerName)) field->SetTextWithoutNotify(PlayerPrefs::GetString(PrefKeys::PlayerName));
  field->onEndEdit.AddListener(this, [this](const std::string&) { SetPlayerNameFromInputField(); });
}

void TROVA_MenuManager::SetPlayerNameFromInputField() {
  if (const ui::InputField* field = playerName.get()) PlayerPrefs::SetString(PrefKeys::PlayerName, field->text());
}

// Loads by build index, so reordering the build's scene list changes which scene opens here.
void TROVA_MenuManager::sceneloader() { SceneManager::LoadScene(6); }

}  // namespace CVLN
