#include "content/layers.h"

#include "engine/core/layers.h"
#include "engine/physics/physics.h"

namespace content {

void RegisterLayers() {
  engine::LayerMask::SetLayerName(kTrafficLayer, "Traffic");
  engine::LayerMask::SetLayerName(kTrafficVolumeLayer, "TrafficCarVolume");
  engine::LayerMask::SetLayerName(kPlayerLayer, "Player");
  engine::LayerMask::SetLayerName(kAsphaltLayer, "Asphalt");
  engine::LayerMask::SetLayerName(kBarrierLayer, "Barrier");
  // Look-ahead volumes sense traffic bodies only; they never touch the road or each other's bodies
  // through physics (they are triggers, but the fewer pairs the cheaper).
  for (int l = 0; l < 32; ++l)
    if (l != kTrafficLayer && l != kPlayerLayer) engine::Physics::IgnoreLayerCollision(kTrafficVolumeLayer, l, true);
}

}  // namespace content
