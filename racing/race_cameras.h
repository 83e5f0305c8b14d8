#pragma once
// The race's other cameras, each on its own camera object, each finding the player's racer by the
// tag "Player" (each frame until there is one):
//
//   TROVA_CinematicCamera      jumps to the placed viewpoint nearest the racer (the descendants of
//                              CameraPositionsParent; the first of equally near ones), looks at it
//                              and zooms: the field of view eases (by the unscaled frame time)
//                              towards CinematicFieldOfView(distance): 30° within 30 m, 45° at
//                              60 m, towards 60° far away. Used for replays.
//   TROVA_MinimapFollowTarget  keeps a camera (the minimap's) `height` metres over the racer and/or
//                              turned to its heading.
//   TROVA_OrbitAroundCamera    circles the racer at `distance` behind and `height` above, turning
//                              rotateSpeed degrees a second of real time, looking at it (the
//                              starting grid's camera). It keeps outside the racer's body.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "racing/racer_body.h"

namespace CVLN {

class TROVA_CinematicCamera : public engine::Component {
 public:
  engine::Handle<engine::Transform> target;
  engine::Handle<engine::Transform> CameraPositionsParent;
  std::vector<engine::Handle<engine::Transform>> cameraPositions;
  engine::Handle<engine::Transform> closestPosition;

  // 60 - 30 × min(1, 30 / distance) degrees, and 30 at no distance at all (the racer on the
  // viewpoint) or a distance that is no number.
  static float CinematicFieldOfView(float distance);

  void Start() override;
  void Update() override;
  void LateUpdate() override;
};

class TROVA_MinimapFollowTarget : public engine::Component {
 public:
  engine::Handle<engine::Transform> target;
  float height = 100;         // m above the ground's origin (the racer's x and z)
  bool followPosition = false;
  bool followRotation = false;  // the racer's yaw; the camera's own pitch and roll kept

  void Update() override;
  void LateUpdate() override;
};

class TROVA_OrbitAroundCamera : public engine::Component {
 public:
  engine::Handle<engine::Transform> target;
  float distance = 7;     // m
  float height = 1;       // m
  float rotateSpeed = 5;  // degrees per second of real time
  float x = 0;            // degrees round the racer

  // ---- our addition ----
  float clearance = 0.5f;  // m kept outside the racer's body

  void Update() override;
  void LateUpdate() override;

 private:
  BodyBox box_;
};

}  // namespace CVLN
