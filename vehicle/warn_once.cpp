/*
 * Remembers each logged text in a set held by the engine's services, so WarnOnce logs only texts
 * the set does not yet contain.
 */
#include "vehicle/warn_once.h"

#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vehicle_log {

namespace {
// The transparent comparator lets a string_view be looked up without building a string.
struct Said {
  std::set<std::string, std::less<>> lines;
};
}  // namespace

void WarnOnce(std::string_view message) {
  Said& said = engine::Engine::Get().services.GetOrAdd<Said>();
  if (said.lines.contains(message)) return;
  said.lines.emplace(message);
  engine::Debug::LogWarning(message);
}

}  // namespace vehicle_log
