#pragma once
// The route of a circuit: a closed loop of route nodes (the children of the route container, in
// the stored order), turned into an arc-length-parameterised Catmull-Rom curve. Distances are
// metres along the loop from node 0; any distance wraps (a negative one counts back from the
// end), so a racer's progress, which is never wrapped, can be asked about directly.
//
// Cached once on creation (Awake) when the route has at least two nodes; the nodes never move
// afterwards. A route of fewer nodes answers every query with the origin.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"

namespace CVLN {

class TROVA_WaypointCircuit;

// A point of the route and the way the route runs there (unit).
struct RoutePoint {
  engine::Vector3 position;
  engine::Vector3 direction;
};

struct WaypointList {
  engine::Handle<TROVA_WaypointCircuit> circuit;
  std::vector<engine::Handle<engine::Transform>> items;  // the route nodes, in driving order
};

// Orders two route nodes by their names compared as strings (the editing order of
// AddWaypointsFromChildren): negative, zero or positive.
struct TransformNameComparer {
  int Compare(const engine::Transform* a, const engine::Transform* b) const;
  bool operator()(const engine::Transform* a, const engine::Transform* b) const { return Compare(a, b) < 0; }
};

class TROVA_WaypointCircuit : public engine::Component {
 public:
  WaypointList waypointList;
  std::vector<float> distances;        // n + 1: the route's length at each node; entry n is the loop
  int numPoints = 0;                   // n
  std::vector<engine::Vector3> points; // n + 1: node positions; entry n repeats node 0
  float Length = 0;                    // m, the loop; filled on first use
  // The last query's four nodes, its parameter and their positions.
  int p0n = 0, p1n = 0, p2n = 0, p3n = 0;
  float i = 0;
  engine::Vector3 P0, P1, P2, P3;
  bool showPath = true;
  float pathSmoothness = 100;
  engine::Color pathColor = engine::Color::yellow();

  // The route position and point (with its direction, towards d + 0.1 m) at distance d.
  engine::Vector3 GetRoutePosition(float dist);
  RoutePoint GetRoutePoint(float dist);
  const std::vector<engine::Handle<engine::Transform>>& Waypoints() const { return waypointList.items; }
  // An editing step: the container's children become the nodes, sorted by name.
  void AddWaypointsFromChildren();

  void Awake() override;

 private:
  void CachePositionsAndDistances();
};

}  // namespace CVLN
