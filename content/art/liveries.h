#pragma once
// The liveries a bus can wear, by livery index 0..4 (blue, cyan, green, red, yellow: the palette's
// kLiveries): paints for the bands of the body (its material kLiveryMaterial), so the garage's
// paint of the body itself stays. The highway's run, the livery showroom, the colour picker, the
// garage and the race HUD paint from these lists, so an index stored by one means the same paint
// to the others.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "content/art/buses.h"
#include "engine/render/material.h"

namespace content::art {

using Liveries = std::vector<std::shared_ptr<engine::Material>>;

// Which of the body's materials a livery replaces (0 paint, 1 trim, 2 the livery's bands).
inline constexpr int kLiveryMaterial = 2;

// The five livery paints of the bus `busTemplate` ("PlayerCar1" .. "PlayerCar7", "BombedBus",
// names the materials) of model `kind`: copies of the model's own band paint in the five colours;
// without a model, the coach's. Made once per template name and engine.
const Liveries& BusLiveries(std::optional<BusKind> kind, std::string_view busTemplate);

}  // namespace content::art
