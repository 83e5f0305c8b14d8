#pragma once
// A trigger volume along a road edge that pushes the player's bus back onto the road.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"

class TROVA_ZR_BarrierCollisionProtector : public engine::Component {
 public:
  enum class CollisionSide { Left = 0, Right = 1 };
  CollisionSide collisionSide = CollisionSide::Left;
  engine::Handle<engine::RigidBody> playerRigid;

  void OnTriggerStay(engine::Collider& other) override;
};
