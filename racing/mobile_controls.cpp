/*
 * Turns presses on screen controls into smoothed values and click events, and connects them to the
 * race. The manager retries Wire from Start and then Update until both the input manager and the
 * player input exist; Assign then stores held controls as handles in the input manager's mobile
 * slots and gives the click controls listeners. The choice between touch and tilt lives in the
 * player preferences, which UpdatePanels reads back to set the panels and steering type.
 */
#include "racing/mobile_controls.h"

#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"
#include "racing/input_manager.h"
#include "racing/player_camera.h"
#include "racing/player_control.h"
#include "racing/race_ui.h"

using namespace engine;

namespace CVLN {

// ---- one on-screen control ----

void TROVA_UIButton::Update() {
  // At 60 frames a second and a sensitivity of 1.5 this is 0.025, so full travel takes 40 frames.
  // The clamp stops a long hold or rest from building up beyond the ends.
  const float step = Time::deltaTime() * inputSensitivity;
  inputValue = Mathf::Clamp01(inputValue + (buttonPressed ? step : -step));
}

void TROVA_UIButton::OnDisable() {
  // A panel hidden under a finger never hears it lift: shown again, the control is at rest.
  buttonPressed = false;
  inputValue = 0;
}

void TROVA_UIButton::OnPointerDown(ui::PointerEventData&) { buttonPressed = true; }

void TROVA_UIButton::OnPointerUp(ui::PointerEventData&) { buttonPressed = false; }

void TROVA_UIButton::OnPointerClick(ui::PointerEventData&) { onClick.Invoke(); }

// ---- the manager ----

TROVA_MobileControlManager* TROVA_MobileControlManager::_instance() {
  if (TROVA_MobileControlManager* m = instance.get()) return m;
  return FindObjectOfType<TROVA_MobileControlManager>();
}

const MethodTable* TROVA_MobileControlManager::methods() const {
  static const MethodTable t = MethodTable()
                                   .Message("tilllllt", &TROVA_MobileControlManager::tilllllt)
                                   .Message("touuuccchhhh", &TROVA_MobileControlManager::touuuccchhhh);
  return &t;
}

void TROVA_MobileControlManager::Awake() {
  // Only a missing choice is filled in, so an earlier Tilt survives. UpdatePanels does nothing for
  // a value it does not know, so there has to be one to start from.
  if (!PlayerPrefs::HasKey(PrefKeys::MobileControlType)) PlayerPrefs::SetString(PrefKeys::MobileControlType, "Touch");
}

void TROVA_MobileControlManager::Start() { Wire(); }

void TROVA_MobileControlManager::Update() {
  // A race spawns its player when it wakes, which may be after this manager's start.
  if (!wired_) Wire();
}

void TROVA_MobileControlManager::Wire() {
  playerControl = FindObjectOfType<TROVA_PlayerControl>();
  // Leaves wired_ false, so Update tries again next frame. No control has been assigned by then,
  // which keeps a retry from adding the click listeners twice; a doubled Pause listener would call
  // PauseResume twice per click.
  if (!TROVA_InputManager::instance || !playerControl) return;
  for (TROVA_UIButton* b : GetComponentsInChildren<TROVA_UIButton>(true)) Assign(*b);
  wired_ = true;
}

void TROVA_MobileControlManager::Assign(TROVA_UIButton& b) {
  TROVA_InputManager::MobileInput& slots = TROVA_InputManager::instance->mobileInput;
  using Action = TROVA_UIButton::ButtonAction;
  switch (b.buttonAction) {
    // Each slot holds one control: if two share an action, the one assigned later replaces the
    // earlier.
    case Action::Accelerate: slots.accelerate = &b; break;
    case Action::AccelerateT: slots.accelerateT = &b; break;
    case Action::Brake: slots.brake = &b; break;
    case Action::BrakeT: slots.brakeT = &b; break;
    case Action::Handbrake: slots.handBrake = &b; break;
    case Action::SteerLeft: slots.steerLeft = &b; break;
    case Action::SteerRight: slots.steerRight = &b; break;
    case Action::Nitro: slots.nitro = &b; break;
    case Action::Respawn:
      b.onClick.AddListener(this, [this] {
        // The handle is read at the click, not at wiring, so a click does nothing once the player
        // input is gone.
        if (TROVA_PlayerControl* p = playerControl.get()) p->RespawnPlayer();
      });
      break;
    case Action::SwitchCamera:
      // The player input finds its camera at its own start, which may come after this one.
      b.onClick.AddListener(this, [this] {
        const TROVA_PlayerControl* p = playerControl.get();
        if (TROVA_PlayerCamera* cam = p ? p->playerCam.get() : nullptr) cam->SwitchCameras();
      });
      break;
    case Action::Pause:
      b.onClick.AddListener(this, [] {
        if (TROVA_RaceUI* hud = TROVA_RaceUI::instance.get()) hud->PauseResume();
      });
      break;
  }
}

void TROVA_MobileControlManager::UpdatePanels(TROVA_PlayerControl& player) {
  const std::string type = PlayerPrefs::GetString(PrefKeys::MobileControlType);
  bool touch = false;
  if (type == "Touch") {
    touch = true;
    player.mobileSteerType = TROVA_PlayerControl::MobileSteerType::TouchSteer;
  } else if (type == "Tilt") {
    player.mobileSteerType = TROVA_PlayerControl::MobileSteerType::TiltToSteer;
  } else {
    return;
  }
  // Called every frame, so SetActive runs only on a real change. The tilt panel must be the
  // opposite of touch, so being equal to it means it is wrong: with touch true, an active tilt
  // panel is switched off.
  if (GameObject* p = touchPanel.get(); p && p->activeSelf() != touch) p->SetActive(touch);
  if (GameObject* p = tiltPanel.get(); p && p->activeSelf() == touch) p->SetActive(!touch);
}

// Only the preference changes here; the panels and steering type follow at the next UpdatePanels
// call.
void TROVA_MobileControlManager::tilllllt() { PlayerPrefs::SetString(PrefKeys::MobileControlType, "Tilt"); }

void TROVA_MobileControlManager::touuuccchhhh() { PlayerPrefs::SetString(PrefKeys::MobileControlType, "Touch"); }

}  // namespace CVLN
