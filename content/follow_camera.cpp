#include "content/follow_camera.h"

#include <cmath>

#include "engine/core/engine.h"
#include "vehicle/gvm.h"

using namespace engine;

namespace content {

void FollowCamera::LateUpdate() {
  TROVA_GVM_CarControllerV3* bus = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
  if (!bus) return;
  Transform* b = bus->transform();
  Vector3 back = b->forward();
  back.y = 0;
  back = back.normalized();
  if (back.sqrMagnitude() == 0) back = Vector3::forward();
  const Vector3 want = b->position() - back * distance + Vector3::up() * height;
  const float t = 1 - std::exp(-smoothing * Time::unscaledDeltaTime());
  transform()->SetPosition(Vector3::Lerp(transform()->position(), want, t));
  transform()->LookAt(b->position() + back * 6 + Vector3::up() * 1.5f);
}

}  // namespace content
