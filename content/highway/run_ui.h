#pragma once
// The highway run's interface: head-up display, continue offer, pause menu and results panel,
// wired to the scene's run controller.
#include "engine/core/scene.h"
#include "highway/gameplay_handler.h"

namespace content {

void BuildRunInterface(engine::Scene& scene, TROVA_ZR_GamePlayHandler& run);

}  // namespace content
