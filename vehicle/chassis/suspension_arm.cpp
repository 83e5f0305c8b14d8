/*
 * Moves an arm model by the difference between the wheel's present height and the height recorded
 * at the start. WheelHeight supplies both figures, so Start has to run before the offset in Update
 * means anything.
 */
#include "vehicle/chassis/suspension_arm.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

bool TROVA_GVM_SuspensionArm::WheelHeight(float& height) const {
  TROVA_GVM_WheelCollider* w = wheelcollider;
  WheelCollider* wc = w ? w->wheelCollider() : nullptr;
  if (!wc) return false;
  Vector3 pos;
  Quaternion rot;
  wc->GetWorldPose(pos, rot);
  height = wc->transform()->InverseTransformPoint(pos).y;
  return true;
}

void TROVA_GVM_SuspensionArm::Start() {
  orgPos = transform()->localPosition();
  orgRot = transform()->localEulerAngles();
  if (!WheelHeight(totalSuspensionDistance)) {
    Debug::LogError("Wheel collider is not selected for the suspension arm " + gameObject()->name + ", disabling it");
    SetEnabled(false);
  }
}

void TROVA_GVM_SuspensionArm::Update() {
  float height = 0;
  if (!WheelHeight(height)) return;
  const float offset = height - totalSuspensionDistance;
  // Back to the starting pose first: the offset is measured from the start, so adding it to last
  // frame's result would pile up.
  transform()->SetLocalPosition(orgPos);
  transform()->SetLocalEulerAngles(orgRot);
  const Vector3 local = axis == Axis::X ? Vector3::right() : axis == Axis::Y ? Vector3::up() : Vector3::forward();
  if (suspensionType == SuspensionType::Position) {
    transform()->SetPosition(transform()->position() + transform()->TransformDirection(local) * offset);
  } else {
    // With the defaults, 0.1 m of upward travel gives 0.1 × 150 − 30 = −15°, and no travel gives
    // −30°.
    transform()->SetLocalRotation(transform()->localRotation() * Quaternion::AngleAxis(offset * angleFactor - offsetAngle, local));
  }
}
