/*
 * Measures a closed loop of nodes and answers distance queries with a smooth curve through them.
 * Awake builds the distance table that queries search, so replacing the node list later does not
 * change their answers until Awake runs again. Each query also overwrites the public node indices,
 * parameter and positions.
 */
#include "racing/waypoint_circuit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

using namespace engine;

namespace CVLN {

int TransformNameComparer::Compare(const Transform* a, const Transform* b) const {
  const std::string& x = a ? a->gameObject()->name : std::string();
  const std::string& y = b ? b->gameObject()->name : std::string();
  return x.compare(y);
}

void TROVA_WaypointCircuit::AddWaypointsFromChildren() {
  std::vector<Transform*> children = transform()->children();
  // Names compare as text, so "10" sorts before "2"; children with equal names keep their order.
  std::stable_sort(children.begin(), children.end(), TransformNameComparer());
  waypointList.circuit = this;
  waypointList.items.assign(children.begin(), children.end());
}

void TROVA_WaypointCircuit::Awake() {
  waypointList.circuit = this;
  numPoints = static_cast<int>(waypointList.items.size());
  if (numPoints > 1) CachePositionsAndDistances();
}

void TROVA_WaypointCircuit::CachePositionsAndDistances() {
  const size_t n = waypointList.items.size();
  points.assign(n + 1, Vector3{});
  distances.assign(n + 1, 0.0f);
  float sum = 0;
  // The extra pass at k = n closes the loop: four nodes 10 m apart give distances 0, 10, 20, 30,
  // 40.
  for (size_t k = 0; k <= n; ++k) {
    const Transform* a = waypointList.items[k % n].get();
    const Transform* b = waypointList.items[(k + 1) % n].get();
    if (!a || !b) continue;
    points[k] = a->position();
    distances[k] = sum;
    sum += Vector3::Distance(a->position(), b->position());
  }
}

Vector3 TROVA_WaypointCircuit::GetRoutePosition(float dist) {
  const int n = numPoints;
  if (n < 2 || distances.size() != static_cast<size_t>(n) + 1) return {};
  if (Length == 0) Length = distances[static_cast<size_t>(n)];
  if (!(Length > 0) || !std::isfinite(dist)) return points[0];
  // On a 100 m loop, -5 becomes 95 and 230 becomes 30.
  dist = dist - Length * std::floor(dist / Length);
  int k = 0;
  while (k < n && distances[static_cast<size_t>(k)] < dist) ++k;
  p1n = (k - 1 + n) % n;
  p2n = k % n;
  p0n = (k - 2 + n) % n;
  p3n = (k + 1) % n;
  // At distance 0, k stays 0 and the segment start is the last node, so the span is negative; the
  // quotient is still 1, which lands on node 0.
  const float span = distances[static_cast<size_t>(k)] - distances[static_cast<size_t>(p1n)];
  i = span != 0 ? Mathf::Clamp01((dist - distances[static_cast<size_t>(p1n)]) / span) : 0.0f;
  P0 = points[static_cast<size_t>(p0n)];
  P1 = points[static_cast<size_t>(p1n)];
  P2 = points[static_cast<size_t>(p2n)];
  P3 = points[static_cast<size_t>(p3n)];
  const float t = i, t2 = t * t, t3 = t2 * t;
  // Gives P1 at t = 0 and P2 at t = 1, so neighbouring segments meet at the nodes.
  return (P1 * 2.0f + (P2 - P0) * t + (P0 * 2.0f - P1 * 5.0f + P2 * 4.0f - P3) * t2 + (P1 * 3.0f - P0 - P2 * 3.0f + P3) * t3) * 0.5f;
}

RoutePoint TROVA_WaypointCircuit::GetRoutePoint(float dist) {
  const Vector3 p1 = GetRoutePosition(dist);
  const Vector3 p2 = GetRoutePosition(dist + 0.1f);
  return {p1, (p2 - p1).normalized()};
}

}  // namespace CVLN
