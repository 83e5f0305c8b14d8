#pragma once
// The scene's physics world, a Bullet dynamics world stepped by the engine once per physics step
// (Time::fixedDeltaTime, 0.02 s by default; none at time scale 0). Each step it
//   1. brings Bullet up to date with the scene: colliders and bodies enabled, disabled or edited,
//      and transforms that code moved (teleports);
//   2. runs the wheel colliders: ray casts, suspension and tyre forces;
//   3. simulates one step;
//   4. writes the simulated poses back to the transforms;
//   5. delivers OnCollisionEnter/Stay/Exit and OnTriggerEnter/Stay/Exit, to the enabled components
//      on each collider's own object and on the object of the body it belongs to. Enter comes on
//      the first step two colliders touch, Stay on each later step they still touch, Exit on the
//      first step they do not (or one of them was disabled).
// Same inputs give the same poses bit for bit; stepping allocates nothing once the scene is warm.
//
// Components find their world with gameObject()->scene()->System<PhysicsWorld>().
#include <memory>

#include "engine/core/scene.h"
#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsWorld final : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void PhysicsStep(float dt) override;
  // Pushes transforms moved by code into Bullet now (a physics step does this by itself).
  void SyncTransforms();

  int bodyCount() const;
  int colliderCount() const;

  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
