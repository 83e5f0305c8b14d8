/*
 * Builds a box round a racer's solid colliders in the racer's own frame and answers two questions
 * with it. BodyBoxOf grows the box corner by corner, starting from an empty one. OutsideBody uses
 * it to push a point out of the body, and RacersInside places it at a pose and lists the other
 * racers it would overlap. An empty box contains nothing, moves nothing and finds nobody.
 */
#include "racing/racer_body.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

bool BodyBox::Contains(Vector3 p, float margin) const {
  if (empty) return false;
  return p.x > min.x - margin && p.x < max.x + margin && p.y > min.y - margin && p.y < max.y + margin && p.z > min.z - margin &&
         p.z < max.z + margin;
}

namespace {

void GrowBodyBox(BodyBox& box, Vector3 p) {
  if (box.empty) {
    box.min = box.max = p;
    box.empty = false;
    return;
  }
  box.min = Vector3::Min(box.min, p);
  box.max = Vector3::Max(box.max, p);
}

// The eight corners of the box from `lo` to `hi`.
std::array<Vector3, 8> BoxCorners(Vector3 lo, Vector3 hi) {
  std::array<Vector3, 8> c;
  // The bits of k choose the corner, bit 0 for x, bit 1 for y and bit 2 for z: k = 5 gives hi.x,
  // lo.y, hi.z.
  for (int k = 0; k < 8; ++k) c[static_cast<size_t>(k)] = {k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
  return c;
}

}  // namespace

BodyBox BodyBoxOf(const GameObject& racer) {
  BodyBox box;
  const Transform* root = racer.transform();
  for (const Collider* c : racer.GetComponentsInChildren<Collider>(true)) {
    if (c->isTrigger) continue;
    // A box collider's own corners go straight from its frame to the racer's, so the result
    // doesn't depend on how the racer is turned in the world.
    if (const auto* b = c->As<BoxCollider>()) {
      const Transform* t = b->transform();
      for (Vector3 corner : BoxCorners(b->center - b->size * 0.5f, b->center + b->size * 0.5f))
        GrowBodyBox(box, root->InverseTransformPoint(t->TransformPoint(corner)));
      continue;
    }
    // Other shapes offer only world-aligned bounds, so for a racer standing askew to the world
    // axes the box comes out larger than the shape.
    const Bounds world = c->bounds();
    for (Vector3 corner : BoxCorners(world.min(), world.max())) GrowBodyBox(box, root->InverseTransformPoint(corner));
  }
  return box;
}

Vector3 OutsideBody(const Transform& body, const BodyBox& box, Vector3 position, float margin) {
  if (box.empty) return position;
  const Vector3 p = body.InverseTransformPoint(position);
  if (!box.Contains(p, margin)) return position;
  // Out through the nearest face (the ground face aside: a camera never goes under the racer).
  const float toFace[5] = {p.x - (box.min.x - margin), (box.max.x + margin) - p.x, (box.max.y + margin) - p.y,
                           p.z - (box.min.z - margin), (box.max.z + margin) - p.z};
  // With a right face at x = 1, margin 0.5 and p.x = 1.2, the distance to that face is 0.3; if it
  // is the smallest, x becomes 1.5 and y and z stay.
  const size_t nearest = static_cast<size_t>(std::min_element(std::begin(toFace), std::end(toFace)) - std::begin(toFace));
  Vector3 out = p;
  switch (nearest) {
    case 0: out.x = box.min.x - margin; break;
    case 1: out.x = box.max.x + margin; break;
    case 2: out.y = box.max.y + margin; break;
    case 3: out.z = box.min.z - margin; break;
    default: out.z = box.max.z + margin; break;
  }
  return body.TransformPoint(out);
}

std::vector<GameObject*> RacersInside(const BodyBox& box, Vector3 position, Quaternion rotation, float clearance,
                                      const GameObject* self) {
  std::vector<GameObject*> found;
  if (box.empty) return found;
  const Vector3 centre = position + rotation * box.center();
  // The clearance is added to each half extent, so it is kept on both sides: a 2 m wide box with
  // 0.5 m of clearance has a half width of 1.5 m.
  const Vector3 half = box.size() * 0.5f + Vector3::one() * clearance;
  for (Collider* c : Physics::OverlapBox(centre, half, rotation, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
    Transform* root = c->transform()->root();
    GameObject* other = root ? root->gameObject() : nullptr;
    if (!other || other == self) continue;
    const auto* stats = other->GetComponent<TROVA_Statistics>();
    if (!stats || stats->knockedOut) continue;
    // A racer with several colliders in the box turns up once for each, but is listed once.
    if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
  }
  return found;
}

}  // namespace CVLN
