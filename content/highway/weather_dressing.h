#pragma once
// What the weather does to the highway a player sees, put on the scene's road, land and vehicles
// once they exist (the pools make them before the first frame). Nothing of it touches the drive:
// colliders, surfaces and physics stay the same in every scene.
//
//   rain  the road dark and glossy, the grass wet; every street lamp and every traffic car's
//         lamps laid on the road below them as long soft reflections; spray thrown up behind the
//         wheels of the bus and the traffic
//   snow  the verges, the hills and the roofs white, the trees frosted, snow along the guard
//         rails' tops; the lanes light with packed snow and two dark tyre tracks worn through in
//         each; powder thrown up behind the wheels
//   day and night are the art as made.
//
// Materials are swapped by name for weather variants of their own (content/art/materials.cpp),
// so no scene's change leaks into another's.
#include "engine/core/component.h"
#include "highway/gameplay_handler.h"

namespace content {

class WeatherDressing final : public engine::Component {
 public:
  TROVA_ZR_GamePlayHandler::DayOrNight weather = TROVA_ZR_GamePlayHandler::DayOrNight::Day;

  // Dresses whatever the scene holds now; Start does it once, after the pools made their pieces.
  void Dress();
  void Start() override { Dress(); }
};

}  // namespace content
