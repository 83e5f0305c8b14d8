#pragma once
// The daily-reward calendar's rules, as plain functions of its record and the time.
//
// Days are the player's calendar days: local midnight to local midnight, by the zone the clock
// reports now. A prize is due when today is a later day than the day of the last claim and the
// clock has not gone back before that claim. The streak runs 1, 2, ... to the last day of the
// calendar and then starts again at 1; a day missed (today more than one day after the last
// claim) starts it again at 1 too. So a clock set back never pays, and setting it forward again
// pays at most the one day it reaches. Times are UTC seconds (64-bit).
#include <cstdint>

inline constexpr int64_t kSecondsPerDay = 86400;

struct RewardRecord {
  bool claimed = false;      // false before the first claim
  int64_t lastClaimUtc = 0;  // UTC seconds of the last claim
  int lastDay = 0;           // the calendar day (1-based) claimed last
};

struct RewardDue {
  bool available = false;
  int day = 1;                // the day claimable now, or the one the next claim will pay
  int64_t secondsToNext = 0;  // until the next prize is due; 0 while one is available
};

// The number of the local calendar day holding `utc` (days since 1970-01-01, local time).
int64_t LocalDay(int64_t utc, int32_t utcOffsetSeconds);

// `dayCount` is the calendar's length (at least 1).
RewardDue DueAt(const RewardRecord& record, int64_t nowUtc, int32_t utcOffsetSeconds, int dayCount);
