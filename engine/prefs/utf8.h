#pragma once
// UTF-8 checks for text that leaves the store as JSON (the inspector, the run report), and
// counting characters (code points) where a format counts them.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

bool IsValidUtf8(std::string_view text);
// Each byte that does not begin a well-formed sequence becomes U+FFFD.
std::string ToValidUtf8(std::string_view text);
// The characters of well-formed text; nullopt when it is not.
std::optional<size_t> Utf8Characters(std::string_view text);
// How many bytes the first `count` characters of `text` take; nullopt when the text holds fewer,
// or is not well formed within them.
std::optional<size_t> Utf8BytesOf(std::string_view text, size_t count);

}  // namespace engine
