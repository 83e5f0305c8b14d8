#pragma once
// The highway head-up display: score, speed, distance, the running combo, high-speed and
// oncoming-lane time, the time-attack clock and the bomb's health, read from the highway player
// (vehicle/highway_hooks.h) every 0.04 s of game time. Four panels slide in from the side (500
// canvas units away) while they have something to say and out again when not.
//
// The display type is switched by the player registry and the customizer; this component only
// stores it. The time-attack clock turns red for its last ten seconds.
#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "vehicle/highway_hooks.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class Slider;
class Text;
}  // namespace engine::ui

class TROVA_GVM_UIDashboardDisplay : public engine::Component {
 public:
  enum class DisplayType { Full = 0, Customization = 1, TopButtonsOnly = 2, Off = 3 };

  DisplayType displayType = DisplayType::Full;
  engine::Handle<HighwayPlayer> player;  // the highway player handler, set when it spawns
  engine::Handle<engine::ui::Text> score, timeLeft, combo, speed, distance, highSpeed, oppositeDirection;
  engine::Handle<engine::ui::Slider> bombSlider;  // bomb health, 0 .. 1
  // The sliding panels and where they rest when shown (anchored positions, canvas units).
  engine::Handle<engine::ui::Image> comboImage, highSpeedImage, oppositeDirectionImage, bombSliderImage;
  engine::Vector2 comboDefaultPos, highSpeedDefaultPos, oppositeDirectionDefaultPos, bombSliderDefaultPos;
  engine::Handle<engine::GameObject> timeAttackImage;

  // How far a hidden panel waits off its place, canvas units, and the panels' easing rate, 1/s.
  static constexpr float kPanelOffset = 500;
  static constexpr float kPanelEase = 5;
  // Canvas units from its place at which an easing panel settles on it.
  static constexpr float kPanelRest = 0.05f;
  // Seconds of game time between two updates of the texts.
  static constexpr float kTextInterval = 0.04f;
  // Seconds left on the time-attack clock from which it shows red.
  static constexpr float kClockWarning = 10;

  void SetDisplayType(DisplayType type) { displayType = type; }

  engine::Routine LateDisplay();

  const engine::MethodTable* methods() const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // The figures of the current player; false without one.
  bool Figures(HighwayFigures& out) const;
  void WriteTexts(const HighwayFigures& f);
  HighwayRun::Mode RunMode() const;
  int spawnedSub_ = 0;
  engine::Handle<HighwayRun> run_;  // the scene's run controller, found when the player spawns
  engine::Color clockColor_ = engine::Color::white();  // the clock's own colour, before the warning
  engine::Vector2 panelAt_[4];  // where the combo, high-speed, oncoming and bomb panels are now
};

// The tuning screen refreshes its controls when the player vehicle changes.
class CustomizerScreen : public engine::Component {
 public:
  virtual void CheckUIs() = 0;
};
