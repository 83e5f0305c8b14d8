/*
 * Turns a projector's settings into a world-to-clip matrix and keeps it listed for drawing while
 * enabled.
 */
#include "engine/render/projector.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/render/registry.h"

namespace engine {

std::shared_ptr<Material> Projector::ownMaterial() {
  if (!ownsMaterial_) {
    // Replaces the public field, so pointers taken earlier still refer to the shared material.
    material = material ? material->Clone() : std::make_shared<Material>();
    ownsMaterial_ = true;
  }
  return material;
}

Matrix4x4 Projector::viewProjection() const {
  // Unit scale keeps the object's own scaling out of the light's reach.
  const Matrix4x4 view = Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one()).inverse();
  const float n = std::max(nearClipPlane, 1e-3f);
  // Keeps the depth range above zero: planes of 0 and 0 become 0.001 and 0.002.
  const float f = std::max(farClipPlane, n + 1e-3f);
  const float a = aspectRatio > 0 ? aspectRatio : 1;
  const Matrix4x4 proj =
      orthographic ? Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, n, f)
                   : Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 0.1f, 179.0f), a, n, f);
  return proj * view;
}

void Projector::OnEnable() { RenderRegistry::Add(RenderRegistry::Get().projectors, this); }
void Projector::OnDisable() { RenderRegistry::Remove(RenderRegistry::Get().projectors, this); }

}  // namespace engine
