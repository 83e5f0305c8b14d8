#pragma once
// What a race scene's wheels stand on: the SurfaceManager table (asphalt, kerb, grass, sand and
// gravel by physics material, and the same by terrain layer name), the skid particles each
// throws up ("Race/TyreSmoke", "Race/GrassSpray", "Race/SandDust", "Race/GravelDust"), and the
// scene's skid-mark ring.
#include "engine/core/scene.h"

namespace content {

void RegisterRaceSurfaceEffects();
// Adds the table and the skid-mark ring to the scene being built.
void AddRaceSurfaces(engine::Scene& scene);

}  // namespace content
