#pragma once
// Keeps a vehicle's ground-shadow projector pointing straight down, turning with the vehicle's
// heading only (not its pitch or roll).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class TROVA_GVM_ShadowRotConst final : public engine::Component {
 public:
  engine::Handle<engine::Transform> root;  // the vehicle; unset: the parent

  void Start() override;
  void Update() override;
};
