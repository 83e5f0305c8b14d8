/*
 * Builds the race's on-screen controls under a given parent: an input manager object, and a canvas
 * whose root carries the mobile control manager. The canvas holds two alternative panels, one for
 * touch steering and one for tilt, plus a shared group that belongs to neither. Each driving
 * control is a plate image whose button component carries one action, while the panel switches are
 * ordinary buttons that call the mobile manager directly. The manager is created before the panels
 * because their switches capture it, and it is given each panel once that panel is filled.
 */
#include "content/racing/race_controls.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/build.h"

using namespace engine;
using namespace CVLN;
using ui::Placement;
using Action = TROVA_UIButton::ButtonAction;

namespace content {

namespace {

const Color kControlFace(0.1f, 0.12f, 0.16f, 0.55f);
const Color kControlGas = Color::FromBytes(60, 200, 90, 150);
const Color kControlBrake = Color::FromBytes(220, 60, 50, 150);
const Color kControlNitro = Color::FromBytes(60, 140, 240, 160);

// One on-screen control: a rounded plate with its label, working `action`.
TROVA_UIButton* ControlButton(const std::string& name, Transform* parent, const Placement& p, Action action, const std::string& label, int size,
                        Color face = kControlFace) {
  ui::Image* plate = ui::CreateImage(name, parent, p, face);
  // Half the shorter side gives fully rounded ends: a 150 by 150 plate gets radius 75 and is a
  // circle, a 120 by 170 one gets 60 and is a pill.
  plate->cornerRadius = std::min(p.size.x, p.size.y) * 0.5f;
  ui::Text* text = ui::CreateText(name + "Label", plate->transform(), Placement::Stretch(), label, size, Color::white(), ui::TextAnchor::MiddleCenter);
  text->fontStyle = ui::FontStyle::Bold;
  // The label stretches over the whole plate, so it must not take the pointer itself; the button
  // component sits on the plate.
  text->raycastTarget = false;
  auto* b = plate->gameObject()->AddComponent<TROVA_UIButton>();
  b->buttonAction = action;
  return b;
}

// Offsets run from the anchored corner, so controls on the right or top edge need negative values
// to stay on screen.
Placement ControlCorner(Vector2 anchor, Vector2 at, Vector2 size) { return Placement::Anchored(anchor, at, size); }

// A small text button that switches the panels.
void ControlPanelSwitch(const std::string& name, Transform* parent, const std::string& label, TROVA_MobileControlManager* mobile, bool toTilt) {
  // Both switches use this same spot, so only one panel may be active at a time. It continues the
  // row of CAM and RESET, which ends at 126 + 96 = 222.
  ui::Button* b = ui::CreateButton(name, parent, ControlCorner({0, 0}, {232, 238}, {84, 40}), label, kControlFace, Color::white(), 18);
  b->image()->cornerRadius = 10;
  // Captured by value, since the click comes long after this function's parameters are gone.
  b->onClick.AddListener(mobile, [mobile, toTilt] { toTilt ? mobile->tilllllt() : mobile->touuuccchhhh(); });
}

}  // namespace

RaceControls BuildRaceControls(GameObject& parent) {
  RaceControls out;
  GameObject* inputObject = GameObject::Create("InputManager", parent.transform());
  out.input = inputObject->AddComponent<TROVA_InputManager>();

  ui::Canvas* canvas = ui::CreateCanvas("RaceControls");
  canvas->transform()->SetParent(parent.transform(), false);
  Transform* root = canvas->transform();
  auto* mobile = canvas->gameObject()->AddComponent<TROVA_MobileControlManager>();
  out.mobile = mobile;

  // The touch panel: arrows steer.
  GameObject* touch = ui::CreateElement("TouchPanel", root, Placement::Stretch())->gameObject();
  ControlButton("SteerLeft", touch->transform(), ControlCorner({0, 0}, {30, 30}, {150, 150}), Action::SteerLeft, "\u2190", 80);
  ControlButton("SteerRight", touch->transform(), ControlCorner({0, 0}, {200, 30}, {150, 150}), Action::SteerRight, "\u2192", 80);
  ControlButton("Brake", touch->transform(), ControlCorner({1, 0}, {-170, 30}, {120, 170}), Action::Brake, "BRAKE", 22, kControlBrake);
  ControlButton("Accelerate", touch->transform(), ControlCorner({1, 0}, {-30, 30}, {120, 210}), Action::Accelerate, "GAS", 26, kControlGas);
  ControlPanelSwitch("TiltSwitch", touch->transform(), "TILT", mobile, true);
  mobile->touchPanel = touch;

  // The tilt panel: the device's tilt steers; brake left, throttle right.
  GameObject* tilt = ui::CreateElement("TiltPanel", root, Placement::Stretch())->gameObject();
  ControlButton("BrakeT", tilt->transform(), ControlCorner({0, 0}, {30, 30}, {140, 190}), Action::BrakeT, "BRAKE", 24, kControlBrake);
  ControlButton("AccelerateT", tilt->transform(), ControlCorner({1, 0}, {-30, 30}, {140, 210}), Action::AccelerateT, "GAS", 26, kControlGas);
  ControlPanelSwitch("TouchSwitch", tilt->transform(), "TOUCH", mobile, false);
  // Touch is the starting panel; left active, this one would overlap it.
  tilt->SetActive(false);
  mobile->tiltPanel = tilt;

  // Shared by both.
  GameObject* shared = ui::CreateElement("CommonControls", root, Placement::Stretch())->gameObject();
  // This group is not handed to the mobile manager as a panel, so its controls need positions that
  // clear both layouts.
  Transform* s = shared->transform();
  ControlButton("Handbrake", s, ControlCorner({1, 0}, {-200, 230}, {100, 100}), Action::Handbrake, "HB", 28);
  ControlButton("Nitro", s, ControlCorner({1, 0}, {-50, 270}, {110, 110}), Action::Nitro, "N2O", 26, kControlNitro);
  ControlButton("SwitchCamera", s, ControlCorner({0, 0}, {30, 238}, {84, 52}), Action::SwitchCamera, "CAM", 20);
  ControlButton("Respawn", s, ControlCorner({0, 0}, {126, 238}, {96, 52}), Action::Respawn, "RESET", 18);
  ControlButton("PauseButton", s, ControlCorner({1, 1}, {-340, -24}, {64, 64}), Action::Pause, "II", 28);
  return out;
}

}  // namespace content
