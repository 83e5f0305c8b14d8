#pragma once
// The edges of a race: TROVA_DataLoader turns the stored race set-up into the race manager's
// settings before the race is built; TROVA_TimeTrialConfig starts a time trial on the player's
// vehicle; TROVA_MenuManager keeps the racer's name and opens the race scene.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class InputField;
}

namespace CVLN {

class TROVA_RaceManager;

// Applies each stored race preference that exists: "PlayerVehicle" (a template under
// ResourceFolder, named by its plain name only), "PlayerName" (when not empty), "Laps",
// "Opponents" (racers = opponents + 1), "AiDifficulty" ("Easy", "Medium", "Hard") and "RaceType"
// (a race type's exact name), each logged as it is loaded.
class TROVA_DataLoader : public engine::Component {
 public:
  std::string ResourceFolder = "PlayerVehicles/";

  void LoadRacePreferences(TROVA_RaceManager& race) const;
  // A vehicle name the "PlayerVehicle" key may hold: a plain template name, no folder parts.
  static bool IsPlainVehicleName(std::string_view name);
};

// On the player's vehicle in a time trial. Before its first frame (after the vehicle's own set-up
// made it uncontrollable) the race is running, the vehicle is controllable and, with the race's
// timeTrialAutoDrive, the AI drives it to the line ("Auto Drive..." for 5 s). The first time the
// vehicle enters the start line ("FinishLine" or "Finish") the time trial starts: "GO!", the start
// sound, the race's start, the ghost recording, the player's control; a second later the text
// clears and the component removes itself.
class TROVA_TimeTrialConfig : public engine::Component {
 public:
  bool runningRoutine = false;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine Finish();
};

class TROVA_MenuManager : public engine::Component {
 public:
  engine::Handle<engine::ui::InputField> playerName;

  void SetPlayerNameFromInputField();
  void sceneloader();

  void Start() override;
};

}  // namespace CVLN
