/*
 * Small components that keep a scene's look in step with its lights, vehicle and camera. Most take
 * their references in Start, unless the scene has set them, and then follow them every frame; the
 * reflection switcher does its work once in Start. A missing reference makes an update do nothing.
 */
#include "highway/options/scene_look.h"

#include "engine/core/engine.h"
#include "engine/core/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/ui/rect_transform.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/gameplay_handler.h"
#include "vehicle/car_controller.h"

using namespace engine;

namespace {
// The search begins at the component's own object and takes the nearest match upwards.
template <class T>
T* FindInParents(const Component& c) {
  for (Transform* t = c.transform(); t; t = t->parent())
    if (T* found = t->gameObject()->GetComponent<T>()) return found;
  return nullptr;
}
}  // namespace

void TROVA_ZR_HeadlightProjector::Start() {
  if (!gpHandler) gpHandler = TROVA_ZR_GamePlayHandler::Instance();
  if (!projector) projector = GetComponent<Projector>();
  if (!headlight) headlight = FindInParents<Light>(*this);
  // Update recolours the material every frame, which on a shared one would show on every projector
  // using it.
  if (Projector* p = projector) p->ownMaterial();
}

void TROVA_ZR_HeadlightProjector::Update() {
  Projector* p = projector;
  Light* light = headlight;
  if (!p || !light) return;
  if (!light->isActiveAndEnabled()) {
    if (p->enabled()) p->SetEnabled(false);
    return;
  }
  if (!p->enabled()) p->SetEnabled(true);
  const TROVA_ZR_GamePlayHandler* run = gpHandler;
  const float f = run && run->dayOrNight == TROVA_ZR_GamePlayHandler::DayOrNight::Day ? 0.05f : 0.25f;
  if (p->material) p->material->color = light->color * light->intensity * f;
  // A range of 50 gives t = 0, so far plane 10 and field of view 40; 125 gives 0.5, so 25 and 35;
  // 200 gives 40 and 30.
  const float t = (light->range - 50) / 150;
  p->farClipPlane = Mathf::Lerp(10, 40, t);
  p->fieldOfView = Mathf::Lerp(40, 30, t);
}

void TROVA_ZR_LensFlare::Start() {
  if (!parentLight) parentLight = FindInParents<Light>(*this);
  if (!flare) flare = GetComponent<LensFlare>();
}

void TROVA_ZR_LensFlare::Update() {
  LensFlare* f = flare;
  const Light* light = parentLight;
  if (!f || !light) return;
  f->color = light->color;
  f->brightness = light->intensity / 15;
}

void TROVA_ZR_ReflectiveShaderSwitcher::Start() {
  reflectiveCube = RenderSettings::Get().customReflection;
  for (const auto& m : reflectiveMaterials) {
    if (!m) continue;
    m->SetTexture("_Cube", reflectiveCube);
    m->SetColor("_ReflectColor", Color::white() * reflectionIntensity);
  }
}

void TROVA_ZR_ShadowRotConst::Start() {
  if (!root && transform()->parent()) root = transform()->parent();
}

void TROVA_ZR_ShadowRotConst::Update() {
  const Transform* r = root;
  if (!r) return;
  // Only the root's heading is taken over, so its pitch and roll never tilt the shadow.
  transform()->SetRotation(Quaternion::Euler(90, r->eulerAngles().y, 0));
}

void TROVA_ZR_Viewport::LateUpdate() {
  if (!target) {
    if (auto* car = FindObjectOfType<TROVA_GVM_CarControllerV3>()) target = car->transform();
    return;
  }
  Camera* cam = Camera::main();
  if (!cam) return;
  // The offset is one unit along the world's x axis, so it does not turn with the target.
  const Vector3 at = target->position() + Vector3{leftSide ? -1.0f : 1.0f, 0, 0};
  const Vector3 screen = cam->WorldToScreenPoint(at);
  transform()->SetPosition({screen.x, screen.y, 0});
}
