/*
 * Eases the camera towards a point behind and above the active bus, blending into an angled
 * showcase view while the workshop is open on that same bus; without an active bus the camera
 * stays put.
 */
#include "content/follow_camera.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "vehicle/gvm.h"
#include "vehicle/ui/customizer_example.h"

using namespace engine;

namespace content {

void FollowCamera::LateUpdate() {
  TROVA_GVM_CarControllerV3* bus = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
  if (!bus) return;
  Transform* b = bus->transform();
  Vector3 ahead = b->forward();
  ahead.y = 0;
  ahead = ahead.normalized();
  // A bus pointing straight up or down has no level heading, so world forward stands in.
  if (ahead.sqrMagnitude() == 0) ahead = Vector3::forward();
  const Vector3 right = Vector3::Cross(Vector3::up(), ahead);
  // Frame-rate independent easing: smoothing 5 over 0.1 s closes 39% of the gap, in one step or
  // two.
  const float t = 1 - std::exp(-smoothing * Time::unscaledDeltaTime());
  Vector3 want = b->position() - ahead * distance + Vector3::up() * height;
  Vector3 look = b->position() + ahead * 6 + Vector3::up() * 1.5f;
  const TROVA_GVM_CustomizerExample* workshop = TROVA_GVM_CustomizerExample::Instance();
  const bool showcase = workshop && workshop->isOpen() && workshop->Vehicle() == bus;
  showcase_ = Mathf::Lerp(showcase_, showcase ? 1.0f : 0.0f, t);
  // Lerp only approaches zero, so snap to end the blend.
  if (showcase_ < 1e-3f) showcase_ = 0;
  if (showcase_ > 0) {
    const float a = showcaseAngle * Mathf::Deg2Rad;
    const Vector3 out = ahead * std::cos(a) + right * std::sin(a);
    const Vector3 at = b->position() + out * showcaseDistance + Vector3::up() * showcaseHeight;
    // Look past the bus to its left as seen from there, so it stands right of the centre.
    const Camera* cam = GetComponent<Camera>();
    const float vfov = (cam ? cam->fieldOfView : 60) * Mathf::Deg2Rad;
    const float aspect = cam && cam->aspect() > 0 ? cam->aspect() : 16.0f / 9;
    // Half the view's width at the bus times showcaseScreenX: distance 10, 60 degrees, 16:9 and
    // 0.5 give about 5.1 units.
    const float side = showcaseDistance * showcaseScreenX * std::tan(vfov / 2) * aspect;
    const Vector3 camRight = Vector3::Cross(Vector3::up(), (b->position() - at).normalized()).normalized();
    want = Vector3::Lerp(want, at, showcase_);
    look = Vector3::Lerp(look, b->position() + Vector3::up() * 1.5f - camRight * side, showcase_);
  }
  transform()->SetPosition(Vector3::Lerp(transform()->position(), want, t));
  // Aim after moving, because LookAt works from the current position.
  transform()->LookAt(look);
}

}  // namespace content
