/*
 * Arithmetic for race vehicles that keeps no state between calls. GearSpeeds builds the table of
 * band limits, and ShiftGear and GearBandRatio index that same table by gear. Divisors that could
 * be zero are tested first, so a vehicle with no top speed or no suspension still gets a number.
 */
#include "racing/race_laws.h"

#include <algorithm>
#include <cmath>

namespace CVLN {

float SpeedFactor(SpeedUnit unit) { return unit == SpeedUnit::MPH ? 2.237f : 3.6f; }

// nearbyint rounds in the current rounding mode, which is to nearest with ties to even.
float DisplayedSpeed(float speedInUnit) { return std::isfinite(speedInUnit) ? std::nearbyint(speedInUnit) : 0.0f; }

int GearCount(int numberOfGears) { return std::max(2, numberOfGears); }

std::vector<float> GearSpeeds(float topSpeed, int numberOfGears) {
  const int n = GearCount(numberOfGears);
  std::vector<float> speeds(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) speeds[static_cast<size_t>(i)] = topSpeed * static_cast<float>(i) / static_cast<float>(n);
  // With a top speed of 120 and 4 gears the loop gives 0, 30, 60, 90, and this turns the last into
  // 180.
  speeds.back() = topSpeed + 60;
  return speeds;
}

int ShiftGear(int gear, float speed, const std::vector<float>& gearSpeeds, bool wheelRollsForward) {
  const int top = static_cast<int>(gearSpeeds.size()) - 1;
  if (top < 1) return 1;
  gear = std::clamp(gear, 1, top);
  if (speed >= gearSpeeds[static_cast<size_t>(gear)] && wheelRollsForward) gear = std::min(gear + 1, top);
  // After an upshift this tests the threshold just reached, so a rising table does not shift
  // straight back down.
  if (speed < gearSpeeds[static_cast<size_t>(gear - 1)]) gear = std::max(gear - 1, 1);
  return gear;
}

float GearBandRatio(int gear, float speed, const std::vector<float>& gearSpeeds) {
  if (gear < 0 || gear >= static_cast<int>(gearSpeeds.size())) return 0;
  const float band = gearSpeeds[static_cast<size_t>(gear)];
  return band > 0 ? speed / band : 0.0f;
}

float SteerRange(float maxSteerAngle, float speed, float topSpeed, float divisor) {
  const float span = topSpeed * divisor;
  const float blend = span > 0 ? std::clamp(speed / span, 0.0f, 1.0f) : 0.0f;
  return maxSteerAngle + (maxSteerAngle * 0.5f - maxSteerAngle) * blend;
}

float SuspensionTravel(float contactLocalY, float radius, float suspensionDistance) {
  // Written as a negation so that NaN takes this branch too.
  if (!(suspensionDistance > 0)) return 1;
  return (-contactLocalY - radius) / suspensionDistance;
}

}  // namespace CVLN
