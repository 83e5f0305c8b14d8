#pragma once
// The race vehicles' arithmetic, written once: speed units and the displayed speed, the speed-band
// gearbox, the steering range's speed blend and the anti-roll bars' suspension travel. Speeds are
// in the vehicle's speed unit (miles or kilometres per hour) unless a name says m/s; angles in
// degrees.
//
//   displayed speed   round(|v| × factor), halves to the even neighbour (2.5 → 2, 3.5 → 4);
//                     factor 2.237 (MPH) or 3.6 (KPH) per m/s
//   gear bands        gearSpeeds[i] = topSpeed × i / gears (entry 0 is 0), the last entry
//                     topSpeed + 60; in gear g the car changes up at gearSpeeds[g] (only while the
//                     wheel it watches rolls forward) and down below gearSpeeds[g − 1]; g stays in
//                     1 .. gears − 1
//   steering range    maxSteerAngle blended linearly towards maxSteerAngle / 2 by
//                     speed / (topSpeed × divisor), the blend clamped to 0 .. 1 (divisor 2 for the
//                     car, 3 for the motorbike)
//   suspension travel (−(contact height in the wheel's frame) − radius) / suspensionDistance:
//                     0 fully compressed .. 1 fully extended; an airborne wheel counts as 1
#include <vector>

namespace CVLN {

enum class SpeedUnit { MPH = 0, KPH = 1 };

// Speed units per metre per second.
float SpeedFactor(SpeedUnit unit);
// A speed in the unit, rounded to a whole number with halves to even.
float DisplayedSpeed(float speedInUnit);

// Fewer than two gears leave no band to drive in (the gear must stay within 1 .. gears − 1), so
// the gearbox counts at least two.
int GearCount(int numberOfGears);
std::vector<float> GearSpeeds(float topSpeed, int numberOfGears);
// One frame's gear change: at most one step up, then at most one step down.
int ShiftGear(int gear, float speed, const std::vector<float>& gearSpeeds, bool wheelRollsForward);
// Where the speed sits in the present gear's band, for the engine note: speed / gearSpeeds[gear];
// 0 when that band has no top (a top speed of 0).
float GearBandRatio(int gear, float speed, const std::vector<float>& gearSpeeds);

// The steering range at a speed. A top speed of 0 keeps the full range.
float SteerRange(float maxSteerAngle, float speed, float topSpeed, float divisor);

// Travel of a grounded wheel from the contact's height in the wheel collider's own frame (its
// centre offset removed). A wheel without suspension travel counts as fully extended.
float SuspensionTravel(float contactLocalY, float radius, float suspensionDistance);

}  // namespace CVLN
