#pragma once
// Reading the vehicle's authored settings: the engine's asset fields, and key bindings.
#include <nlohmann/json.hpp>

#include "engine/core/asset_fields.h"
#include "engine/input/key_code.h"

namespace vehicle_json {

using namespace engine::asset_fields;

// Keys are stored as their code numbers (letters are lower-case ASCII).
inline void ReadKey(const nlohmann::json& j, const char* key, engine::KeyCode& out) {
  int code = static_cast<int>(out);
  ReadInRange(j, key, code, 0, 4095);
  out = static_cast<engine::KeyCode>(code);
}

}  // namespace vehicle_json
