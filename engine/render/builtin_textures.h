#pragma once
// Small textures the renderer uses when a material brings none: made in code once, shared.
#include <memory>

#include "engine/render/material.h"

namespace engine::BuiltinTextures {

// White disc with a soft edge in alpha: smoke puffs, sparks.
const std::shared_ptr<Texture>& SoftDisc();
// Bright centre falling off smoothly: lens-flare glow.
const std::shared_ptr<Texture>& Glow();
// A head-light pool: bright centre, soft rim, clamped to black at the border.
const std::shared_ptr<Texture>& Spot();

}  // namespace engine::BuiltinTextures
