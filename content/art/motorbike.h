#pragma once
// The racing motorbike: a sport bike with a crouched rider, origin on the ground midway between
// the axles, +z forward, metres. Everything that leans sits under "Chassis", whose origin is on
// the ground so a roll of it tips the bike over its tyres' contact line:
//
//   <root>
//     Chassis                 leans
//       Body                  sub-meshes: 0 paint (fairing, tank, tail), 1 trim (engine, frame,
//                             swingarm, exhaust), 2 accent (seat, stripe)
//       Windscreen            glass
//       Rider                 0 suit, 1 helmet, 2 visor
//       Handlebars            forks, yoke and bars; origin on the ground under the front axle, so
//                             turning it about its y steers them round the wheel's upright
//       Lights                HeadLight, BrakeLight (each faces the way it shines)
//       Wheels                FrontWheel, RearWheel: origin on the axle, spin about x
//       Exhaust               the silencer's mouth, +z the way the gas leaves
//     COM                     marker, low between the axles
#include <memory>

#include "content/art/wheels.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"

namespace content::art {

namespace parts {
inline constexpr const char* kRider = "Rider";
inline constexpr const char* kHandlebars = "Handlebars";
inline constexpr const char* kWindscreen = "Windscreen";
inline constexpr const char* kFrontWheel = "FrontWheel";
inline constexpr const char* kRearWheel = "RearWheel";
inline constexpr const char* kHeadLight = "HeadLight";
inline constexpr const char* kBrakeLight = "BrakeLight";
}  // namespace parts

struct MotorbikeInfo {
  float length;     // tyre to tail
  float width;      // across the bars
  float height;     // ground to the rider's helmet
  WheelSize front, rear;
  float frontAxle, rearAxle;  // z
};

const MotorbikeInfo& GetMotorbikeInfo();
void BuildMotorbike(engine::GameObject& root);
// "Art/Motorbike".
engine::Template MotorbikeModel();

}  // namespace content::art
