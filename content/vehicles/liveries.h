#pragma once
// The paints a bus can wear, by livery index: 0 is the bus's own factory paint, the rest are the
// garage's colours. The highway's run controller paints the player's bus from these lists and the
// livery screen offers the same ones, so an index stored by one means the same paint to the other.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/material.h"

namespace content {

using Liveries = std::vector<std::shared_ptr<engine::Material>>;

// The paints of the bus made by the template `busTemplate` ("PlayerCar1" .. "PlayerCar7",
// "BombedBus"); an unknown name gets the neutral white list.
const Liveries& LiveryMaterials(std::string_view busTemplate);

}  // namespace content
