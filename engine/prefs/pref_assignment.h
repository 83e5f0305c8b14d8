#pragma once
// "KEY=VALUE" as the command line writes a preference (--pref, `prefs set`). The value's form
// picks its kind: a whole number is an int (it must fit 32 bits), else a decimal or exponent form
// is a float (one a 32-bit float holds: 1e39 is refused), else the text is a string.
// "KEY:int=", "KEY:float=" and "KEY:string=" say the kind outright; any other ':' in the key part
// is refused (no key holds one: "Currency:bool" is a kind mistyped). Numbers are read without the locale; text with blanks
// around it stays a string.
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/pref_value.h"

namespace engine {

struct PrefAssignment {
  std::string key;
  PrefValue value;
};

std::optional<PrefAssignment> ParsePrefAssignment(std::string_view keyEqualsValue, std::string& error);
// The key part (with an optional ":int", ":float" or ":string") and the value apart.
std::optional<PrefAssignment> ParsePrefAssignment(std::string_view keySpec, std::string_view value, std::string& error);

}  // namespace engine
