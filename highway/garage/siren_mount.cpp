/*
 * Builds the front and rear siren groups under a vehicle's chassis, using one template for both
 * and the vehicle's own lamps for placement. Lamps and template are checked before anything is
 * created, so a failure returns empty groups and leaves the vehicle unchanged. The caller keeps
 * the returned groups to switch them on and off.
 */
#include "highway/garage/siren_mount.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "highway/assets/lane_runner_properties.h"
#include "vehicle/car_controller.h"
#include "vehicle/lights/light.h"
#include "vehicle/warn_once.h"

using namespace engine;

SirenGroups MountSiren(TROVA_GVM_CarControllerV3& car, bool attached) {
  using LampType = vehicle_lights::LampType;
  std::vector<Transform*> heads, brakes;
  for (const TROVA_GVM_Light* l : car.GetComponentsInChildren<TROVA_GVM_Light>(true)) {
    if (l->lightType == LampType::HeadLight) heads.push_back(l->transform());
    if (l->lightType == LampType::BrakeLight) brakes.push_back(l->transform());
  }
  // Each end places up to two pieces, at lamps 0 and 1, so fewer than two would be read past the
  // end of the list.
  if (heads.size() < 2 || brakes.size() < 2) {
    Debug::Log(
        "Vehicle is missing headlights or brakelights! In order to use sirens, you need to create at least two "
        "headlights and two brakelights for your vehicles.");
    return {};
  }
  const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
  const std::shared_ptr<const Template> siren = props ? props->attachableSiren : nullptr;
  if (!siren) {
    vehicle_log::WarnOnce("The highway properties asset has no attachableSiren template: no siren is fitted");
    return {};
  }
  Transform* chassis = car.chassis ? car.chassis->transform() : car.transform();
  Transform* bus = car.transform();
  SirenGroups out;
  const struct {
    const char* group;
    float yaw;
    const std::vector<Transform*>& lamps;
    GameObject** slot;
  } ends[] = {{"Front Siren Lights", 0, heads, &out.front}, {"Rear Siren Lights", 180, brakes, &out.rear}};
  for (const auto& end : ends) {
    GameObject* group = GameObject::Create(end.group, chassis);
    group->transform()->SetLocalPosition(Vector3::zero());
    group->transform()->SetLocalRotation(Quaternion::identity());
    // The yaw is applied in the bus's own frame, so the rear copy faces backwards whichever way
    // the bus points.
    GameObject* copy = Instantiate(*siren, bus->position(), bus->rotation() * Quaternion::Euler(0, end.yaw, 0));
    // Keeps the world pose just given while changing the parent.
    copy->transform()->SetParent(group->transform(), true);
    int k = 0;
    const std::vector<Transform*> pieces = copy->transform()->children();
    for (Transform* piece : pieces) {
      if (k >= 2) break;
      // Children without a mesh are passed over and do not use up a lamp.
      if (!piece->gameObject()->GetComponent<MeshRenderer>()) continue;
      // Must be read before the move to the lamp overwrites the local position. The piece keeps
      // its side but ends at a fixed 0.25: one at x = -0.6 goes to -0.25, with height and depth
      // taken from the lamp.
      const float side = piece->localPosition().x >= 0 ? 0.25f : -0.25f;
      piece->SetPosition(end.lamps[static_cast<size_t>(k)]->position());
      const Vector3 p = piece->localPosition();
      piece->SetLocalPosition({side, p.y, p.z});
      ++k;
    }
    group->SetActive(attached);
    *end.slot = group;
  }
  return out;
}
