#pragma once
// The packed forms of typed arrays, as stored under one string key. No store here: these turn
// values into text and back, and the classes in player_prefs_x.h put the text in the store.
//
//   numeric arrays  Base64(tag, then each element's numbers as 4-byte little-endian words)
//   bool arrays     Base64(tag 2, count as a 4-byte little-endian integer, bits LSB first)
//   string arrays   Base64(tag 3, one length byte per string) + "|" + the strings joined
//
// Lengths of strings are in characters (Unicode code points of their UTF-8 text: "é" is one), so
// only UTF-8 text packs or unpacks. Every unpacker checks the text completely before it reads a
// byte, and a refusal carries the line to log.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace player_data {

enum class ArrayType : uint8_t { Float = 0, Int32 = 1, Bool = 2, String = 3, Vector2 = 4, Vector3 = 5, Quaternion = 6, Color = 7 };

// "Float", "Int32", ... as the log lines name them.
std::string_view ArrayTypeName(ArrayType type);
// Numbers per element: 1 for Float and Int32, 2, 3, 4, 4 for the vectors, rotations and colours;
// 0 for Bool and String, which are not numeric.
int NumbersPerElement(ArrayType type);
std::optional<ArrayType> ArrayTypeFromTag(uint8_t tag);

template <class T>
struct Unpacked {
  std::vector<T> values;
  std::string error;  // the log line of a refusal; empty when `values` holds what was stored
  bool ok() const { return error.empty(); }
};

// A numeric array of `type`, each element's numbers in order as their raw 32-bit patterns (the
// bits of an int32 or of an IEEE-754 single float).
std::string PackNumbers(ArrayType type, std::span<const uint32_t> words);
Unpacked<uint32_t> UnpackNumbers(std::string_view key, std::string_view text, ArrayType expected);

std::string PackBools(const std::vector<bool>& values);
Unpacked<bool> UnpackBools(std::string_view key, std::string_view text);

// A missing entry (nullopt), one of 256 characters or more, or one that is not UTF-8 refuses the
// whole array: nullopt with `error` set to the line to log.
std::optional<std::string> PackStrings(std::string_view key, std::span<const std::optional<std::string_view>> strings,
                                       std::string& error);
Unpacked<std::string> UnpackStrings(std::string_view key, std::string_view text);

// The tag byte of a packed array (a string array's from its header); nullopt when the text is
// not Base64, or decodes to nothing.
std::optional<uint8_t> PackedTag(std::string_view text);

// The refusal lines.
std::string CorruptLine(std::string_view key);
std::string WrongTypeLine(std::string_view key, ArrayType expected);

}  // namespace player_data
