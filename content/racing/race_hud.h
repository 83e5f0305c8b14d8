#pragma once
// The race HUD's screens on a canvas (1280 x 720 units, fitted to any screen) wired into the race's
// TROVA_RaceUI: in the race, the position, lap and times top left with the speed, gear and nitro
// gauge under them, the standings (or a drift race's points) top right, messages, the countdown
// and the wrong-way warning across the top and the finish in the middle — the corners and edges
// only, so the racer in the chase view (middle and lower middle of the picture) is never covered,
// and the bottom corners stay free for the touch controls. Over the race: the starting grid, pause,
// the fail panel, the results with the replay's control, the replay's own controls along the
// bottom, the not-enough-coins note and the fade. Escape or P pauses, R puts the player back on the
// track.
#include "engine/core/game_object.h"
#include "racing/race_ui.h"

namespace content {

// Makes the HUD under `parent` and its TROVA_RaceUI, given each bus model's liveries.
CVLN::TROVA_RaceUI* BuildRaceHud(engine::GameObject& parent);

}  // namespace content
