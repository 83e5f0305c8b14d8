/*
 * Turns typed arrays into storable text and back. Packing puts the type tag in the first byte,
 * adds the data and encodes the bytes as Base64; strings keep only their lengths in the encoded
 * part and follow it as plain text. Unpacking runs the other way: it decodes, compares length and
 * tag with what the caller expects, and only then reads values. A failed check returns no values
 * and a log line naming the key, so a caller never sees a partly read array.
 */
#include "player_data/prefs_codec.h"

#include "engine/prefs/utf8.h"
#include "player_data/base64.h"

namespace player_data {

namespace {

constexpr size_t kTagBytes = 1;
constexpr size_t kCountBytes = 4;
constexpr size_t kMaxStringCharacters = 255;  // one header byte per string holds its length

// Lowest byte first, whatever the host's byte order: 0x01020304 is appended as 04 03 02 01.
void PutWord(std::vector<uint8_t>& out, uint32_t w) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(w >> shift));
}

// There is no bounds check here, so callers must have made sure that at + 3 lies inside the bytes.
// Each byte is widened before its shift to keep the arithmetic unsigned.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The line must not be empty, because Unpacked::ok() recognises a refusal only by its text.
template <class T>
Unpacked<T> Refuse(std::string line) {
  return {{}, std::move(line)};
}

}  // namespace

std::string_view ArrayTypeName(ArrayType type) {
  switch (type) {
    case ArrayType::Float: return "Float";
    case ArrayType::Int32: return "Int32";
    case ArrayType::Bool: return "Bool";
    case ArrayType::String: return "String";
    case ArrayType::Vector2: return "Vector2";
    case ArrayType::Vector3: return "Vector3";
    case ArrayType::Quaternion: return "Quaternion";
    case ArrayType::Color: return "Color";
  }
  return "?";
}

// The 0 for Bool and String also makes UnpackNumbers refuse those types.
int NumbersPerElement(ArrayType type) {
  switch (type) {
    case ArrayType::Float:
    case ArrayType::Int32: return 1;
    case ArrayType::Vector2: return 2;
    case ArrayType::Vector3: return 3;
    case ArrayType::Quaternion:
    case ArrayType::Color: return 4;
    case ArrayType::Bool:
    case ArrayType::String: return 0;
  }
  return 0;
}

// One comparison is enough because the tags run without gaps from 0 to Color; a type added after
// Color needs this bound moved.
std::optional<ArrayType> ArrayTypeFromTag(uint8_t tag) {
  if (tag > static_cast<uint8_t>(ArrayType::Color)) return std::nullopt;
  return static_cast<ArrayType>(tag);
}

std::string CorruptLine(std::string_view key) { return "Corrupt preference file for " + std::string(key); }

std::string WrongTypeLine(std::string_view key, ArrayType expected) {
  return std::string(key) + " is not a " + std::string(ArrayTypeName(expected)) + " array";
}

// The words must form whole elements, since UnpackNumbers refuses other lengths. One Vector2 takes
// 1 + 2 * 4 = 9 bytes, which is 12 Base64 digits.
std::string PackNumbers(ArrayType type, std::span<const uint32_t> words) {
  std::vector<uint8_t> bytes;
  bytes.reserve(kTagBytes + 4 * words.size());
  bytes.push_back(static_cast<uint8_t>(type));
  for (const uint32_t w : words) PutWord(bytes, w);
  return Base64Encode(bytes);
}

// Length is checked before the tag, so a type mismatch can be reported as corrupt: one stored
// Vector3 has 12 bytes after its tag, and read as Vector2 it fails 12 % 8 before the tags are
// compared.
Unpacked<uint32_t> UnpackNumbers(std::string_view key, std::string_view text, ArrayType expected) {
  const size_t elementBytes = 4 * static_cast<size_t>(NumbersPerElement(expected));
  // The order of the tests below matters: the empty check keeps size - 1 from wrapping round, and
  // the zero check keeps the remainder from dividing by zero.
  const auto bytes = Base64Decode(text);
  // An empty text decodes to no tag at all.
  if (!bytes || bytes->empty() || elementBytes == 0 || (bytes->size() - kTagBytes) % elementBytes != 0)
    return Refuse<uint32_t>(CorruptLine(key));
  if ((*bytes)[0] != static_cast<uint8_t>(expected)) return Refuse<uint32_t>(WrongTypeLine(key, expected));
  Unpacked<uint32_t> r;
  r.values.reserve((bytes->size() - kTagBytes) / 4);
  for (size_t at = kTagBytes; at < bytes->size(); at += 4) r.values.push_back(WordAt(*bytes, at));
  return r;
}

std::string PackBools(const std::vector<bool>& values) {
  const size_t n = values.size();
  // Adding 7 rounds the bits up to whole bytes: 10 flags take 1 + 4 + 2 = 7 bytes, none take 5.
  // The zero fill lets the loop below set only the true ones.
  std::vector<uint8_t> bytes(kTagBytes + kCountBytes + (n + 7) / 8, 0);
  bytes[0] = static_cast<uint8_t>(ArrayType::Bool);
  const auto count = static_cast<uint32_t>(n);
  for (size_t k = 0; k < kCountBytes; ++k) bytes[kTagBytes + k] = static_cast<uint8_t>(count >> (8 * k));
  // Flag i lands in data byte i / 8 at bit i % 8, so flag 9 is bit 1 of the second data byte.
  for (size_t i = 0; i < n; ++i)
    if (values[i]) bytes[kTagBytes + kCountBytes + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  return Base64Encode(bytes);
}

Unpacked<bool> UnpackBools(std::string_view key, std::string_view text) {
  const auto bytes = Base64Decode(text);
  if (!bytes || bytes->size() < kTagBytes + kCountBytes) return Refuse<bool>(CorruptLine(key));
  if ((*bytes)[0] != static_cast<uint8_t>(ArrayType::Bool)) return Refuse<bool>(std::string(key) + " is not a boolean array");
  // Read as signed so that a stored 0xFFFFFFFF becomes -1 and is refused, not taken as a huge
  // count. The size test above guarantees the four bytes read here.
  const auto count = static_cast<int32_t>(WordAt(*bytes, kTagBytes));
  // The count must be what the bytes that follow hold: not negative, not more bits than there are,
  // and no whole byte beyond the last bit.
  if (count < 0 || bytes->size() != kTagBytes + kCountBytes + (static_cast<size_t>(count) + 7) / 8)
    return Refuse<bool>(CorruptLine(key));
  Unpacked<bool> r;
  r.values.reserve(static_cast<size_t>(count));
  for (size_t i = 0; i < static_cast<size_t>(count); ++i)
    r.values.push_back(((*bytes)[kTagBytes + kCountBytes + i / 8] >> (i % 8) & 1) != 0);
  return r;
}

// Every entry is checked before any text is built. The first bad one ends the call with its line
// in error, which is left untouched on success.
std::optional<std::string> PackStrings(std::string_view key, std::span<const std::optional<std::string_view>> strings,
                                       std::string& error) {
  std::vector<uint8_t> header;
  header.reserve(kTagBytes + strings.size());
  header.push_back(static_cast<uint8_t>(ArrayType::String));
  size_t total = 0;
  for (const auto& s : strings) {
    if (!s) {
      error = "Can't save null entries in the string array when setting " + std::string(key);
      return std::nullopt;
    }
    // Characters can be counted only in text; a string that is not UTF-8 could not be cut out again.
    const std::optional<size_t> characters = engine::Utf8Characters(*s);
    if (!characters) {
      error = "Strings must be UTF-8 text when setting " + std::string(key);
      return std::nullopt;
    }
    if (*characters > kMaxStringCharacters) {
      error = "Strings cannot be longer than 255 characters when setting " + std::string(key);
      return std::nullopt;
    }
    // The limit above makes the count fit one byte. The header counts characters while total
    // counts bytes: "é" adds 1 to the first and 2 to the second.
    header.push_back(static_cast<uint8_t>(*characters));
    total += s->size();
  }
  std::string out = Base64Encode(header);
  out.reserve(out.size() + 1 + total);
  // For "ab" and "é" the header bytes 3, 2, 1 encode to "AwIB", and the result is "AwIB|abé". An
  // empty array still gets its header and bar.
  out += '|';
  for (const auto& s : strings) out += *s;
  return out;
}

Unpacked<std::string> UnpackStrings(std::string_view key, std::string_view text) {
  // Base64 never holds "|", so the first one ends the header; a header of one byte is 4 digits.
  const size_t bar = text.find('|');
  if (bar == std::string_view::npos || bar < 4) return Refuse<std::string>(CorruptLine(key));
  const auto header = Base64Decode(text.substr(0, bar));
  if (!header || header->empty()) return Refuse<std::string>(CorruptLine(key));
  if ((*header)[0] != static_cast<uint8_t>(ArrayType::String)) return Refuse<std::string>(std::string(key) + " is not a string array");
  Unpacked<std::string> r;
  r.values.reserve(header->size() - kTagBytes);
  // Strings may contain "|" themselves, because lengths and not separators cut them apart from
  // here on.
  size_t at = bar + 1;
  for (size_t i = kTagBytes; i < header->size(); ++i) {
    // The header's length is in characters, so it is converted to bytes at the current position
    // before cutting.
    const std::optional<size_t> bytes = engine::Utf8BytesOf(text.substr(at), (*header)[i]);
    if (!bytes) return Refuse<std::string>(CorruptLine(key));
    r.values.emplace_back(text.substr(at, *bytes));
    at += *bytes;
  }
  // Text beyond the last string means the header and the strings disagree.
  if (at != text.size()) return Refuse<std::string>(CorruptLine(key));
  return r;
}

// Reads the tag only; neither its range nor the data after it is checked, which is left to
// ArrayTypeFromTag and the unpackers.
std::optional<uint8_t> PackedTag(std::string_view text) {
  const size_t bar = text.find('|');
  const auto bytes = Base64Decode(bar == std::string_view::npos ? text : text.substr(0, bar));
  if (!bytes || bytes->empty()) return std::nullopt;
  return (*bytes)[0];
}

}  // namespace player_data
