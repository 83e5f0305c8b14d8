#pragma once
// The race's display until the full race HUD: position, lap and times by race type, the standings,
// the countdown, info messages, the wrong-way warning, speed and gear; the pause, fail and results
// panels with their restart and exit controls; the fade. It reads the race's screen state
// (RaceScreen), the player's statistics and the rank list every frame and writes nothing but its
// own widgets. The player's race input pauses and respawns (Escape, Return; the on-screen buttons).
#include "engine/core/game_object.h"
#include "racing/race_screen.h"

namespace content {

// Makes the race's screen (RaceScreen) and its display on a canvas under `parent`.
CVLN::RaceScreen* BuildRaceBoard(engine::GameObject& parent);

}  // namespace content
