#pragma once
// Base64 with the standard alphabet and "=" padding.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace player_data {

std::string Base64Encode(std::span<const uint8_t> bytes);
// Only the canonical form is read: a length that is a multiple of 4, no blanks, padding only at
// the end, and the unused bits of the last group zero. Anything else gives nullopt.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace player_data
