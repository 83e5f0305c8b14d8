#pragma once
// "proving-ground" (outside the build list): a big flat asphalt square with a grass strip and a
// sand strip beside the start, the chosen bus at the origin facing +z with its engine running.
#include "engine/core/scene.h"

namespace content {

// Where the strips lie, m: grass x in [kGrassX0, kGrassX1], sand x in [kSandX0, kSandX1], both along
// z from kStripZ0 to kStripZ1.
inline constexpr float kGrassX0 = 20, kGrassX1 = 45;
inline constexpr float kSandX0 = -45, kSandX1 = -20;
inline constexpr float kStripZ0 = -100, kStripZ1 = 4900;

void BuildProvingGround(engine::Scene& scene);
// The bus for `index`: the catalogue's in order, the bomb bus, then the delivery van and the box
// truck (out-of-range indices fall back to the first).
const char* ProvingGroundBus(int index);
inline constexpr int kProvingGroundBuses = 10;

}  // namespace content
