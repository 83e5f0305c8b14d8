#include "vehicle/lights/lamp_flare.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "vehicle/lights/lamp_laws.h"

using namespace engine;

void LampFlare::Start() {
  light_ = GetComponent<Light>();
  lensFlare_ = GetComponent<LensFlare>();
  if (!lensFlare_) {
    lensFlare_ = gameObject()->AddComponent<LensFlare>();
    lensFlare_->fadeSpeed = 3;
  }
  if (!lensFlare_->flare) lensFlare_->flare = flare;
  lensFlare_->brightness = 0;
  lensFlare_->SetEnabled(false);
  if (light_) light_->flare = nullptr;  // this flare replaces the light's own
}

void LampFlare::LateUpdate() {
  LensFlare* f = lensFlare_;
  const Light* l = light_;
  if (!f) return;
  const Camera* cam = Camera::main();
  float b = 0;
  if (l && cam && l->isActiveAndEnabled() && l->intensity > 0) {
    const Vector3 toCamera = cam->transform()->position() - transform()->position();
    b = std::min(1.0f, l->intensity) * flareBrightness * vehicle_lights::FlareFacing(Vector3::Angle(transform()->forward(), toCamera));
    f->color = l->color;
  }
  f->brightness = b;
  // A flare that cannot show is left out of the frame altogether (no occlusion probe for it).
  if (f->enabled() != (b > 0)) f->SetEnabled(b > 0);
}
