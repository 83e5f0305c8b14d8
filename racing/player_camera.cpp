/*
 * Places the camera for the player's racer, either in a smoothed chase view or at viewpoints
 * marked on the racer. Update searches until a target exists, and finding one also gathers the
 * viewpoints and the body box. SwitchCameras steps index through the viewpoints, with -1 standing
 * for the chase view, and LateUpdate sets the pose according to cameraMode. Index and cameraMode
 * have to agree, because the viewpoint modes read fixedCamPosition at index.
 */
#include "racing/player_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "racing/camera_manager.h"
#include "racing/race_manager.h"

using namespace engine;

namespace CVLN {

namespace {

// A look angle brought back by one turn when it passed ±360, then clamped.
float ClampLookAngle(float angle, float lo, float hi) {
  // Wrapping comes before the clamp: with limits of ±60, 370 becomes 10 instead of sticking at 60.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return Mathf::Clamp(angle, lo, hi);
}

}  // namespace

const MethodTable* TROVA_PlayerCamera::methods() const {
  // Makes SwitchCameras callable by its name as a message; the table is built once and shared.
  static const MethodTable t = MethodTable().Message("SwitchCameras", &TROVA_PlayerCamera::SwitchCameras);
  return &t;
}

void TROVA_PlayerCamera::Start() {
  index = -1;
  if (Camera* cam = GetComponent<Camera>()) cam->depth = -1;
}

void TROVA_PlayerCamera::Update() {
  if (!target) FindTarget();
}

void TROVA_PlayerCamera::FindTarget() {
  GameObject* player = GameObject::FindWithTag("Player");
  if (!player) return;
  target = player->transform();
  rigid = player->GetComponent<RigidBody>();
  // This can run again for a new racer, so the old racer's viewpoints must go first.
  fixedCamPosition.clear();
  for (TROVA_ChildCameraPosition* marker : player->GetComponentsInChildren<TROVA_ChildCameraPosition>(true))
    fixedCamPosition.emplace_back(marker->transform());
  box_ = BodyBoxOf(*player);
  if (fitToTarget && !box_.empty) {
    // The fit can only enlarge the settings. A body 4 m long asks for 0.8 × 4 + 3.5 = 6.7 m, so a
    // distance of 5 grows to 6.7 while 8 stays.
    distance = std::max(distance, 0.8f * box_.size().z + 3.5f);
    height = std::max(height, 1.5f * box_.max.y);
    lookAtHeight = std::max(lookAtHeight, 0.6f * box_.max.y);
  }
  // Behind the racer from the first frame, not zooming out of it.
  currentDistance = distance;
  currentRotationAngle = target->eulerAngles().y;
  // The same index may now point at a different kind of viewpoint, or past the end, so the mode is
  // chosen again.
  if (index >= 0) ChangeCameraPositions();
}

void TROVA_PlayerCamera::SwitchCameras() {
  ++index;
  ChangeCameraPositions();
}

void TROVA_PlayerCamera::ChangeCameraPositions() {
  // With two viewpoints, successive switches give 0, 1, then 2, which is past the end and falls
  // through to the chase view and -1. During a replay that last step also activates the cinematic
  // camera.
  if (index >= 0 && index < static_cast<int>(fixedCamPosition.size())) {
    const Transform* viewpoint = fixedCamPosition[static_cast<size_t>(index)].get();
    const auto* marker = viewpoint ? viewpoint->gameObject()->GetComponent<TROVA_ChildCameraPosition>() : nullptr;
    cameraMode = marker && marker->mode == CameraMode::FirstPerson ? CameraMode::FirstPerson : CameraMode::Fixed;
    return;
  }
  if (const Transform* t = target.get()) currentRotationAngle = t->eulerAngles().y;
  cameraMode = CameraMode::Chase;
  index = -1;
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (race && race->_raceState == TROVA_RaceManager::RaceState::Replay)
    if (TROVA_CameraManager* cameras = TROVA_CameraManager::instance.get()) cameras->ActivateCinematicCamera();
}

void TROVA_PlayerCamera::LateUpdate() {
  if (!target) return;
  const Transform* viewpoint = index >= 0 && index < static_cast<int>(fixedCamPosition.size())
                                   ? fixedCamPosition[static_cast<size_t>(index)].get()
                                   : nullptr;
  if (cameraMode != CameraMode::Chase && !viewpoint) {
    // The viewpoint went with its racer: back to the chase view.
    index = -1;
    cameraMode = CameraMode::Chase;
  }
  switch (cameraMode) {
    case CameraMode::FirstPerson:
      FirstPerson();
      ShowNeedle(false);
      break;
    case CameraMode::Fixed:
      PlaceAtViewpoint(*viewpoint, Quaternion::identity());
      ShowNeedle(true);
      break;
    case CameraMode::Chase:
      Chase();
      ShowNeedle(true);
      break;
  }
}

void TROVA_PlayerCamera::ShowNeedle(bool on) {
  // Compares first, so SetActive is called on a change and not every frame.
  if (GameObject* n = needle.get(); n && n->activeSelf() != on) n->SetActive(on);
}

float TROVA_PlayerCamera::Margin() const {
  // The near plane's corners reach this far from the camera: they too stay out of the body.
  const Camera* cam = GetComponent<Camera>();
  if (!cam) return clearance;
  // Half the near plane's height, from the vertical field of view. A near plane of 0.3 at 60
  // degrees and 16:9 gives 0.173 by 0.308, so the corners lie about 0.46 from the camera, and that
  // is added to the clearance.
  const float halfHeight = cam->nearClipPlane * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
  const float halfWidth = halfHeight * cam->aspect();
  return clearance + std::sqrt(cam->nearClipPlane * cam->nearClipPlane + halfHeight * halfHeight + halfWidth * halfWidth);
}

void TROVA_PlayerCamera::Chase() {
  Transform* t = target.get();
  Transform* cam = transform();
  const float dt = Time::deltaTime();
  const float targetYaw = t->eulerAngles().y;
  wantedHeight = t->position().y + height;
  // Height and yaw are read back from the camera itself, so a push by OutsideBody last frame
  // becomes the start of this frame's smoothing.
  currentHeight = cam->position().y;
  currentRotationAngle = cam->eulerAngles().y;
  // Without this condition the angle set by a look flag last frame would be overwritten before it
  // is used.
  if (!lookLeft && !lookRight && !lookBack) wantedRotationAngle = targetYaw;
  // Takes the short way round through 0/360. A damping of 3 with a 0.02 s frame closes 6% of the
  // gap.
  currentRotationAngle = Mathf::LerpAngle(currentRotationAngle, wantedRotationAngle, rotationDamping * dt);
  currentHeight = Mathf::Lerp(currentHeight, wantedHeight, heightDamping * dt);
  const RigidBody* body = rigid.get();
  const Vector3 velocity = body ? body->velocity() : Vector3::zero();
  const float wantedDistance = distance + (distanceBasedOnVelocity ? velocity.magnitude() * distanceMultiplier : 0.0f);
  currentDistance = Mathf::Lerp(currentDistance, wantedDistance, distanceZoomSpeed * dt);
  velocityDir = t->InverseTransformDirection(velocity);
  // The look flags turn the wanted angle for the next frame; looking back wins.
  if (lookLeft) wantedRotationAngle = targetYaw - 90;
  if (lookRight) wantedRotationAngle = targetYaw + 90;
  if (lookBack) wantedRotationAngle = targetYaw + 180;
  currentRotation = Quaternion::Euler(0, currentRotationAngle, 0);
  const Vector3 at = t->position();
  wantedPosition = Vector3{at.x, currentHeight, at.z} - currentRotation * Vector3::forward() * currentDistance;
  // The aim has to follow this step, since moving the camera out of the body changes the direction
  // to the look point.
  cam->SetPosition(OutsideBody(*t, box_, wantedPosition, Margin()));
  lookAtVector = at + Vector3::up() * lookAtHeight;
  cam->LookAt(lookAtVector);
}

void TROVA_PlayerCamera::FirstPerson() {
  // Not tested for null here: LateUpdate has already gone back to the chase view if the viewpoint
  // is missing.
  const Transform* viewpoint = fixedCamPosition[static_cast<size_t>(index)].get();
  const float dt = Time::deltaTime();
  if (allowOrbit) {
    x += orbitX * xSpeed * dt;
    y -= orbitY * ySpeed * dt;
  }
  if (orbitX != 0 || orbitY != 0) {
    autoSnapTimer = 0;
  } else {
    autoSnapTimer += dt;
    // After a second without orbit input the view eases back to straight ahead, by 3% per 0.02 s
    // frame; any input restarts the wait.
    if (autoSnapTimer >= 1 && autoSnapRotation) {
      x = Mathf::Lerp(x, 0, 1.5f * dt);
      y = Mathf::Lerp(y, 0, 1.5f * dt);
    }
  }
  // Clamped after both the orbit and the snap, so the stored angles stay within their limits from
  // frame to frame.
  y = ClampLookAngle(y, yMinLimit, yMaxLimit);
  x = ClampLookAngle(x, xMinLimit, xMaxLimit);
  PlaceAtViewpoint(*viewpoint, Quaternion::Euler(y, x, 0));
}

void TROVA_PlayerCamera::PlaceAtViewpoint(const Transform& viewpoint, Quaternion turn) {
  // Multiplying on the right applies the turn in the viewpoint's own frame, so the look angles
  // tilt along with the racer.
  transform()->SetPositionAndRotation(viewpoint.position(), viewpoint.rotation() * turn);
}

}  // namespace CVLN
