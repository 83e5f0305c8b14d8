/*
 * Switches the view by enabling one Camera component, disabling the others in the list and moving
 * the sound listener onto the chosen one. Awake builds both the listener and the list that
 * activeCamera and Activate walk, so it has to run before an activation can take effect. The
 * activation methods can also be called by name through the table from methods(). The minimap
 * camera stays outside the list, and Update drives it by polling the race state.
 */
#include "racing/camera_manager.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "racing/player_camera.h"
#include "racing/race_manager.h"

using namespace engine;

namespace CVLN {

const MethodTable* TROVA_CameraManager::methods() const {
  static const MethodTable t = MethodTable()
                                   .Message("ActivatePlayerCamera", &TROVA_CameraManager::ActivatePlayerCamera)
                                   .Message("ActivateStartingGridCamera", &TROVA_CameraManager::ActivateStartingGridCamera)
                                   .Message("ActivateCinematicCamera", &TROVA_CameraManager::ActivateCinematicCamera)
                                   .Message("SwicthBetweenReplayCameras", &TROVA_CameraManager::SwicthBetweenReplayCameras);
  return &t;
}

void TROVA_CameraManager::Awake() {
  // One listener in the scene, carried by the camera in use.
  for (AudioListener* other : FindObjectsOfType<AudioListener>()) DestroyImmediate(other);
  GameObject* listener = GameObject::Create("AudioListener");
  listener->AddComponent<AudioListener>();
  audioListener = listener;
  for (const Handle<Camera>& c : {startingGridCamera, playerCamera, cinematicCamera}) {
    if (!c) continue;
    // Compares the cameras behind the handles, so one camera given two roles, or already listed in
    // the scene, is entered once.
    const bool listed = std::any_of(cameraList.begin(), cameraList.end(), [&](const Handle<Camera>& h) { return h.get() == c.get(); });
    if (!listed) cameraList.push_back(c);
  }
  // With no listed camera enabled yet, the listener stays unparented until the first successful
  // Activate.
  if (Camera* active = activeCamera()) MoveListener(*active);
}

void TROVA_CameraManager::OnEnable() { instance.Claim(*this); }

void TROVA_CameraManager::OnDisable() { instance.Release(*this); }

void TROVA_CameraManager::Update() {
  Camera* minimap = minimapCamera.get();
  if (!minimap) return;
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  // A scene without a race manager counts as not racing, which keeps the minimap off.
  const bool racing = race && race->_raceState == TROVA_RaceManager::RaceState::Racing;
  if (minimap->enabled() != racing) minimap->SetEnabled(racing);
}

Camera* TROVA_CameraManager::activeCamera() const {
  // If several cameras are enabled, the earliest in the list wins.
  for (const Handle<Camera>& c : cameraList)
    if (c && c->enabled()) return c.get();
  return nullptr;
}

void TROVA_CameraManager::ActivatePlayerCamera() { Activate(playerCamera.get()); }
void TROVA_CameraManager::ActivateStartingGridCamera() { Activate(startingGridCamera.get()); }
void TROVA_CameraManager::ActivateCinematicCamera() { Activate(cinematicCamera.get()); }

void TROVA_CameraManager::SwicthBetweenReplayCameras() {
  Camera* active = activeCamera();
  // The null test matters: with nothing enabled and no cinematic camera assigned, both sides would
  // be null and compare equal.
  if (active && active == cinematicCamera.get()) {
    ActivatePlayerCamera();
  } else if (active && active == playerCamera.get()) {
    if (auto* chase = active->GetComponent<TROVA_PlayerCamera>()) chase->SwitchCameras();
  }
}

void TROVA_CameraManager::Activate(Camera* camera) {
  if (!camera) return;
  // One pass switches the chosen camera on and the rest off, so only cameras in cameraList are
  // affected.
  for (const Handle<Camera>& c : cameraList)
    if (Camera* other = c.get()) other->SetEnabled(other == camera);
  MoveListener(*camera);
}

void TROVA_CameraManager::MoveListener(Camera& camera) {
  GameObject* listener = audioListener.get();
  if (!listener) return;
  listener->transform()->SetParent(camera.transform(), false);
  // Clearing the local pose after parenting puts the listener exactly at the camera, facing its
  // way.
  listener->transform()->SetLocalPosition(Vector3::zero());
  listener->transform()->SetLocalRotation(Quaternion::identity());
}

const MethodTable* TROVA_CameraSwitcher::methods() const {
  static const MethodTable t = MethodTable().Message("SwitchCameras", &TROVA_CameraSwitcher::SwitchCameras);
  return &t;
}

void TROVA_CameraSwitcher::SwitchCameras() {
  if (TROVA_PlayerCamera* chase = FindObjectOfType<TROVA_PlayerCamera>()) chase->SwitchCameras();
}

}  // namespace CVLN
