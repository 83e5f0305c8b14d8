#pragma once
// The art's materials by name ("Glass", "Paint/CityBus", "Road/Asphalt"...). Each engine gets its
// own copies, registered with Resources as "Art/Mat/<name>" on first use, because game code
// changes some of them in place (the garage repaints a bus's shared paint) and that must not leak
// from one engine to the next. Textures and meshes, which nobody edits, are shared process-wide.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"

namespace content::art {

// The named material of the current engine; a fallback grey for an unknown name (logged).
std::shared_ptr<engine::Material> GetMaterial(std::string_view name);
// Several at once, in sub-mesh order.
std::vector<std::shared_ptr<engine::Material>> GetMaterials(std::initializer_list<std::string_view> names);
// The colour a named material is made with, whatever has been painted on the engine's copy since
// (a bus's factory paint); grey for an unknown name.
engine::Color MaterialRecipeColor(std::string_view name);
// Every name GetMaterial knows.
std::vector<std::string> MaterialNames();

}  // namespace content::art
