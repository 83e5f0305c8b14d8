#include "engine/prefs/pref_assignment.h"

#include <algorithm>
#include <cctype>

#include "engine/core/format.h"

namespace engine {

namespace {

bool LooksWhole(std::string_view v) {
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) v.remove_prefix(1);
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal or exponent number in form: [+-] digits [. digits] [e [+-] digits], or .digits.
bool LooksNumber(std::string_view v) {
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    return i > from;
  };
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  bool any = digits();
  if (i < v.size() && v[i] == '.') {
    ++i;
    any = digits() || any;
  }
  if (!any) return false;
  if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == v.size();
}

bool HasOuterBlanks(std::string_view v) {
  return !v.empty() && (std::isspace(static_cast<unsigned char>(v.front())) || std::isspace(static_cast<unsigned char>(v.back())));
}

}  // namespace

std::optional<PrefAssignment> ParsePrefAssignment(std::string_view text, std::string& error) {
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos) {
    error = "a preference is written KEY=VALUE";
    return std::nullopt;
  }
  return ParsePrefAssignment(text.substr(0, eq), text.substr(eq + 1), error);
}

std::optional<PrefAssignment> ParsePrefAssignment(std::string_view keySpec, std::string_view value, std::string& error) {
  const std::string shown = std::string(keySpec) + "=" + std::string(value);
  enum class Kind { ByForm, Int, Float, String } kind = Kind::ByForm;
  for (const auto& [suffix, k] : {std::pair{std::string_view(":int"), Kind::Int}, std::pair{std::string_view(":float"), Kind::Float},
                                  std::pair{std::string_view(":string"), Kind::String}}) {
    if (keySpec.size() > suffix.size() && keySpec.ends_with(suffix)) {
      keySpec.remove_suffix(suffix.size());
      kind = k;
      break;
    }
  }
  // No key of the game's holds a ':', so one left in the key is a kind mistyped ("KEY:bool="):
  // stored as it stands it would make a key nothing reads.
  if (const size_t colon = keySpec.rfind(':'); colon != std::string_view::npos) {
    error = kind == Kind::ByForm ? shown + ": unknown kind \"" + std::string(keySpec.substr(colon + 1)) + "\"" : shown + ": a key holds no ':'";
    error += " (KEY:int=, KEY:float= or KEY:string= say the kind)";
    return std::nullopt;
  }
  if (keySpec.empty()) {
    error = "a preference needs a key before '='";
    return std::nullopt;
  }
  PrefAssignment a{std::string(keySpec), std::string(value)};
  if (kind == Kind::String) return a;
  if (kind == Kind::Int || (kind == Kind::ByForm && LooksWhole(value))) {
    const auto i = HasOuterBlanks(value) ? std::nullopt : ParseInt(value);
    if (!i) {
      error = shown + ": not a 32-bit integer";
      return std::nullopt;
    }
    a.value = *i;
    return a;
  }
  const auto f = HasOuterBlanks(value) ? std::nullopt : ParseFloat(value);
  if (f) {
    a.value = *f;
  } else if (kind == Kind::Float) {
    error = shown + ": not a finite number";
    return std::nullopt;
  } else if (LooksNumber(value)) {
    // A number no float holds (1e39, 1e-50) is a mistake, not a text: say so rather than store it
    // as a string the game would read as absent.
    error = shown + ": a number outside what a 32-bit float holds (KEY:string= stores it as text)";
    return std::nullopt;
  }
  return a;
}

}  // namespace engine
