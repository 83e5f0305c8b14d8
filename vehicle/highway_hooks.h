#pragma once
// What the vehicle needs to know of the highway it may be driving on, without depending on the
// highway code (which builds on the vehicle): the endless road's half-width, and whether a run has
// started. The highway's road pool and run controller derive from these.
#include "engine/core/component.h"

class HighwayRoad : public engine::Component {
 public:
  // Half-width of the road, m: beyond x = ±roadWidth the front wheels stop steering outwards.
  float roadWidth = 13.5f;
};

class HighwayRun : public engine::Component {
 public:
  bool gameStarted = false;
};
