#pragma once
// The race's screens, one scene singleton: the starting grid, the in-race panel (position, lap,
// times, standings, wrong-way warning, countdown, info messages, finish text), the speed, gear and
// nitro gauges, the drift panel, the pause panel, the fail panel of a knocked-out player, the
// race-complete panels with the results, the replay panel and the full-screen fade. It switches
// panels when the race state changes (UpdateUIPanels), fills the texts every frame from the
// player's statistics, the standings and the player's vehicle, carries pause, restart and exit, and
// paints the player's bus in its chosen livery 0.5 s after the scene opens.
//
// Every screen element is a scene reference and optional: a missing one is skipped. The layout and
// art are the scene's (content/racing/race_hud.cpp); this class decides what shows and what it says.
//
// Faults mended here: fades run on real time, so one started at a time scale of 0 (a paused race
// or replay) still ends; a restart or exit is taken once, so a second press while the first leaves
// the scene charges nothing and loads nothing; the starting grid's delayed panel shows only if
// the race is still on the grid; only the player's own bus is painted (the "Hi" parts under the
// player's object; the opponents' buses keep their paint).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_instance.h"
#include "engine/render/material.h"

namespace engine {
class MeshRenderer;
class TextMesh;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace CVLN {

class TROVA_Statistics;
class TROVA_DriftPointController;
class TROVA_RaceManager;
class RaceVehicle;

class TROVA_RaceUI : public engine::Component {
 public:
  using TextRef = engine::Handle<engine::ui::Text>;
  using ImageRef = engine::Handle<engine::ui::Image>;
  using ObjectRef = engine::Handle<engine::GameObject>;
  using Materials = std::vector<std::shared_ptr<engine::Material>>;

  struct RacerInfoUI {
    TextRef position, name, vehicleName, bestLapTime, totalTime;
  };
  struct RacingUI {
    TextRef rank, lap, currentLapTime, previousLapTime, bestLapTime, totalTime, countdown, raceInfo, finishedText;
    std::vector<RacerInfoUI> inRaceStandings;
    engine::Color playerColor = engine::Color::green();
    engine::Color normalColor = engine::Color::white();
    TextRef wrongwayText;
    ImageRef wrongwayImage;
  };
  struct DriftingUI {
    ObjectRef driftPanel;
    TextRef totalDriftPoints, currentDriftPoints, driftMultiplier, driftStatus, goldPoints, silverPoints, bronzePoints;
  };
  struct DriftResults {
    TextRef totalPoints, driftRaceTime, bestDrift, longestDrift;
    ImageRef gold, silver, bronze;
  };
  // Three needles (a transform each, turned about its z axis), with their ranges: the first and
  // third point at -(rotation - 80) degrees, the second at -(rotation - 130).
  struct VehicleUI {
    TextRef currentSpeed, currentGear;
    ImageRef nitroBar;
    engine::Handle<engine::TextMesh> speedText3D, gearText3D;
    std::string speedUnit;
    engine::Handle<engine::Transform> needle;
    float minNeedleAngle = -20, maxNeedleAngle = 220, rotationMultiplier = 0.85f, needleRotation = 0;
    engine::Handle<engine::Transform> needle1;
    float minNeedleAngle1 = -20, maxNeedleAngle1 = 220, rotationMultiplier1 = 0.85f, needleRotation1 = 0;
    engine::Handle<engine::Transform> needle2;
    float minNeedleAngle2 = -20, maxNeedleAngle2 = 220, rotationMultiplier2 = 0.85f, needleRotation2 = 0;
  };
  struct Rewards {
    TextRef rewardCurrency, rewardVehicle, rewardTrack;
  };

  static inline engine::SceneInstance<TROVA_RaceUI> instance;

  engine::Handle<TROVA_Statistics> player;  // found lazily by the tag "Player"
  engine::Handle<TROVA_DriftPointController> driftpointcontroller;
  ObjectRef startingGridPanel;
  std::vector<RacerInfoUI> startingGrid;  // one row per grid slot
  ObjectRef racePanel, pausePanel;
  RacingUI racingUI;
  DriftingUI driftUI;
  VehicleUI vehicleUI;
  ObjectRef failRacePanel;
  TextRef failTitle, failReason;
  ObjectRef raceCompletePanelWhole;
  // One per bus model; the one numbered `value` + 1 shows with the results.
  ObjectRef raceCompletePanel1, raceCompletePanel2, raceCompletePanel3, raceCompletePanel4, raceCompletePanel5,
      raceCompletePanel6, raceCompletePanel7, raceCompletePanel8;
  int value = 0;  // the selected bus, "SelectedPlayerCarIndex", read on creation
  ObjectRef raceResultsPanel, driftResultsPanel;
  std::vector<RacerInfoUI> raceResults;
  DriftResults driftResults;
  Rewards rewardTexts;
  ObjectRef replayPanel;
  ImageRef progressBar;  // filled to the replay's progress
  ImageRef screenFade;   // full screen; its alpha is the fade
  float fadeSpeed = 0.5f;
  bool fadeOnStart = true;
  bool fadeOnExit = true;
  std::string menuScene = "MainMenu";
  // The liveries of each bus model, by the colour index stored under "x", "y", "z", "a", "b",
  // "c", "d" (PlayerCar1 .. PlayerCar6, and any other bus).
  Materials mat, mat1, mat2, mat3, mat4, mat5, mat6;
  int liveryMaterialIndex = 0;  // which of a painted part's materials the livery replaces
  int x = 0, y = 0, z = 0, a = 0, b = 0, c = 0, d = 0;
  engine::Handle<engine::MeshRenderer> rend;
  ObjectRef tag1;            // the player's object
  ObjectRef notenoughmoney;  // shown when a restart cannot be paid
  std::vector<std::string> raceInfos;  // info messages waiting, newest last

  // ---- our additions ----
  // A restart costs the entry fee of the difficulty paid for ("mullevel" 1, 2, 3: 500, 1000,
  // 2000 coins); off: a free reload (a race that was not paid for).
  bool restartCostsEntryFee = true;
  // The delay the starting grid's start control hands the countdown, s.
  float startCountdownDelay = 1;
  // Seconds on the starting grid before its panel shows.
  float startingGridPanelDelay = 4.2f;
  // The view-replay control on the results: shown only when a replay holds frames.
  ObjectRef viewReplayButton;
  // The race's on-screen driving controls: shown only while racing, so the grid, pause, results
  // and replay panels have the screen to themselves.
  ObjectRef raceControls;

  // ---- called by the race manager and the statistics ----
  void UpdateUIPanels();
  void RefreshInRaceStandings();
  void SetCountDownText(const std::string& value);
  void SetFinishedText(const std::string& word);
  void DisableRacePanelChildren();
  void SetFailRace(const std::string& title, const std::string& reason);
  void ShowRaceInfo(const std::string& info, float time, engine::Color c);
  engine::Routine RaceInfo(std::string info, float time, engine::Color c);
  void ScreenFadeOut(float speed);
  // Fades to black and then loads the scene named `scene` (empty: the present scene again).
  void ScreenFadeIn(float speed, bool loadScene, const std::string& scene);
  // ---- called by the drift scorer ----
  void ShowDriftRaceInfo(const std::string& info, engine::Color c);
  // ---- the on-screen controls ----
  void PauseResume();
  // True when the restart (or exit) was taken; false when it could not be paid or one is
  // already under way.
  bool Restart();
  bool Exit();
  void gone();
  void StartCountDown(float time);
  // The restart's price for a "mullevel" (0: none of the levels).
  static int RestartPrice(int mullevel);
  bool leaving() const { return leaving_; }
  // The fade's opacity now, 0..1 (0 without a fade image).
  float fadeAlpha() const;
  // What the countdown text shows (empty without one).
  std::string CountdownText() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine FadeOut(float speed);
  engine::Routine FadeIn(float speed, std::string scene);
  engine::Routine DriftInfo(std::string info, engine::Color c);
  engine::Routine ShowStartingGrid(float after);
  engine::Routine PaintPlayer(float after);
  void ClearTexts();
  void ConfigureForRaceType();
  void RaceTypeTexts(const TROVA_RaceManager& race, const TROVA_Statistics& p);
  void DriftTexts();
  void RaceStateTexts(const TROVA_RaceManager& race);
  void Standings(const TROVA_RaceManager& race);
  void Results(const TROVA_RaceManager& race);
  void FillDriftResults(const TROVA_Statistics& p);
  void VehicleGauges(const RaceVehicle& v);
  static void SetText(const TextRef& t, std::string_view text);
  static void Show(const ObjectRef& g, bool on);
  // A standings or results row: the parent of its position text.
  static ObjectRef RowOf(const RacerInfoUI& row);
  bool leaving_ = false;
  engine::Coroutine driftInfo_, gridPanel_;
};

}  // namespace CVLN
