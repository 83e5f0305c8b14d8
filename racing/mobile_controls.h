#pragma once
// The race's on-screen controls.
//
// TROVA_UIButton is one control: a finger (or the mouse) down on it holds it, up lets it go, and
// its inputValue rises by inputSensitivity per second of frame time while held and falls as fast
// when let go, within 0..1 (a pedal takes 1 / 1.5 s to full travel; a tap shorter than a frame
// does nothing). Its click is `onClick`.
//
// TROVA_MobileControlManager sits on the parent of all of them. On creation "MobileControlType"
// is stored as "Touch" when there is none; before its first frame it finds the scene's player
// input and, with an input manager there too, gives every control below it its part: the pedals,
// handbrake, steering and nitro fill the input manager's mobile slots, a Respawn click puts the
// player back on the track, a SwitchCamera click advances the player camera (when there is one)
// and a Pause click pauses through the race's screen (when there is one). Each frame the player
// input asks it to show the touch panel or the tilt panel by the stored choice.
// `tilllllt()` and `touuuccchhhh()` (the panels' switch buttons) store the choice.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_event.h"

namespace CVLN {

class TROVA_PlayerControl;

class TROVA_UIButton : public engine::Component,
                       public engine::ui::PointerDownHandler,
                       public engine::ui::PointerUpHandler,
                       public engine::ui::PointerClickHandler {
 public:
  enum class ButtonAction {
    Accelerate = 0, AccelerateT = 1, Brake = 2, BrakeT = 3, Handbrake = 4, SteerLeft = 5, SteerRight = 6, Nitro = 7,
    SwitchCamera = 8, Respawn = 9, Pause = 10
  };

  ButtonAction buttonAction = ButtonAction::Accelerate;
  float inputValue = 0;          // 0..1
  float inputSensitivity = 1.5f; // per second
  bool buttonPressed = false;

  // ---- our addition ----
  engine::ui::UiEvent<> onClick;

  void Update() override;
  void OnDisable() override;
  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
  void OnPointerClick(engine::ui::PointerEventData& e) override;
};

class TROVA_MobileControlManager : public engine::Component {
 public:
  static inline engine::SceneInstance<TROVA_MobileControlManager> instance;  // set on creation
  // The enabled one, or the scene's found by type when none has claimed yet.
  static TROVA_MobileControlManager* _instance();

  engine::Handle<TROVA_PlayerControl> playerControl;
  engine::Handle<engine::GameObject> touchPanel, tiltPanel;

  // Shows the panel of the stored "MobileControlType" ("Touch" or "Tilt"; anything else changes
  // nothing) and sets the player input's steering to match.
  void UpdatePanels(TROVA_PlayerControl& player);
  void tilllllt();
  void touuuccchhhh();

  const engine::MethodTable* methods() const override;
  void Awake() override;
  void OnEnable() override { instance.Claim(*this); }
  void OnDisable() override { instance.Release(*this); }
  void Start() override;
  void Update() override;

 private:
  void Wire();
  void Assign(TROVA_UIButton& button);
  bool wired_ = false;
};

}  // namespace CVLN
