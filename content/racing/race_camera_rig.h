#pragma once
// The race scenes' cameras: the starting-grid camera (a view down the grid, then circling the
// player's racer), the player camera (chase, the racer's fixed and first-person viewpoints, the
// waypoint arrow riding in front of it), the cinematic camera on the circuit's viewpoints, the
// minimap (top left, under the position panel: a view straight down turning with the player,
// while racing only) and the camera manager that switches them and carries the listener.
#include "content/art/circuit.h"
#include "engine/core/game_object.h"
#include "racing/camera_manager.h"

namespace content {

// `viewpoints`: the cinematic camera's placed viewpoints (their parent). `minimapLayer`: the layer
// of the racers' minimap markers and of the circuit's band `roadWidth` wide, which only the
// minimap draws.
CVLN::TROVA_CameraManager* BuildRaceCameras(const art::CircuitPath& path, engine::Transform* viewpoints, int minimapLayer, float roadWidth);

}  // namespace content
