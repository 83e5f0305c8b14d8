#pragma once
// The liveries a bus can wear, by livery index (content/art/liveries.h), found by its template name.
#include <string_view>

#include "content/art/liveries.h"

namespace content {

using Liveries = art::Liveries;
using art::kLiveryMaterial;

// The five livery paints of the bus made by the template `busTemplate` ("PlayerCar1" ..
// "PlayerCar7", "BombedBus"; any other name gets a list of its own).
const Liveries& LiveryMaterials(std::string_view busTemplate);

}  // namespace content
