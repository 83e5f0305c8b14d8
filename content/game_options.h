#pragma once
// What the command line asks of the game's scenes: a bus to drive instead of the stored
// selection, the autopilot demo. The app hands them over in a slot of the engine's services
// before the first scene; the scene builders read them. An engine given none plays the stored
// choices.
#include "engine/core/engine.h"

namespace content {

struct GameOptions {
  int bus = -1;            // index into the bus catalogue; -1: the stored selection
  bool autopilot = false;  // the demo driver takes the player's bus once the run hands it over

  // The running engine's options (the defaults until someone sets them).
  static GameOptions& Current() { return engine::Engine::Get().services.GetOrAdd<GameOptions>(); }
};

}  // namespace content
