#pragma once
// The markers a circuit scene holds for the race: the checkpoint container and its checkpoints
// (trigger volumes across the road), the spawn-point container whose children are the grid
// slots, and brake zones (trigger volumes before a bend that tell the AI a speed). The route
// container carries the TROVA_WaypointCircuit. None of them does anything by itself; the race
// manager, the statistics and the AI read them.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"

namespace CVLN {

class TROVA_CheckpointContainer : public engine::Component {};

class TROVA_Checkpoint : public engine::Component {
 public:
  enum class CheckpointType { Speedtrap = 0, TimeCheckpoint = 1 };

  CheckpointType checkpointType = CheckpointType::Speedtrap;
  float timeToAdd = 10;  // s added to a checkpoint race's clock
};

class TROVA_SpawnpointContainer : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Transform>> spawnpoints;
  engine::Color spawnpointColor{1, 0, 0, 0.5f};
};

class TROVA_Brakezone : public engine::Component {
 public:
  float targetSpeed = 50;  // in the racer's speed unit
};

}  // namespace CVLN

namespace CVLN {

// Every descendant of `root` (not `root` itself), depth first in child order: the hierarchy order
// the route, the grid and the checkpoints are read in.
std::vector<engine::Transform*> DescendantsOf(const engine::Transform& root);

}  // namespace CVLN
