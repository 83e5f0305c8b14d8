#pragma once
// The box trailer the truck tows: a box body on a tandem axle in the middle, a drawbar to the
// hitch in front, tail lamps on a bar under the back. Laid out like the vehicles (origin on the
// ground under the middle of the box, +z forward):
//
//   <root>
//     Body              sub-meshes: 0 the truck's paint, 1 trim (frame, drawbar, guards), 2 accent
//     Lights            BrakeLight_L/_R  ReverseLight_L/_R  Indicator_RL/_RR (facing back)
//     Wheels            FL_Wheel FR_Wheel RL_Wheel RR_Wheel (front and rear of the tandem)
//     COM, Hitch        empty markers: the centre of mass, and the drawbar's eye
#include "content/art/wheels.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"

namespace content::art {

struct TrailerInfo {
  float length = 7.0f;   // the box, m
  float width = 2.55f;
  float height = 3.75f;  // ground to roof
  float drawbar = 1.6f;  // box front to the hitch
  WheelSize wheel;
  float track = 2.0f;
  std::vector<float> axles{0.65f, -0.65f};
};

const TrailerInfo& GetTrailerInfo();
void BuildTrailer(engine::GameObject& root);
// "Art/Trailer".
engine::Template TrailerModel();

}  // namespace content::art
