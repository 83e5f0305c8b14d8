#pragma once
// The four highway scenes, build indices 2 to 5: day, night, rain and snow.
#include "engine/core/scene.h"
#include "highway/gameplay_handler.h"

namespace content {

void BuildHighway(engine::Scene& scene, TROVA_ZR_GamePlayHandler::DayOrNight weather);
void RegisterHighwayScenes();

}  // namespace content
