#include "vehicle/customization.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/car_controller.h"
#include "vehicle/wheel_collider.h"

using namespace engine;

namespace {
// Marks a wheel model fitted by ChangeWheels, so the next change removes it.
class FittedWheel final : public Component {};

// The radius of a wheel template's model (m): half the height of its first mesh.
float ModelRadius(const GameObject& copy) {
  for (const MeshFilter* f : copy.GetComponentsInChildren<MeshFilter>(true))
    if (f->sharedMesh) return f->sharedMesh->bounds.extents.y;
  return 0;
}
}  // namespace

namespace TROVA_GVM_Customization {

void Repair(TROVA_GVM_CarControllerV3* vehicle) {
  if (!vehicle) {
    Debug::LogError("Vehicle is missing!");
    return;
  }
  vehicle->repairNow = true;
}

void ChangeWheels(TROVA_GVM_CarControllerV3* vehicle, const Template& wheel) {
  if (!vehicle) {
    Debug::LogError("Vehicle is missing!");
    return;
  }
  for (TROVA_GVM_WheelCollider* w : vehicle->GetComponentsInChildren<TROVA_GVM_WheelCollider>(true)) {
    Transform* model = w->wheelModel;
    if (!model) continue;
    if (auto* r = model->gameObject()->GetComponent<MeshRenderer>()) r->SetEnabled(false);
    const std::vector<Transform*> children = model->children();  // a destroyed one leaves the list
    for (Transform* child : children) {
      if (child->gameObject()->GetComponent<FittedWheel>()) {
        DestroyImmediate(child->gameObject());
      } else {
        child->gameObject()->SetActive(false);
      }
    }
    GameObject* copy = Instantiate(wheel, model->position(), model->rotation(), model);
    copy->AddComponent<FittedWheel>();
    float scale = 1;
    const WheelCollider* wc = w->wheelCollider();
    const float radius = ModelRadius(*copy);
    if (wc && radius > 0) scale = wc->radius / radius;
    const bool right = model->localPosition().x > 0;
    copy->transform()->SetLocalPosition(Vector3::zero());
    copy->transform()->SetLocalRotation(Quaternion::identity());
    copy->transform()->SetLocalScale({right ? -scale : scale, scale, scale});
  }
  vehicle->isSleeping = false;
}

}  // namespace TROVA_GVM_Customization
