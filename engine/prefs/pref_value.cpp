/*
 * Gives each kind the word that PrefsFile writes into the kind column.
 */
#include "engine/prefs/pref_value.h"

namespace engine {

std::string_view KindName(PrefKind kind) {
  switch (kind) {
    case PrefKind::Int: return "int";
    case PrefKind::Float: return "float";
    case PrefKind::String: return "string";
  }
  return "?";
}

}  // namespace engine
