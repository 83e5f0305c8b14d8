/*
 * Rebuilds the world rotation each frame from the root's yaw alone, discarding tilt inherited from
 * the parent.
 */
#include "vehicle/lights/shadow_rot_const.h"

#include "engine/core/engine.h"

using namespace engine;

void TROVA_GVM_ShadowRotConst::Start() {
  if (!root) root = transform()->parent();
}

void TROVA_GVM_ShadowRotConst::Update() {
  if (!root) return;
  transform()->SetRotation(Quaternion::Euler(90, root->eulerAngles().y, 0));
}
