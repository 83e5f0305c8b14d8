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

// A strip of ground laid beside the kerbs over a stretch of the loop: a paved run-off, a gravel or
// sand trap. It follows the road's banked surface outwards (never below the ground).
struct CircuitVerge {
  std::string name;       // child object "Verge_<name>"
  std::string material;   // art material ("Road/Shoulder", "Ground/Sand"...)
  int side = -1;          // +1 right of travel, -1 left
  float from = 0, to = 0; // metres along the loop; `to` below `from` wraps over the start
  float inner = 0;        // metres beyond the kerb's outer edge where it begins
  float outer = 5;        // ... and ends
};

struct CircuitLayout {
  std::string name;                            // "Valley": template "Art/Circuit_Valley"
  std::vector<engine::Vector3> controlPoints;  // in driving order; y is height
  float roadWidth = 12.0f;                     // metres, kerb to kerb
  float kerbWidth = 1.2f;
  float railOffset = 7.0f;  // guard rails this far outside the kerbs
  float spacing = 4.0f;     // metres between road cross-sections
  // Banking at each control point, degrees, eased between them; positive tips the road down to
  // the right of travel (the inside of a right-hand bend). Empty: level all round.
  std::vector<float> bankDegrees;
  std::vector<CircuitVerge> verges;
};

// Points along a closed spline at even spacing; the first is the first control point and the
// last sample comes just before it again (the loop is implied).
struct CircuitPath {
  std::vector<engine::Vector3> points;
  std::vector<engine::Vector3> tangents;  // unit, in driving direction
  std::vector<float> distance;            // metres from the start along the curve
  std::vector<float> bank;                // degrees at each point (zeros when level)
  float length = 0;                       // whole loop, metres
};

// Road surfaces sit this far above the centre line's points; the ground plane lies at kGroundY.
inline constexpr float kCircuitRoadY = 0.02f;
inline constexpr float kCircuitGroundY = -0.05f;

// The centripetal Catmull-Rom point of segment i (control point i to i + 1) at t in [0, 1].
engine::Vector3 ClosedSplinePoint(const std::vector<engine::Vector3>& control, int segment, float t);
CircuitPath SampleClosedSpline(const std::vector<engine::Vector3>& control, float spacing);
// The layout's centre line at its spacing, with its banking.
CircuitPath SampleCircuit(const CircuitLayout& layout);
// The point `offset` metres right of sample i's centre (negative: left) on the road's banked
// surface, carried on beyond the kerbs but never below the ground; and that surface's normal.
engine::Vector3 CircuitSurfacePoint(const CircuitPath& path, size_t i, float offset);
engine::Vector3 CircuitSurfaceNormal(const CircuitPath& path, size_t i);

// The built-in circuits: "Valley" (about 1.4 km of sweepers and a hairpin) and "Kart" (a 300 m
// loop that fits in a showroom).
const CircuitLayout& ValleyCircuit();
const CircuitLayout& KartCircuit();

// The road strip (sub-mesh 0 asphalt), shared per layout name.
std::shared_ptr<engine::Mesh> CircuitRoadMesh(const CircuitLayout& layout);
// Both kerbs; a verge's strip; the grass shelf and slope that carry a banked road's high side out
// to the rails and down to the ground (null for a level circuit). A scene builds its colliders
// from these.
std::shared_ptr<engine::Mesh> CircuitKerbMesh(const CircuitLayout& layout);
std::shared_ptr<engine::Mesh> CircuitVergeMesh(const CircuitLayout& layout, const CircuitVerge& verge);
std::shared_ptr<engine::Mesh> CircuitEmbankmentMesh(const CircuitLayout& layout);
// "Art/Circuit_<name>": children "Road", "Kerbs", "StartLine", "GuardRails", "Ground", and
// "Verge_<name>" and "Embankment" when the layout has them.
engine::Template CircuitModel(const CircuitLayout& layout);
void BuildCircuit(engine::GameObject& root, const CircuitLayout& layout);

}  // namespace content::art
