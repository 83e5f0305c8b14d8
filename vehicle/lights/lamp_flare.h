#pragma once
// The flares of a vehicle's lamps when the vehicle is not one of the drivable ones (traffic): one
// component on the vehicle drives the lens flare beside each of its lamps' lights. A flare shows
// as bright as its light (intensity, up to 1, × the lamp's flare brightness) but only from the
// side the lamp shines to (FlareFacing of lamp_laws.h), in the light's colour, and is switched
// off while the lamp is dark or turned away. A car seen from behind shows its tail lamps and not
// its head lamps; one coming the other way, the reverse.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"

class LampFlares final : public engine::Component {
 public:
  struct Lamp {
    engine::Handle<engine::Light> light;
    engine::Handle<engine::LensFlare> flare;
    float flareBrightness = 1;
  };
  std::vector<Lamp> lamps;

  // Gives the lamp's object a lens flare of `asset` (off until the lamp is lit and seen from in
  // front) in place of the light's own flare, and drives it from then on.
  void Add(engine::Light& light, std::shared_ptr<engine::Flare> asset, float flareBrightness = 1);

  void LateUpdate() override;
};
