#pragma once
// Generated textures. Grain textures (asphalt, grass, lane paint) are near-white greys so the
// material colour sets the hue and one texture serves several surfaces; patterned ones (kerbs,
// the start line, facades) carry their own colours. All tile seamlessly and are made once per
// process.
#include <memory>

#include "engine/render/material.h"

namespace content::art {

// 256 x 256: fine aggregate speckle over soft patches, for a kAsphaltTile repeat.
std::shared_ptr<engine::Texture> AsphaltTexture();
// Metres of road one asphalt repeat covers; it divides every road piece length, so the grain
// continues over the joins.
inline constexpr float kAsphaltTile = 5.0f;
// 64 x 256: road paint with wear and grit showing through.
std::shared_ptr<engine::Texture> LaneLineTexture();
// 128 x 128: blades and clumps, for an 8 m repeat.
std::shared_ptr<engine::Texture> GrassTexture();
// 128 x 32: one red and one white block along u, for a 2 m repeat along a kerb.
std::shared_ptr<engine::Texture> KerbTexture();
// 64 x 64: 8 x 8 black and white squares.
std::shared_ptr<engine::Texture> CheckerTexture();
// 128 x 128: one 4 m wide, 3.5 m tall bay of a building: wall, a window with frame and sill.
std::shared_ptr<engine::Texture> FacadeTexture();

}  // namespace content::art
