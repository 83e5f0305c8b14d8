#pragma once
// Pieces shared by buses and traffic cars: the side outline with wheel arches, glass panels laid
// on a body, lamps, mirrors, wheels, and the named objects game code looks up.
//
// Every vehicle is built the same way, origin on the ground under the middle of the body, +z
// forward, +x to the right:
//
//   <root>
//     Chassis                      the body shell that may lean (dents apply to what is below it)
//       Body                       sub-meshes: 0 paint, 1 trim, 2 livery accent
//       Windows                    dark glass (sub-mesh 1: lit signs, when there are any)
//       Lights
//         HeadLight_L/_R  BrakeLight_L/_R  ReverseLight_L/_R
//         Indicator_FL/_FR/_RL/_RR        each lamp faces the way it shines (+z of the object)
//       Mirror_L/_R, Exhaust       (buses; the exhaust's +z points where the smoke goes)
//     Wheels
//       FL_Wheel FR_Wheel RL_Wheel RR_Wheel [RL2_Wheel RR2_Wheel]   origin on the axle, spin about x
//     COM, HoodCameraPoint, WheelCameraPoint                          empty markers (buses)
#include <string>
#include <vector>

#include "content/art/mesh_builder.h"
#include "content/art/wheels.h"
#include "engine/core/game_object.h"

namespace content::art {

// Object names the vehicle code relies on.
namespace parts {
inline constexpr const char* kChassis = "Chassis";
inline constexpr const char* kBody = "Body";
inline constexpr const char* kWindows = "Windows";
inline constexpr const char* kLights = "Lights";
inline constexpr const char* kWheels = "Wheels";
inline constexpr const char* kCentreOfMass = "COM";
inline constexpr const char* kHoodCamera = "HoodCameraPoint";
inline constexpr const char* kWheelCamera = "WheelCameraPoint";
inline constexpr const char* kExhaust = "Exhaust";
inline constexpr const char* kMirrorLeft = "Mirror_L";
inline constexpr const char* kMirrorRight = "Mirror_R";
inline constexpr const char* kHeadLightLeft = "HeadLight_L";
inline constexpr const char* kHeadLightRight = "HeadLight_R";
inline constexpr const char* kBrakeLightLeft = "BrakeLight_L";
inline constexpr const char* kBrakeLightRight = "BrakeLight_R";
inline constexpr const char* kReverseLightLeft = "ReverseLight_L";
inline constexpr const char* kReverseLightRight = "ReverseLight_R";
inline constexpr const char* kIndicatorFL = "Indicator_FL";
inline constexpr const char* kIndicatorFR = "Indicator_FR";
inline constexpr const char* kIndicatorRL = "Indicator_RL";
inline constexpr const char* kIndicatorRR = "Indicator_RR";
// Wheel objects by position: front left, front right, rear left, rear right, then the extra rear
// axle's left and right.
inline constexpr const char* kWheelNames[] = {"FL_Wheel", "FR_Wheel", "RL_Wheel", "RR_Wheel", "RL2_Wheel", "RR2_Wheel"};
}  // namespace parts

// Side outline from its upper chain (front bottom corner, up over the roof, down to the rear
// bottom corner) closed along the bottom at `bottomY`, with a round arch cut over each axle
// (arch radius `archRadius` about the axle, whose centre is `wheelRadius` above the ground).
Outline BodyOutline(const std::vector<Vector2>& upper, float bottomY, const std::vector<float>& axles, float archRadius,
                    float wheelRadius);

// Glass and decals laid a hair outside a body: `lift` metres off the surface.
inline constexpr float kLift = 0.012f;
// A rectangle on both flat sides (|x| = halfWidth), z0..z1 by y0..y1. `sides`: +1 right, -1 left, 0 both.
void SidePanel(MeshBuilder& b, float halfWidth, float z0, float z1, float y0, float y1, int sides = 0, float lift = kLift);
// A polygon in (z, y) on both flat sides.
void SidePolygon(MeshBuilder& b, const Outline& poly, float halfWidth, float lift = kLift);
// A panel following the outline's front (or rear) face between heights y0 and y1, |x| <= halfWidth.
void EndPanel(MeshBuilder& b, const Outline& outline, float y0, float y1, float halfWidth, bool rear, float lift = kLift);
// Window pillars: boxes standing `lift` proud of glass on both sides, at each z in `at`.
void Pillars(MeshBuilder& b, float halfWidth, const std::vector<float>& at, float y0, float y1, float width);
// Evenly spread pillar positions from z0 to z1 (both ends included) about `spacing` apart.
std::vector<float> Spread(float z0, float z1, float spacing);

// Lamp glass: a small bevelled block whose front face is at local z = +0.02.
std::shared_ptr<engine::Mesh> LampMesh(float width, float height);
// A lamp object under `lights` at `pos`, facing forward, or backward when `rear`.
engine::GameObject* AddLamp(engine::GameObject& lights, const char* name, const char* material, Vector3 pos, bool rear,
                            float width, float height);

// Wheel objects under a "Wheels" group at each axle (front axle first), `track` apart.
void AddWheels(engine::GameObject& root, const std::vector<float>& axles, float track, WheelSize size, RimStyle style);

}  // namespace content::art
