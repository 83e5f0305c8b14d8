#pragma once
// The physics surfaces of the game's ground, registered by name so ground colliders and the
// wheels' friction records share one material object each.
#include <memory>
#include <string_view>

#include "engine/physics/physic_material.h"

namespace content {

void RegisterSurfaces();
// The registered surface, registering the set first if needed: "Asphalt", "Grass", "Sand",
// "Gravel", "Kerb", "Barrier".
std::shared_ptr<engine::PhysicMaterial> Surface(std::string_view name);

}  // namespace content
