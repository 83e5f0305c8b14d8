#pragma once
// What the typed-value codec reads under a key, as JSON, for the save-file inspector
// (`lanerunner prefs decode KEY`):
//   {"type": "Int32", "values": [1, 2]}            vectors, rotations and colours as arrays
//   {"error": "...", "log": "<the codec's line>"}   when the codec would refuse the value
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/prefs/pref_value.h"

namespace player_data {

// `stored` is the key's value, or null when the key is absent.
nlohmann::json DecodeToJson(std::string_view key, const engine::PrefValue* stored);

}  // namespace player_data
