#include "vehicle/lights/lamp_flare.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "vehicle/lights/lamp_laws.h"

using namespace engine;

namespace {
constexpr float kDark = 0.01f;  // intensity below which a lamp shows no flare
}  // namespace

void LampFlares::Add(Light& light, std::shared_ptr<Flare> asset, float flareBrightness) {
  auto* f = light.gameObject()->GetComponent<LensFlare>();
  if (!f) f = light.gameObject()->AddComponent<LensFlare>();
  f->flare = std::move(asset);
  f->fadeSpeed = 3;
  f->brightness = 0;
  f->SetEnabled(false);
  light.flare = nullptr;  // this flare replaces the light's own
  lamps.push_back({&light, f, flareBrightness});
}

void LampFlares::LateUpdate() {
  const Camera* cam = nullptr;
  bool looked = false;
  for (Lamp& lamp : lamps) {
    LensFlare* f = lamp.flare;
    const Light* l = lamp.light;
    if (!f) continue;
    float b = 0;
    // Most lamps are dark most of the time (or all but: a lamp fading out never quite reaches
    // 0): their flare is off and stays so at no cost.
    if (l && l->intensity > kDark && l->isActiveAndEnabled()) {
      if (!looked) cam = Camera::main(), looked = true;
      if (cam) {
        const Vector3 toCamera = cam->transform()->position() - l->transform()->position();
        b = std::min(1.0f, l->intensity) * lamp.flareBrightness *
            vehicle_lights::FlareFacing(Vector3::Angle(l->transform()->forward(), toCamera));
        f->color = l->color;
      }
    }
    f->brightness = b;
    // A flare that cannot show is left out of the frame altogether (no occlusion probe for it).
    if (f->enabled() != (b > 0)) f->SetEnabled(b > 0);
  }
}
