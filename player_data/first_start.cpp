/*
 * Holds the table of first-start values and writes each one only where its key is absent.
 * InitialiseFirstStart walks the table and passes each key to the lookup overload, which picks the
 * integer or the string writer by the entry's kind. Those two writers make the presence test, so
 * repeated calls leave existing keys as they are.
 */
#include "player_data/first_start.h"

#include <array>

#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"

namespace PrefKeys {

namespace {
using engine::PrefKind;
constexpr std::string_view kMenu = "TROVA_ZR_MainMenuHandler";
constexpr std::string_view kLivery = "TROVA_ColorApplier";
// An Int entry is written from its number and a String entry from its text; the other field is
// only a filler, like the 0 beside "Touch".
constexpr std::array kDefaults = {
    FirstStartDefault{Currency, PrefKind::Int, 1000, {}, kMenu},
    FirstStartDefault{sinmul, PrefKind::Int, 0, {}, kMenu},
    FirstStartDefault{mullevel, PrefKind::Int, 0, {}, kMenu},
    FirstStartDefault{Privacy, PrefKind::Int, 0, {}, kMenu},
    FirstStartDefault{MusicOnOff, PrefKind::Int, 1, {}, "TROVA_SoundController"},
    FirstStartDefault{ControllerType, PrefKind::Int, 0, {}, "TROVA_ZR_Controller_Type"},
    FirstStartDefault{MobileControlType, PrefKind::String, 0, "Touch", "TROVA_MobileControlManager"},
    FirstStartDefault{LiveryBus[0], PrefKind::Int, 0, {}, kLivery},
    FirstStartDefault{LiveryBus[1], PrefKind::Int, 0, {}, kLivery},
    FirstStartDefault{LiveryBus[2], PrefKind::Int, 0, {}, kLivery},
    FirstStartDefault{LiveryBus[3], PrefKind::Int, 0, {}, kLivery},
    FirstStartDefault{LiveryBus[4], PrefKind::Int, 0, {}, kLivery},
    FirstStartDefault{LiveryBus[5], PrefKind::Int, 0, {}, kLivery},
    FirstStartDefault{LiveryBus[6], PrefKind::Int, 0, {}, kLivery},
    FirstStartDefault{LiveryBomb, PrefKind::Int, 0, {}, kLivery},
};
}  // namespace

std::span<const FirstStartDefault> FirstStartDefaults() { return kDefaults; }

int InitialiseFirstStart() {
  int written = 0;
  // Counts successful writes only: keys already present and writes the store refuses add nothing.
  for (const FirstStartDefault& d : kDefaults) written += InitialiseOnce(d.key) ? 1 : 0;
  return written;
}

// The first entry with a matching key decides.
bool InitialiseOnce(std::string_view key) {
  for (const FirstStartDefault& d : kDefaults) {
    if (d.key != key) continue;
    return d.kind == PrefKind::String ? InitialiseOnce(key, d.text) : InitialiseOnce(key, d.intValue);
  }
  return false;
}

// The presence test comes first and short-circuits, so a stored value never reaches SetInt.
bool InitialiseOnce(std::string_view key, int32_t value) {
  return !engine::PlayerPrefs::HasKey(key) && engine::PlayerPrefs::SetInt(key, value);
}

bool InitialiseOnce(std::string_view key, std::string_view value) {
  return !engine::PlayerPrefs::HasKey(key) && engine::PlayerPrefs::SetString(key, value);
}

}  // namespace PrefKeys
