#pragma once
// What a race scene's wheels stand on: the SurfaceManager table (asphalt, kerb, grass, sand and
// gravel by physics material, and the same by terrain layer name), the skid particles each
// throws up ("Race/TyreSmoke", "Race/GrassSpray", "Race/SandDust", "Race/GravelDust"), and the
// scene's skid-mark ring.
#include <memory>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/physics/physic_material.h"

namespace content {

// The game's registered physics surface of that name ("Asphalt", "Grass", "Sand", "Gravel",
// "Kerb", "Barrier"; the content registers them before any scene), null before then.
std::shared_ptr<engine::PhysicMaterial> RaceGround(std::string_view name);

void RegisterRaceSurfaceEffects();
// Adds the table and the skid-mark ring to the scene being built.
void AddRaceSurfaces(engine::Scene& scene);

}  // namespace content
