#pragma once
// The camera that follows the player's racer, and the viewpoints a racer carries for it.
//
// TROVA_PlayerCamera has three modes: the chase view (behind and above the racer, turning after
// it with damping, further back the faster it goes, swung to the side or behind by the look
// flags), a fixed view at one of the racer's viewpoint markers, and a first-person view at one
// with look-around (orbit input, snapping back to the centre after a second without it). The
// camera button raises `index` and cycles: chase (-1) -> each TROVA_ChildCameraPosition of the
// racer in hierarchy order -> chase again (in a replay: the cinematic camera).
//
// It finds its target by the tag "Player" (each frame until there is one) and takes its rigid
// body and viewpoints. It never passes through the racer's body: a change of view is a cut, and
// the chase view is kept outside the racer's box by `clearance` metres (the near plane's own
// reach is added), so no damping or look swing carries the camera through it.
//
// Units: m, m/s, degrees, seconds; dampings are fractions per second.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"
#include "racing/racer_body.h"

namespace CVLN {

class TROVA_PlayerCamera : public engine::Component {
 public:
  enum class CameraMode { Chase = 0, Fixed = 1, FirstPerson = 2 };

  CameraMode cameraMode = CameraMode::Chase;
  engine::Handle<engine::RigidBody> rigid;
  engine::Handle<engine::Transform> target;
  engine::Handle<engine::GameObject> needle;  // shown in chase and fixed views, hidden in first person
  float distance = 5;            // chase distance at rest
  float height = 1.5f;           // chase height above the target
  float lookAtHeight = 0.5f;     // aim point above the target
  float heightDamping = 5;
  float rotationDamping = 2.5f;
  float distanceZoomSpeed = 5;
  float distanceMultiplier = 0.05f;  // extra distance per m/s of speed
  bool distanceBasedOnVelocity = true;
  float currentDistance = 0, wantedRotationAngle = 0, wantedHeight = 0, currentRotationAngle = 45, currentHeight = 0;
  engine::Quaternion currentRotation = engine::Quaternion::identity();
  engine::Vector3 lookAtVector, wantedPosition;
  engine::Vector3 velocityDir;   // the target's velocity in its own frame
  bool lookLeft = false, lookRight = false, lookBack = false;  // written by the player's input
  float xSpeed = 100, ySpeed = 100;   // first-person look, degrees per second per unit of input
  float yMinLimit = -20, yMaxLimit = 30;
  float xMinLimit = -60, xMaxLimit = 60;
  float x = 0, y = 0;                 // first-person look angles
  bool canOrbit = false;
  bool allowOrbit = true;
  bool autoSnapRotation = true;       // the look returns to the centre a second after its input
  float orbitX = 0, orbitY = 0;       // look input, written by the player's input
  float autoSnapTimer = 0;
  std::vector<engine::Handle<engine::Transform>> fixedCamPosition;  // the racer's viewpoint markers
  int index = -1;                     // the viewpoint in use; -1 the chase view

  // ---- our additions ----
  // The chase view's distance, height and aim grown to suit the racer when it is found: far
  // enough behind (0.8 × its length + 3.5) and high enough (1.5 × its height) to see over a bus.
  bool fitToTarget = false;
  float clearance = 0.3f;  // m the chase view keeps outside the racer's box, near plane aside

  // index + 1, then the viewpoints are cycled.
  void SwitchCameras();
  // Takes the mode of the viewpoint at `index`; past the last: the chase view behind the racer
  // (in a replay the cinematic camera instead).
  void ChangeCameraPositions();
  // The racer's box, as the chase view keeps outside it.
  const BodyBox& targetBox() const { return box_; }

  const engine::MethodTable* methods() const override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void FindTarget();
  void Chase();
  void FirstPerson();
  void PlaceAtViewpoint(const engine::Transform& viewpoint, engine::Quaternion turn);
  void ShowNeedle(bool on);
  float Margin() const;

  BodyBox box_;
};

// A viewpoint inside a vehicle template: the fixed view or the first-person view that the player
// camera takes when cycled to it (its position and rotation).
class TROVA_ChildCameraPosition : public engine::Component {
 public:
  TROVA_PlayerCamera::CameraMode mode = TROVA_PlayerCamera::CameraMode::Fixed;
};

}  // namespace CVLN
