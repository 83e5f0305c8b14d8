#pragma once
// The space a racer's body takes: a box in the racer's own frame over all its solid colliders
// (the wheels' rays are not solid). Two things need it: a respawn must not put a racer inside
// another (the race checks the slot), and a camera must never pass through the racer it shows
// (the race cameras keep outside it).
//
// Units: m, in the racer's root frame (its origin on the ground under the middle of the body).
#include <vector>

#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace CVLN {

struct BodyBox {
  engine::Vector3 min, max;
  bool empty = true;

  engine::Vector3 center() const { return (min + max) * 0.5f; }
  engine::Vector3 size() const { return max - min; }
  // The box grown by `margin` on every side; true when the local point lies inside it.
  bool Contains(engine::Vector3 local, float margin = 0) const;
};

// The box round the non-trigger colliders of `racer` and its descendants, in its frame.
BodyBox BodyBoxOf(const engine::GameObject& racer);

// Where a camera wanted at `position` stands so that it keeps `margin` outside `box` (in the frame
// of `body`): `position` itself when it is outside already, else pushed out through the face it
// is nearest to. Keeping the camera out every frame is what keeps it from passing through.
engine::Vector3 OutsideBody(const engine::Transform& body, const BodyBox& box, engine::Vector3 position, float margin);

// The other racers (objects whose root carries a TROVA_Statistics, knocked-out ones aside, which
// pass through everyone) that a body shaped `box` would touch standing at `position` turned by
// `rotation`, `clearance` metres of room kept round it. `self` is the racer asking.
std::vector<engine::GameObject*> RacersInside(const BodyBox& box, engine::Vector3 position, engine::Quaternion rotation,
                                              float clearance, const engine::GameObject* self);

}  // namespace CVLN
