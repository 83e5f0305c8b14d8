#pragma once
// Circuit roads built from a closed spline: a centripetal Catmull-Rom curve through the control
// points (it passes through every one and never loops or cusps between them), sampled at even
// arc-length steps. The road is one strip whose last cross-section is its first, so the loop
// closes without a seam; red and white kerbs run along both edges, a chequered start line
// crosses the road at the first control point, and guard rails follow well outside it.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math/vector.h"
#include "engine/core/resources.h"
#include "engine/render/mesh.h"

namespace content::art {

struct CircuitLayout {
  std::string name;                            // "Valley": template "Art/Circuit_Valley"
  std::vector<engine::Vector3> controlPoints;  // in driving order; y is height
  float roadWidth = 12.0f;                     // metres, kerb to kerb
  float kerbWidth = 1.2f;
  float railOffset = 7.0f;  // guard rails this far outside the kerbs
  float spacing = 4.0f;     // metres between road cross-sections
};

// Points along a closed spline at even spacing; the first is the first control point and the
// last sample comes just before it again (the loop is implied).
struct CircuitPath {
  std::vector<engine::Vector3> points;
  std::vector<engine::Vector3> tangents;  // unit, in driving direction
  std::vector<float> distance;            // metres from the start along the curve
  float length = 0;                       // whole loop, metres
};

// The centripetal Catmull-Rom point of segment i (control point i to i + 1) at t in [0, 1].
engine::Vector3 ClosedSplinePoint(const std::vector<engine::Vector3>& control, int segment, float t);
CircuitPath SampleClosedSpline(const std::vector<engine::Vector3>& control, float spacing);

// The built-in circuits: "Valley" (about 1.4 km of sweepers and a hairpin) and "Kart" (a 300 m
// loop that fits in a showroom).
const CircuitLayout& ValleyCircuit();
const CircuitLayout& KartCircuit();

// The road strip (sub-mesh 0 asphalt), shared per layout name.
std::shared_ptr<engine::Mesh> CircuitRoadMesh(const CircuitLayout& layout);
// "Art/Circuit_<name>": children "Road", "Kerbs", "StartLine", "GuardRails", "Ground".
engine::Template CircuitModel(const CircuitLayout& layout);
void BuildCircuit(engine::GameObject& root, const CircuitLayout& layout);

}  // namespace content::art
