#pragma once
// A suspension arm model that follows its wheel up and down: slid along one of its own axes by
// the wheel's travel from where it stood at the start, or turned about one by that travel ×
// `angleFactor` − `offsetAngle` degrees.
#include "engine/core/component.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "vehicle/wheel_collider.h"

class TROVA_GVM_SuspensionArm final : public engine::Component {
 public:
  enum class SuspensionType { Position, Rotation };
  enum class Axis { X, Y, Z };

  engine::Handle<TROVA_GVM_WheelCollider> wheelcollider;
  SuspensionType suspensionType = SuspensionType::Position;
  Axis axis = Axis::X;
  float offsetAngle = 30;   // degrees
  float angleFactor = 150;  // degrees per metre of travel
  // Remembered on start.
  engine::Vector3 orgPos, orgRot;  // local position, local Euler angles
  float totalSuspensionDistance = 0;  // the wheel's height in its collider's space then, m

  void Start() override;
  void Update() override;

 private:
  bool WheelHeight(float& height) const;
};
