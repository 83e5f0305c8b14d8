#pragma once
// One stored preference: a 32-bit integer, a 32-bit float or a string (bytes, usually UTF-8).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

enum class PrefKind : uint8_t { Int, Float, String };

using PrefValue = std::variant<int32_t, float, std::string>;

inline PrefKind KindOf(const PrefValue& v) { return static_cast<PrefKind>(v.index()); }

// "int", "float", "string": the names the save file and the inspector use.
std::string_view KindName(PrefKind kind);

}  // namespace engine
