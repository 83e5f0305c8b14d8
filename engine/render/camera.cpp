/*
 * Enabled cameras sit in the render registry, which main and allCameras read. Conversions meet in
 * viewport space: world points pass through the view and projection matrices to fractions of the
 * rectangle and then to pixels, and the way back undoes the projection by hand. Matrices and
 * viewport are worked out afresh on each call, so changes to the fields or the screen size take
 * effect at once. Only the velocity tracking in LateUpdate carries state from frame to frame.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/registry.h"
#include "engine/render/screen.h"

namespace engine {

Camera* Camera::main() {
  for (Camera* c : RenderRegistry::Get().cameras)
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out = RenderRegistry::Get().cameras;
  // The sort works on a copy and leaves the registry order, which main depends on, untouched.
  // Being stable, it keeps cameras of equal depth in registry order.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

void Camera::OnEnable() { RenderRegistry::Add(RenderRegistry::Get().cameras, this); }
void Camera::OnDisable() {
  RenderRegistry::Remove(RenderRegistry::Get().cameras, this);
  // Without this, the first frame after enabling again would count the distance covered while
  // disabled as one frame's movement.
  tracked_ = false;
  velocity_ = Vector3::zero();
}

void Camera::LateUpdate() {
  const Vector3 p = transform()->position();
  const float dt = Time::deltaTime();
  if (dt <= 0) {
    velocity_ = Vector3::zero();
    return;  // time stands still: the last position stays the reference
  }
  velocity_ = tracked_ ? (p - lastPosition_) / dt : Vector3::zero();
  // A 5 m move in 0.02 s is 250 m/s and counts as a cut. The reference position still moves on
  // below, so the next frame measures from the new place.
  if (velocity_.magnitude() > kMaxTrackedSpeed) velocity_ = Vector3::zero();
  lastPosition_ = p;
  tracked_ = true;
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
  // Clamping the edges instead of the size cuts off what lies outside the screen: x = -0.25 with
  // width 0.5 leaves 0 to 0.25, a quarter of the screen.
  const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
  return Rect{x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  const Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const { return projectionMatrix(aspect()); }

Matrix4x4 Camera::projectionMatrix(float a) const {
  // Keeps near above zero and far beyond near, so the depth mapping never divides by zero.
  const float n = std::max(nearClipPlane, 1e-4f);
  const float f = std::max(farClipPlane, n + 1e-3f);
  Matrix4x4 p;
  if (orthographic) {
    // Like the perspective one, this maps view depth near..far (in front, +Z) to -1..1.
    p = Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, n, f);
  } else {
    p = Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 0.01f, 179.0f), a, n, f);
  }
  // Multiplying from the left flips x after projection. ViewportToWorldPoint has to undo this flip
  // itself.
  if (mirrored) p = Matrix4x4::Scale(Vector3{-1, 1, 1}) * p;
  return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
  const Vector4 clip = projectionMatrix() * Vector4{v, 1};
  const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // z is the view depth in metres, not clip depth, because ViewportToWorldPoint needs it to go
  // back.
  return Vector3{clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 p) const {
  const Rect r = pixelRect();
  return Vector3{r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
  const Rect r = pixelRect();
  return Vector3{r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, p.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 p) const {
  // Back through the projection: a point at view depth z under viewport position (x, y).
  float nx = p.x * 2 - 1, ny = p.y * 2 - 1;
  if (mirrored) nx = -nx;
  Vector3 view;
  if (orthographic) {
    view = Vector3{nx * orthographicSize * aspect(), ny * orthographicSize, p.z};
  } else {
    // t is half the view's height at depth 1: for 60 degrees it is 0.577, so the top edge at depth
    // 10 is 5.77 m up. The clamp must match the one in projectionMatrix, or the two directions
    // disagree.
    const float t = std::tan(Mathf::Clamp(fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    view = Vector3{nx * t * aspect() * p.z, ny * t * p.z, p.z};
  }
  return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// Two points one metre apart in depth give the direction for both projections: spreading rays in
// perspective, parallel ones in orthographic. The ray starts at the near distance, and p.z is
// ignored.
ViewRay Camera::ViewportPointToRay(Vector3 p) const {
  const Vector3 a = ViewportToWorldPoint(Vector3{p.x, p.y, nearClipPlane});
  const Vector3 b = ViewportToWorldPoint(Vector3{p.x, p.y, nearClipPlane + 1});
  return ViewRay{a, (b - a).normalized()};
}

ViewRay Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace engine
