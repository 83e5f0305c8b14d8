#pragma once
// The race's cameras: TROVA_CameraManager (a scene singleton) keeps the starting-grid, player and
// cinematic cameras in `cameraList`, enables exactly one of them at a time when the race manager
// (or a replay) asks, carries the scene's one sound listener on the camera in use, and runs the
// minimap camera only while the race is `Racing`.
//
// On creation it makes the object "AudioListener" with the scene's only listener (every other
// listener goes) and lists each of the three cameras it was given once. Activating a camera that
// is missing changes nothing; the listener then stays where it is. Only the Camera components are
// switched: each camera's own component (the player camera, the cinematic camera, the orbit) keeps
// following its target, so a camera switched on is already where it should be.
//
// TROVA_CameraSwitcher is the camera button of a scene: it advances the player camera's viewpoint.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/render/camera.h"

namespace CVLN {

class TROVA_CameraManager : public engine::Component {
 public:
  static inline engine::SceneInstance<TROVA_CameraManager> instance;

  std::vector<engine::Handle<engine::Camera>> cameraList;
  engine::Handle<engine::GameObject> audioListener;  // made on creation
  engine::Handle<engine::Camera> startingGridCamera, playerCamera, cinematicCamera, minimapCamera;

  void ActivatePlayerCamera();
  void ActivateStartingGridCamera();
  void ActivateCinematicCamera();
  // From the cinematic camera to the player camera; from the player camera to its next viewpoint.
  void SwicthBetweenReplayCameras();
  // The listed camera that is enabled (null when none is).
  engine::Camera* activeCamera() const;

  const engine::MethodTable* methods() const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Activate(engine::Camera* camera);
  void MoveListener(engine::Camera& camera);
};

class TROVA_CameraSwitcher : public engine::Component {
 public:
  // The scene's player camera goes to its next viewpoint (after the last, back to the chase).
  void SwitchCameras();
  const engine::MethodTable* methods() const override;
};

}  // namespace CVLN
