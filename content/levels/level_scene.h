#pragma once
// The level scenes (build indices 9-28, levels 1-20): the level's circuit raced under the circuit
// race manager (grid, countdown, AI opponents, ranking, the race's display), with the level's own
// start/finish-line flow deciding the outcome: two laps after the start, the line's third crossing
// by the player's bus finishes and pays the "mullevel" reward (the race manager pays nothing
// here), an opponent's third crossing first loses. The finish stores the time ("MinSave",
// "SecSave", "MilliSave") and the level's best time, and its panel leads back to the menu.
#include "engine/core/scene.h"

namespace content {

void BuildLevelScene(engine::Scene& scene, int level);
// Level `level`'s circuit, its scenery and its light seen from above, with its name and figures
// (the extra scenes "level-map-1" .. "level-map-20").
void BuildLevelMap(engine::Scene& scene, int level);
// Registers the twenty level scenes and the livery showroom (scene 8).
void RegisterLevelScenes();

}  // namespace content
