/*
 * Places three independent cameras round the player's racer. Each looks for its target in Update
 * while it has none, and moves in LateUpdate, after the frame's Updates have run. Until a target
 * is found, the camera stays where it is.
 */
#include "racing/race_cameras.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "racing/race_markers.h"

using namespace engine;

namespace CVLN {

namespace {

Transform* TaggedPlayer() {
  GameObject* g = GameObject::FindWithTag("Player");
  return g ? g->transform() : nullptr;
}

}  // namespace

// ---- the cinematic camera ----

float TROVA_CinematicCamera::CinematicFieldOfView(float distance) {
  // Written so that no distance divides: within 30 m (0 and -0 included) and for NaN, the closest
  // zoom; beyond, 60 - 900 / d, which tends to 60.
  if (!(distance > 30)) return 30;
  // Meets the near case without a jump: 30 at 30 m, then 40 at 45 m and 50 at 90 m.
  return 60 - 900 / distance;
}

void TROVA_CinematicCamera::Start() {
  // The viewpoints are gathered once; ones added under the parent later are not seen.
  cameraPositions.clear();
  if (const Transform* parent = CameraPositionsParent.get())
    for (Transform* t : DescendantsOf(*parent)) cameraPositions.emplace_back(t);
}

void TROVA_CinematicCamera::Update() {
  if (!target) target = TaggedPlayer();
}

void TROVA_CinematicCamera::LateUpdate() {
  const Transform* t = target.get();
  if (!t || cameraPositions.empty()) return;
  const Vector3 at = t->position();
  const Transform* nearest = nullptr;
  float best = Mathf::Infinity;
  for (const auto& h : cameraPositions) {
    const Transform* p = h.get();
    // A viewpoint may have been destroyed since Start.
    if (!p) continue;
    const float d = Vector3::Distance(p->position(), at);
    if (d < best) {
      best = d;
      nearest = p;
    }
  }
  if (!nearest) return;
  closestPosition = const_cast<Transform*>(nearest);
  transform()->SetPosition(nearest->position());
  transform()->LookAt(at);
  // Closes about 1/60 of the gap per frame at 60 frames a second, and goes on while game time is
  // stopped.
  if (Camera* cam = GetComponent<Camera>())
    cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, CinematicFieldOfView(Vector3::Distance(transform()->position(), at)),
                                   Time::unscaledDeltaTime());
}

// ---- the minimap's follower ----

void TROVA_MinimapFollowTarget::Update() {
  if (!target) target = TaggedPlayer();
}

void TROVA_MinimapFollowTarget::LateUpdate() {
  const Transform* t = target.get();
  if (!t) return;
  if (followRotation) {
    Vector3 e = transform()->eulerAngles();
    e.y = t->eulerAngles().y;
    transform()->SetRotation(Quaternion::Euler(e));
  }
  if (followPosition) transform()->SetPosition({t->position().x, height, t->position().z});
}

// ---- the orbit ----

void TROVA_OrbitAroundCamera::Update() {
  // The box is measured only when a target is newly found, not each frame.
  if (target) return;
  target = TaggedPlayer();
  if (Transform* t = target.get()) box_ = BodyBoxOf(*t->gameObject());
}

void TROVA_OrbitAroundCamera::LateUpdate() {
  const Transform* t = target.get();
  if (!t) return;
  x += rotateSpeed * Time::unscaledDeltaTime();
  const Vector3 at = t->position();
  // The offset turns in world axes, not with the racer: at x = 0 the camera is 7 m towards -z and
  // 1 m up with the default values, whichever way the racer faces.
  const Vector3 want = at + Quaternion::Euler(0, x, 0) * Vector3{0, height, -distance};
  // The position is corrected before the aim, so the view still centres on the racer after being
  // pushed outwards.
  transform()->SetPosition(OutsideBody(*t, box_, want, clearance));
  transform()->LookAt(at);
}

}  // namespace CVLN
