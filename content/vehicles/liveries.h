#pragma once
// The paints a bus can wear, by livery index (content/art/liveries.h), found by its template name.
#include <string_view>

#include "content/art/liveries.h"

namespace content {

using Liveries = art::Liveries;

// The paints of the bus made by the template `busTemplate` ("PlayerCar1" .. "PlayerCar7",
// "BombedBus"); an unknown name gets the neutral white list.
const Liveries& LiveryMaterials(std::string_view busTemplate);

}  // namespace content
