#pragma once
// What a collision callback receives. Valid during the callback; handles read null if the object
// they name is destroyed meanwhile.
#include <vector>

#include "engine/core/math/vector.h"
#include "engine/core/object.h"

namespace engine {

class Collider;
class RigidBody;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point;               // world position, m
  Vector3 normal;              // world, unit, pointing from the other collider towards this one
  float separation = 0;        // m; negative while penetrating
  Handle<Collider> thisCollider;
  Handle<Collider> otherCollider;
};

struct Collision {
  // Velocity of the other body minus this body's, both taken at the contact at the start of the
  // step, in m/s: a car driving into a wall at 10 m/s sees (0, 0, -10) in its forward frame.
  Vector3 relativeVelocity;
  // Empty for OnCollisionExit.
  std::vector<ContactPoint> contacts;
  // The other side.
  Handle<Collider> collider;
  Handle<RigidBody> rigidbody;  // null for static colliders
  Handle<GameObject> gameObject;
  Handle<Transform> transform;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
