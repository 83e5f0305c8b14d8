#pragma once
// The flare of a lamp that is not one of a drivable vehicle's own (traffic, props): the lens flare
// on its object shows as bright as the light beside it (its intensity, up to 1, × flareBrightness)
// but only from the side the lamp shines to (FlareFacing of lamp_laws.h), in the light's colour,
// and is switched off while the lamp is dark or turned away. A car seen from behind shows its tail
// lamps and not its head lamps; one coming the other way, the reverse.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"

class LampFlare final : public engine::Component {
 public:
  float flareBrightness = 1;
  std::shared_ptr<engine::Flare> flare;  // given to the lens flare this makes

  void Start() override;
  void LateUpdate() override;

 private:
  engine::Handle<engine::Light> light_;
  engine::Handle<engine::LensFlare> lensFlare_;
};
