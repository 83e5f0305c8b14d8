#pragma once
// What stands around the roads: trees, buildings, hills and a ground plane.
#include "engine/core/game_object.h"
#include "engine/core/resources.h"

namespace content::art {

enum class TreeKind { Pine, Round };
enum class BuildingKind { House, Low, Mid, Tower };
inline constexpr BuildingKind kBuildingKinds[] = {BuildingKind::House, BuildingKind::Low, BuildingKind::Mid,
                                                  BuildingKind::Tower};

// A tree standing at `root`'s origin; `variant` picks one of three sizes and shades.
void BuildTree(engine::GameObject& root, TreeKind kind, int variant);
// "Art/Tree_Pine_0" .. "_2", "Art/Tree_Round_0" .. "_2".
engine::Template TreeModel(TreeKind kind, int variant);

// Buildings stand on their origin, front facing -z (towards a road running along x in front of
// them). Sizes in metres: House 8 x 6.4 x 8 with a pitched roof, Low 12 x 7 x 12, Mid 16 x 17.5
// x 12, Tower 16 x 42 x 16 (width x height x depth).
struct BuildingSize {
  float width, height, depth;
};
BuildingSize GetBuildingSize(BuildingKind kind);
engine::Template BuildingModel(BuildingKind kind);  // "Art/Building_House" ...

// Rolling hills: "Art/Hill_Large" 120 m across and 18 m high, "Art/Hill_Small" 60 m and 9 m.
// Their rim sinks just below the ground so they sit into any flat ground plane.
engine::Template HillModel(bool large);
// A 400 m square of grass at y = -0.1 (under road surfaces, which sit at 0): "Art/Ground".
engine::Template GroundModel();

}  // namespace content::art
