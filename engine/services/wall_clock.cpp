/*
 * Hands out the engine's calendar clock from its services, and reads UTC time and the local zone's
 * offset from the system.
 */
#include "engine/services/wall_clock.h"

#include <chrono>
#include <ctime>

#include "engine/core/engine.h"

namespace engine {

WallClock& WallClock::Current() {
  Services& s = Engine::Get().services;
  if (WallClock* c = s.Get<WallClock>()) return *c;
  // Stored under the WallClock type, the same slot Install fills, so later calls find it.
  return s.Set<WallClock>(std::make_shared<SystemWallClock>());
}

void WallClock::Install(std::shared_ptr<WallClock> clock) {
  // A null pointer leaves the present clock in place.
  if (clock) Engine::Get().services.Set<WallClock>(std::move(clock));
}

int64_t SystemWallClock::UtcSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int32_t SystemWallClock::UtcOffsetSeconds(int64_t utcSeconds) const {
  const auto t = static_cast<std::time_t>(utcSeconds);
  std::tm local{};
  // Null means the time cannot be expressed as a calendar date; UTC is assumed then.
  if (!localtime_r(&t, &local)) return 0;
  // tm_gmtoff is the zone's offset, summer time included; no zone lies beyond +-26 hours.
  const long off = local.tm_gmtoff;
  return off > -26 * 3600 && off < 26 * 3600 ? static_cast<int32_t>(off) : 0;
}

}  // namespace engine
