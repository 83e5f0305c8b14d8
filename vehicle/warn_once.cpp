#include "vehicle/warn_once.h"

#include <memory>
#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vehicle_log {

namespace {
struct Said {
  std::set<std::string, std::less<>> lines;
};
}  // namespace

void WarnOnce(std::string_view message) {
  engine::Services& s = engine::Engine::Get().services;
  Said* said = s.Get<Said>();
  if (!said) said = &s.Set(std::make_shared<Said>());
  if (said->lines.contains(message)) return;
  said->lines.emplace(message);
  engine::Debug::LogWarning(message);
}

}  // namespace vehicle_log
