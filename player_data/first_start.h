#pragma once
// First-start defaults: the values the owning components write once, when their key is absent,
// as they are created or before their first frame. A stored value, a stored 0 included, is never
// overwritten. Keys whose defaults come from an asset (the image-effect switches) are written by
// their component through InitialiseOnce(key, value).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/prefs/pref_value.h"

namespace PrefKeys {

struct FirstStartDefault {
  std::string_view key;
  engine::PrefKind kind;       // Int or String
  int32_t intValue = 0;
  std::string_view text = {};
  std::string_view writer;     // the class that writes it
};

std::span<const FirstStartDefault> FirstStartDefaults();

// Writes every default of the table whose key is absent: what a first start needs before any
// scene reads a key (the game calls it as it opens the save, so a run started straight into a
// highway scene has its 1000 coins too). Returns how many keys it wrote.
int InitialiseFirstStart();

// Writes the table's default for `key` when the key is absent. True when it wrote; false when the
// key was present or is not in the table.
bool InitialiseOnce(std::string_view key);
bool InitialiseOnce(std::string_view key, int32_t value);
bool InitialiseOnce(std::string_view key, std::string_view value);

}  // namespace PrefKeys
