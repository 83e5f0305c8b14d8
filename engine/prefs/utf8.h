#pragma once
// UTF-8 checks for text that leaves the store as JSON (the inspector, the run report).
#include <string>
#include <string_view>

namespace engine {

bool IsValidUtf8(std::string_view text);
// Each byte that does not begin a well-formed sequence becomes U+FFFD.
std::string ToValidUtf8(std::string_view text);

}  // namespace engine
