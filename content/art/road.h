#pragma once
// Highway road pieces for the endless road: a four-lane divided highway (two lanes each way) on
// a slab, lane paint, shoulders, a concrete median barrier, guard rails, verges and lamps.
//
// A piece's origin is on the road surface at the centre line where the piece starts; it runs
// from z = 0 to z = length and everything in it stays inside that span, so pieces laid end to end
// `length` apart meet exactly, paint patterns included (dashes repeat every 10 m and every piece
// is a whole number of repeats). Its first renderer is the "Asphalt" slab, which alone spans the
// whole length and is the part to measure a piece by.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"

namespace content::art {

namespace highway {
inline constexpr float kLaneWidth = 3.75f;
// From the centre line to the inner edge of the fast lane: median barrier and inner strip.
inline constexpr float kMedianHalf = 1.0f;
inline constexpr float kShoulder = 2.5f;
// Centre line to the outer edge of the paved shoulder.
inline constexpr float kPavedHalf = kMedianHalf + 2 * kLaneWidth + kShoulder;  // 11 m
// The guard rails stand inside this; beyond it the verge.
inline constexpr float kRoadHalfWidth = 13.5f;
inline constexpr float kGuardRailX = 12.0f;
// Lane centres from left to right across the whole road: the two lanes coming towards +z's
// driver's left side (x < 0), then the two on the right (x > 0), fast lane nearest the middle.
inline constexpr float kLaneCentres[4] = {-(kMedianHalf + 1.5f * kLaneWidth), -(kMedianHalf + 0.5f * kLaneWidth),
                                          kMedianHalf + 0.5f * kLaneWidth, kMedianHalf + 1.5f * kLaneWidth};
inline constexpr float kEdgeLineWidth = 0.2f;
inline constexpr float kLaneLineWidth = 0.15f;
inline constexpr float kDashLength = 3.0f;
inline constexpr float kDashPeriod = 10.0f;
inline constexpr float kLampSpacing = 30.0f;
// The lengths pieces come in (both whole numbers of dash and lamp repeats).
inline constexpr float kPieceLengths[] = {60.0f, 30.0f};
}  // namespace highway

// "Art/Road_Highway_60", "Art/Road_Highway_30"; `trees` adds a row of trees along the verges
// ("Art/Road_Highway_60_Trees").
std::string RoadTemplateName(float length, bool trees = false);
void BuildRoadPiece(engine::GameObject& root, float length, bool trees = false);
engine::Template RoadPiece(float length, bool trees = false);

// Loose roadside pieces: a 4 m concrete barrier, a 4 m guard rail section, a street lamp.
engine::Template ConcreteBarrierModel();  // "Art/Barrier_Concrete"
engine::Template GuardRailModel();        // "Art/Barrier_GuardRail"
engine::Template StreetLampModel();       // "Art/StreetLamp", lamp head "LampHead"

}  // namespace content::art
