#pragma once
// Calendar time, for what happens once a day (daily rewards) rather than within a run: UTC seconds
// since 1970-01-01 as a 64-bit count, and the local zone's offset from UTC at a given moment, so a
// "day" can be the player's own calendar day. Frame and game time never come from here
// (engine/core/time.h).
//
// The engine's clock is the system's unless another is installed: tests install a FixedWallClock
// and move it by hand; nothing else in the engine reads the system's calendar.
#include <cstdint>
#include <memory>

namespace engine {

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual int64_t UtcSeconds() const = 0;
  // Seconds to add to a UTC time for the local time of the zone in force at `utcSeconds` (east of
  // Greenwich positive; summer time included).
  virtual int32_t UtcOffsetSeconds(int64_t utcSeconds) const = 0;

  // The running engine's clock: the system's until another is installed with Install.
  static WallClock& Current();
  static void Install(std::shared_ptr<WallClock> clock);
};

class SystemWallClock final : public WallClock {
 public:
  int64_t UtcSeconds() const override;
  int32_t UtcOffsetSeconds(int64_t utcSeconds) const override;
};

// A clock that stands where it is set: tests and tools.
class FixedWallClock final : public WallClock {
 public:
  explicit FixedWallClock(int64_t utc = 0, int32_t offset = 0) : utcSeconds(utc), utcOffsetSeconds(offset) {}
  int64_t utcSeconds;
  int32_t utcOffsetSeconds;

  int64_t UtcSeconds() const override { return utcSeconds; }
  int32_t UtcOffsetSeconds(int64_t) const override { return utcOffsetSeconds; }
};

}  // namespace engine
