#pragma once
// A race circuit as a scene holds it: the art library's circuit (a closed spline road with its
// kerbs, verges, rails and ground), every surface a static collider of its own material cut into
// pieces along the loop (the rails in squares), the sun and sky, trees and far hills, and the race
// surfaces' table. The race proving ground and the race scenes build their circuits with it.
#include <string>
#include <vector>

#include "content/art/circuit.h"
#include "engine/core/math/vector.h"
#include "engine/core/scene.h"

namespace content {

// Something standing far off the circuit: a template at a ground position, turned by yaw degrees.
struct FarScenery {
  std::string templateName;
  engine::Vector3 at;
  float yaw = 0;
};

// Builds the circuit of `layout` with its colliders, surfaces, light and scenery. `far` lists the
// hills and buildings of the horizon; empty: a ring of hills round the circuit's bounds.
void BuildRaceCircuit(engine::Scene& scene, const art::CircuitLayout& layout, const std::vector<FarScenery>& far = {});
// The loop's length at the sample nearest `p`.
float CircuitDistanceAt(const art::CircuitPath& path, engine::Vector3 p);
// The index of the sample at `along` metres round the loop (any distance wraps).
size_t CircuitSampleAt(const art::CircuitPath& path, float along);

}  // namespace content
