#pragma once
// JSON text from outside the program (asset files, script lines, network replies): parsed
// without throwing. Every fault the JSON library can raise while reading — bad syntax, a number
// too large for a double ("1e400"), text that is not UTF-8 — comes back as one message that says
// where: "line 3, column 14: ...".
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error);

// Line and column (both from 1) of the byte at `offset` (0-based) of `text`.
void TextPosition(std::string_view text, size_t offset, size_t& line, size_t& column);

}  // namespace engine
