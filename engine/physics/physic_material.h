#pragma once
// A physics surface: friction and bounciness, and a name the game matches ground types by.
// Colliders share materials through shared_ptr; two materials are the same material only if they
// are the same object (a copy with the same name and values is a different surface).
#include <string>

namespace engine {

enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicMaterial {
  std::string name;
  float dynamicFriction = 0.6f;  // Coulomb coefficient while sliding (Bullet uses it throughout)
  float staticFriction = 0.6f;   // kept for authored data; Bullet has one friction coefficient
  float bounciness = 0.0f;       // 0 = no bounce, 1 = elastic
  // When two colliders touch, the combine mode of higher rank wins:
  // Average < Minimum < Multiply < Maximum.
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  PhysicMaterial() = default;
  explicit PhysicMaterial(std::string n, float friction = 0.6f, float bounce = 0.0f)
      : name(std::move(n)), dynamicFriction(friction), staticFriction(friction), bounciness(bounce) {}
};

}  // namespace engine
