#pragma once
// The garage of the main menu: a dark workshop with a turntable in the middle of a painted bay,
// ribbed walls with light strips, tool chests and tyre stacks, lamps hanging from the ceiling and
// spot lights on the turntable. The turntable's top is at kTurntableTop, its centre at the
// origin; a bus stands on it facing +z. The sun-like key light is left to the scene (it is the
// scene's real-time light that the high-quality-lights switch turns off).
#include "engine/core/game_object.h"

namespace engine {
class Light;
class Scene;
}

namespace content::art {

inline constexpr float kTurntableTop = 0.15f;    // m above the floor
inline constexpr float kTurntableRadius = 7.6f;  // m: a 13 m coach turns on it

struct GarageRoom {
  engine::GameObject* turntable = nullptr;  // the disc (its mesh turns; its collider is a child)
};

// Builds the room into the current scene: meshes, the floor's and turntable's colliders, the
// ceiling lamps and spot lights, ambient light and the dark background.
GarageRoom BuildGarageRoom(engine::Scene& scene);

// The room's warm key light from above the door, soft-shadowed ("Key Light"): left to the scene
// to create so that a scene can make it its real-time sun.
engine::Light* CreateGarageKeyLight();

}  // namespace content::art
