#pragma once
// The paints a bus can wear, by livery index: 0 is the bus model's own factory paint, the rest are
// the garage's colours. The highway's run, the livery screen and the race HUD paint from these
// lists, so an index stored by one means the same paint to the others.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "content/art/buses.h"
#include "engine/render/material.h"

namespace content::art {

using Liveries = std::vector<std::shared_ptr<engine::Material>>;

// The paints of the bus `busTemplate` ("PlayerCar1" .. "PlayerCar7", "BombedBus", names the
// materials) of model `kind`; without a model, the coach's paint stands for its own. Made once per
// template name, per engine.
const Liveries& BusLiveries(std::optional<BusKind> kind, std::string_view busTemplate);

}  // namespace content::art
