/*
 * Each function walks the text through SequenceAt, which returns 0 where no well-formed sequence
 * begins. The checking and counting functions give up at the first 0, while ToValidUtf8 patches
 * that byte and carries on.
 */
#include "engine/prefs/utf8.h"

#include <cstdint>

namespace engine {

namespace {
// Length of the well-formed sequence at text[i], or 0 (overlong forms, surrogates and code points
// above U+10FFFF are not well formed).
size_t SequenceAt(std::string_view text, size_t i) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(text[i + k]); };
  const size_t left = text.size() - i;
  const uint8_t c = b(0);
  if (c < 0x80) return 1;
  // The length test comes first, so a sequence cut off by the end of the text gives 0 without
  // reading past it.
  auto cont = [&](size_t k) { return k < left && (b(k) & 0xC0) == 0x80; };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;   // overlong
    if (c == 0xF4 && b(1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}
}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::optional<size_t> Utf8Characters(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    const size_t n = SequenceAt(text, i);
    if (n == 0) return std::nullopt;
    i += n;
  }
  return count;
}

// A count of 0 gives 0 for any text, and bytes after the last counted character are not checked.
// For "é!" a count of 1 gives 2, and a count of 3 gives nullopt.
std::optional<size_t> Utf8BytesOf(std::string_view text, size_t count) {
  size_t i = 0;
  for (; count > 0; --count) {
    if (i >= text.size()) return std::nullopt;
    const size_t n = SequenceAt(text, i);
    if (n == 0) return std::nullopt;
    i += n;
  }
  return i;
}

std::string ToValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Skipping one byte keeps a good character after a broken lead: E2 41 becomes U+FFFD and
      // then "A".
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace engine
