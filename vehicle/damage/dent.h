#pragma once
// The dent and repair laws of collision damage, as plain functions on vertex arrays (mesh space,
// metres). The vehicle's damage code (car_damage.cpp) feeds them its meshes.
//
// A damaging hit: r is the collision's relative velocity (m/s), n the first contact's normal and
// u the vehicle's up direction. The part of the impact that is not along u,
//     r' = r (1 - |u . n|),       c = |n . r'/|r'||   (0 when r' is zero),
// dents when |r'| c reaches the vehicle's minimum collision speed. Each vertex within `radius` of
// a contact point (d away) moves by
//     localVector (radius - d) / radius c  +  normalized(sin 1000y, sin 1000z, sin 100x) randomize / 500
// (turned by `rot`), and never ends further than `maximumDamage` from where it started (0: no
// limit). Repair moves every vertex the fraction min(1, 2 dt) of the way home each frame.
#include <span>
#include <vector>

#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

namespace vehicle_damage {

struct Impact {
  engine::Vector3 push;  // r', m/s in world axes
  float factor = 0;      // c, 0 .. 1
  bool dents = false;
};
Impact ImpactOf(engine::Vector3 relativeVelocity, engine::Vector3 contactNormal, engine::Vector3 up,
                float minimumCollisionForce);

struct DentShape {
  float radius = 0.5f;         // m around a contact point
  float randomize = 1;         // strength of the per-vertex noise
  float maximumDamage = 0.5f;  // m from the undamaged position, 0 = unlimited
  engine::Quaternion rot = engine::Quaternion::identity();
};

// Dents `vertices` (undamaged positions `original`, same length) at each contact point.
// `offset` is the dent's direction and depth (the vehicle's localVector); `factor` is c.
// Returns whether any vertex moved.
bool Dent(std::vector<engine::Vector3>& vertices, const std::vector<engine::Vector3>& original,
          std::span<const engine::Vector3> contacts, engine::Vector3 offset, float factor, const DentShape& shape);

// The per-vertex noise direction (unit, or zero where all three sines vanish, as at the origin).
engine::Vector3 DentNoise(engine::Vector3 vertex);

// The share of the way home a repair covers in a frame of `dt` seconds.
float RepairFraction(float dt);
// Moves every vertex `fraction` of the way back to `original`. Returns true when every vertex is
// then closer than `minDistance`, in which case they are put exactly back.
bool RepairStep(std::vector<engine::Vector3>& vertices, const std::vector<engine::Vector3>& original, float fraction,
                float minDistance);

}  // namespace vehicle_damage
