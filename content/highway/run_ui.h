#pragma once
// The highway run's interface: head-up display, continue offer, pause menu and results panel,
// wired to the scene's run controller.
#include "highway/gameplay_handler.h"

namespace content {

void BuildRunInterface(TROVA_ZR_GamePlayHandler& run);

}  // namespace content
