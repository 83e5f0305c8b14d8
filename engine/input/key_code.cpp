/*
 * Converts between key codes and their names in both directions. Letters, digits, function keys
 * and joystick buttons are worked out from their numeric ranges, and the remaining keys come from
 * one shared table. The number literals here repeat the values of the KeyCode enum, so the two
 * have to change together.
 */
#include "engine/input/key_code.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {
struct Named {
  std::string_view name;
  KeyCode key;
};
// Order matters where a key has two names: KeyName returns the first match, so "Return" must stand
// before "Enter" and "UpArrow" before "Up". The array size has to be kept equal to the number of
// entries.
constexpr std::array<Named, 37> kNamed = {{
    {"None", KeyCode::None},           {"Backspace", KeyCode::Backspace},   {"Tab", KeyCode::Tab},
    {"Return", KeyCode::Return},       {"Enter", KeyCode::Return},          {"Pause", KeyCode::Pause},
    {"Escape", KeyCode::Escape},       {"Space", KeyCode::Space},           {"Comma", KeyCode::Comma},
    {"Minus", KeyCode::Minus},         {"Period", KeyCode::Period},         {"Slash", KeyCode::Slash},
    {"Delete", KeyCode::Delete},       {"UpArrow", KeyCode::UpArrow},       {"DownArrow", KeyCode::DownArrow},
    {"RightArrow", KeyCode::RightArrow}, {"LeftArrow", KeyCode::LeftArrow}, {"Insert", KeyCode::Insert},
    {"Home", KeyCode::Home},           {"End", KeyCode::End},               {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown},   {"RightShift", KeyCode::RightShift}, {"LeftShift", KeyCode::LeftShift},
    {"RightControl", KeyCode::RightControl}, {"LeftControl", KeyCode::LeftControl},
    {"RightAlt", KeyCode::RightAlt},   {"LeftAlt", KeyCode::LeftAlt},       {"Mouse0", KeyCode::Mouse0},
    {"Mouse1", KeyCode::Mouse1},       {"Mouse2", KeyCode::Mouse2},         {"Up", KeyCode::UpArrow},
    {"Down", KeyCode::DownArrow},      {"Left", KeyCode::LeftArrow},        {"Right", KeyCode::RightArrow},
    {"Shift", KeyCode::LeftShift},     {"Control", KeyCode::LeftControl},
}};

// substr clamps to the length of `s`, so a shorter string simply compares unequal.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Takes one or two digits, which rules out overflow. Leading zeros pass, so "F01" means F1.
std::optional<int> Number(std::string_view s) {
  if (s.empty() || s.size() > 2) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}
}  // namespace

std::optional<KeyCode> KeyFromName(std::string_view name) {
  // A single character ignores case, whereas longer names must match exactly. "F" is settled here
  // as the letter and never reaches the function key test below.
  if (name.size() == 1) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
    // Digits and lower-case letters have their ASCII codes as key codes: "5" becomes 53, which is
    // Alpha5.
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
  }
  for (const Named& n : kNamed)
    if (n.name == name) return n.key;
  if (StartsWith(name, "Alpha"))
    if (auto n = Number(name.substr(5)); n && *n <= 9) return static_cast<KeyCode>(48 + *n);
  // "JoystickButton3" gives 333; numbers above 19 are refused.
  if (StartsWith(name, "JoystickButton"))
    if (auto n = Number(name.substr(14)); n && *n <= 19) return static_cast<KeyCode>(330 + *n);
  // The offset is 281 because counting starts at F1: "F1" gives 282 and "F12" gives 293.
  if (StartsWith(name, "F"))
    if (auto n = Number(name.substr(1)); n && *n >= 1 && *n <= 12) return static_cast<KeyCode>(281 + *n);
  return std::nullopt;
}

// Returns a view into static storage, so it stays valid after the call. Codes without a name give
// "Unknown", which KeyFromName does not accept back.
std::string_view KeyName(KeyCode key) {
  const int k = static_cast<int>(key);
  // These arrays are static because the returned views point into their strings; local ones would
  // leave the views dangling.
  static const std::array<std::string, 26> letters = [] {
    std::array<std::string, 26> a;
    for (int i = 0; i < 26; ++i) a[static_cast<size_t>(i)] = std::string(1, static_cast<char>('A' + i));
    return a;
  }();
  static const std::array<std::string, 10> digits = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                                     "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
  static const std::array<std::string, 12> fkeys = {"F1", "F2", "F3", "F4", "F5", "F6",
                                                    "F7", "F8", "F9", "F10", "F11", "F12"};
  static const std::array<std::string, 20> joy = [] {
    std::array<std::string, 20> a;
    for (int i = 0; i < 20; ++i) a[static_cast<size_t>(i)] = "JoystickButton" + std::to_string(i);
    return a;
  }();
  // Each range is checked before indexing, and subtracting its first code gives the index: 99 - 97
  // = 2, which is "C".
  if (k >= 97 && k <= 122) return letters[static_cast<size_t>(k - 97)];
  if (k >= 48 && k <= 57) return digits[static_cast<size_t>(k - 48)];
  if (k >= 282 && k <= 293) return fkeys[static_cast<size_t>(k - 282)];
  if (k >= 330 && k <= 349) return joy[static_cast<size_t>(k - 330)];
  for (const Named& n : kNamed)
    if (n.key == key) return n.name;
  return "Unknown";
}

}  // namespace engine
