#include "career/reward_calendar.h"

#include <algorithm>

int64_t LocalDay(int64_t utc, int32_t utcOffsetSeconds) {
  const int64_t local = utc + utcOffsetSeconds;
  // Floor division: the second before 1970's first local midnight belongs to day -1.
  return local >= 0 ? local / kSecondsPerDay : -((-local + kSecondsPerDay - 1) / kSecondsPerDay);
}

RewardDue DueAt(const RewardRecord& record, int64_t nowUtc, int32_t utcOffsetSeconds, int dayCount) {
  dayCount = std::max(dayCount, 1);
  RewardDue due;
  if (!record.claimed) {
    due.available = true;
    return due;
  }
  // A damaged record (a day outside the calendar) starts the streak again rather than failing.
  const int next = record.lastDay >= 1 && record.lastDay < dayCount ? record.lastDay + 1 : 1;
  const int64_t today = LocalDay(nowUtc, utcOffsetSeconds);
  const int64_t claimedOn = LocalDay(record.lastClaimUtc, utcOffsetSeconds);
  if (nowUtc < record.lastClaimUtc || today <= claimedOn) {
    due.day = next;
    due.secondsToNext = std::max<int64_t>(1, (claimedOn + 1) * kSecondsPerDay - utcOffsetSeconds - nowUtc);
    return due;
  }
  due.available = true;
  due.day = today == claimedOn + 1 ? next : 1;
  return due;
}
