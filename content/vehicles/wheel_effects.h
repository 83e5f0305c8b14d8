#pragma once
// What a slipping tyre throws up, by the ground under it: smoke on asphalt, bits of grass, sand
// and gravel dust. The ground materials asset names these templates ("TyreSmoke", "GrassDust",
// "SandDust", "GravelDust"); every wheel carries one of each and lights the one of its ground.
#include "engine/render/particles.h"
#include "vehicle/wheel_collider.h"

namespace content {

// The wheel's emitter: a world-space particle system switched on and off by the wheel.
class WheelDust final : public WheelParticles {
 public:
  void SetEmitting(bool on) override;
  bool emitting() const override;
};

void RegisterWheelEffects();

}  // namespace content
