#pragma once
// What the race shows the player in words and the screen's own actions: the countdown, the
// finish, the info messages (one at a time; those that arrive meanwhile wait, the newest shown
// next), the drift status, the fail panel's title and reason, the full-screen fade, and pause,
// restart and exit. The race manager, the statistics and the drift scorer write it; the race's
// display reads it every frame (the texts stay here, so any display can show them).
//
// Fades run on real time, so a fade started at a time scale of 0 (a paused race, a paused
// replay) still ends. A restart or exit is taken once: a second press while the first leaves the
// scene does nothing, so a double tap charges once and loads once.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/routine.h"
#include "engine/core/scene_instance.h"

namespace CVLN {

class RaceScreen : public engine::Component {
 public:
  static inline engine::SceneInstance<RaceScreen> instance;

  // ---- the texts ----
  std::string countdown;              // "3", "2", "1", "GO!" or empty
  std::string finished;               // "RACE COMPLETED" or empty
  std::string raceInfo;               // the info message on show
  engine::Color raceInfoColor = engine::Color::white();  // its alpha fades it out
  std::vector<std::string> raceInfos; // waiting, newest last
  std::string driftStatus;
  engine::Color driftStatusColor = engine::Color::white();
  std::string failTitle, failReason;
  bool racePanelChildrenHidden = false;  // all but the finished text
  bool notEnoughMoney = false;          // a restart could not be paid
  int standingsRows = 0;                // in-race standings rows shown
  int panelUpdates = 0;                 // times the panels were switched to the race state

  // ---- the fade and leaving ----
  float fadeAlpha = 0;   // 0 clear .. 1 black
  float fadeSpeed = 0.5f;
  bool fadeOnStart = true;
  bool fadeOnExit = true;
  std::string menuScene = "MainMenu";
  // A restart costs the entry fee of the difficulty paid for ("mullevel" 1, 2, 3: 500, 1000,
  // 2000 coins); off: a free reload (a race that was not paid for).
  bool restartCostsEntryFee = true;

  // ---- what the race calls ----
  void UpdateUIPanels() { ++panelUpdates; }
  void RefreshInRaceStandings();
  void SetCountDownText(const std::string& value) { countdown = value; }
  void SetFinishedText(const std::string& word) { finished = word; }
  void DisableRacePanelChildren() { racePanelChildrenHidden = true; }
  void SetFailRace(const std::string& title, const std::string& reason);
  void ShowRaceInfo(const std::string& info, float seconds, engine::Color c);
  engine::Routine RaceInfo(std::string info, float seconds, engine::Color c);
  void ShowDriftRaceInfo(const std::string& info, engine::Color c);
  void ScreenFadeOut(float speed);
  // Fades to black and then loads the scene named `scene` (empty: reloads the present one).
  void ScreenFadeIn(float speed, const std::string& scene);

  // ---- the screen's controls ----
  void PauseResume();
  // The restart's price for a "mullevel" (0: none of the levels).
  static int RestartPrice(int mullevel);
  // True when the restart (or exit) was taken; false when it could not be paid or one is
  // already under way.
  bool Restart();
  bool Exit();
  bool leaving() const { return leaving_; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  engine::Routine FadeOut(float speed);
  engine::Routine FadeIn(float speed, std::string scene);
  engine::Routine DriftInfo(std::string info, engine::Color c);
  bool leaving_ = false;
  engine::Coroutine driftInfo_;
};

}  // namespace CVLN
