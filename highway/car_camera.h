#pragma once
// The highway's chase camera. After a short intro it follows the player's bus in one of three
// views: the high view (behind and above, over the road's centre line), the third-person view at
// the bus's wheel-camera point, and the first-person view at its hood-camera point. Each view has
// its own field of view; motion is smoothed by an exponential approach whose rate grows with the
// bus's speed, and may shake a little with speed. Into and out of the first-person view it cuts,
// and outside views keep out of the bus's body, so the camera never travels through it. The audio
// listener rides beside the camera at the bus's x, so the bus sounds centred. After the run ends
// the camera drifts on along the road.
//
// Units: m, degrees, km/h, seconds.
#include "engine/core/component.h"
#include "engine/core/math/bounds.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "vehicle/gvm.h"

class TROVA_ZR_PlayerHandler;

class TROVA_ZR_CarCamera : public engine::Component {
 public:
  enum class CameraMode { Top = 0, TPS = 1, FPS = 2 };

  static inline engine::SceneInstance<TROVA_ZR_CarCamera> _instance;  // the enabled camera
  CameraMode cameraMode = CameraMode::Top;          // the view used this frame
  engine::Handle<engine::GameObject> audioListener;  // made before the first frame
  int cameraSwitchCount = 0;                         // chosen view: 0 first-person, 1 third-person, 2 high
  engine::Handle<TROVA_GVM_HoodCamera> hoodCam;      // the bus's camera points
  engine::Handle<TROVA_GVM_WheelCamera> tpsCam;
  float targetFieldOfView = 50;                      // the field of view eases towards this
  float topFOV = 48, tpsFOV = 55, fpsFOV = 65;
  engine::Handle<engine::Transform> playerCar;
  engine::Handle<engine::RigidBody> playerRigid;
  bool gameover = false;
  engine::Handle<engine::Camera> cam;
  engine::Vector3 targetPosition{0, 0, 50};          // where the camera heads this frame
  engine::Vector3 pastFollowerPosition, pastTargetPosition;  // last frame's camera position and target
  float distance = 8;    // high view: m behind along the camera's forward axis
  float height = 12;     // high view: absolute height, m
  float rotation = 30;   // high view pitch; the third-person view uses a quarter of it
  float currentT = 0;    // the camera's z advance over the last frame, m
  float oldT = 0;        // the camera's z at the last frame
  float speed = 0;       // the bus's speed, smoothed, km/h
  float maxShakeAmount = 0.00025f;  // m of shake per km/h
  engine::Handle<engine::GameObject> mirrors;  // the scene's "Mirrors", on in the first-person view
  engine::Handle<engine::GameObject> Speedo;   // the speedometer, hidden in the first-person view

  // Outside views keep at least this far from the bus's body box (the lens's near plane is 0.3 m).
  static constexpr float kBodyClearance = 0.5f;
  // Where the camera stands to watch the bomb bus go up: behind, beside and above it, m.
  static constexpr engine::Vector3 kWreckView{-5, 6, -17};

  static TROVA_ZR_CarCamera* Instance() { return _instance.get(); }

  // The change-view button: first-person -> third-person -> high view -> first-person.
  void ChangeCamera();
  void OnPlayerSpawned(TROVA_ZR_PlayerHandler* player);
  void OnPlayerCrashed(TROVA_ZR_PlayerHandler* player);

  void TOP();
  void TPS();
  void FPS();
  // Where the camera goes this frame when it was at `pastPosition` chasing `pastTargetPosition` and
  // the target is now `targetPosition`; `delta` is the approach rate (1/s). Holds the camera where
  // it is when time stands still, when the rate is 0 or not finite, or when any position is unset
  // (exactly zero).
  engine::Vector3 SmoothApproach(engine::Vector3 pastPosition, engine::Vector3 pastTargetPosition,
                                 engine::Vector3 targetPosition, float delta) const;

  // "ChangeCamera" by name: the pause menu's camera button sends it to the main camera.
  const engine::MethodTable* methods() const override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  // Takes the bus to follow: its transform, body and camera points, and the scene's mirrors.
  void Follow(engine::GameObject& bus);
  // Moves the camera to `target` through the approach and eases the field of view target.
  void Place(engine::Vector3 pastPosition, engine::Vector3 pastTarget, engine::Vector3 target, float rate, float fov);
  // The view advances by `steps` (wrapping to 0 past the high view).
  void AdvanceView(int steps);
  // Smoothing ramps in over 0.85 s after the intro.
  float Ramp() const;
  bool RunPaused() const;
  // An outside view inside the body's box (in the bus's frame, grown by kBodyClearance) is
  // lifted out over its roof.
  void KeepOutOfTheBody();
  int spawnedSub_ = 0, diedSub_ = 0;
  // The body's box in the bus's frame (a zero size: unknown).
  engine::Bounds body_;
  CameraMode lastMode_ = CameraMode::Top;
  bool viewed_ = false;        // a view has been applied since the intro
  bool watchWreck_ = false;    // the bomb went off: the camera holds on the wreck
};
