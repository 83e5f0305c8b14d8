#pragma once
// The race's input and on-screen controls: the input manager with the race's bindings and a
// canvas of TROVA_UIButtons under a TROVA_MobileControlManager — the touch panel (steering arrows
// bottom left, brake and throttle pedals bottom right), the tilt panel (brake pedal bottom left,
// throttle bottom right: the tilt steers) and the controls both share (handbrake and nitro beside
// the pedals, camera and respawn on the left under the minimap, pause at the top right), with a
// switch between the panels. The mouse works them as a finger does.
#include "engine/core/game_object.h"
#include "racing/input_manager.h"
#include "racing/mobile_controls.h"

namespace content {

struct RaceControls {
  CVLN::TROVA_InputManager* input = nullptr;
  CVLN::TROVA_MobileControlManager* mobile = nullptr;
};

// Under `parent`: an object "InputManager" and the canvas "RaceControls".
RaceControls BuildRaceControls(engine::GameObject& parent);

}  // namespace content
