#include "highway/car_camera.h"

#include <cmath>
#include <string_view>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/gameplay_handler.h"
#include "highway/player_handler.h"
#include "vehicle/settings/gvm_settings.h"

using namespace engine;

namespace {
constexpr float kIntroSeconds = 1.5f;  // the opening drift before the camera takes the bus
constexpr float kIntroSpeed = 3;       // m/s along +z during the intro
constexpr float kRampSeconds = 0.85f;  // smoothing ramps in over this after the intro

bool Unset(Vector3 v) { return v == Vector3::zero(); }
bool AllInfinite(Vector3 v, float inf) { return v.x == inf && v.y == inf && v.z == inf; }
}  // namespace

const MethodTable* TROVA_ZR_CarCamera::methods() const {
  static const MethodTable t = MethodTable().Message("ChangeCamera", &TROVA_ZR_CarCamera::ChangeCamera);
  return &t;
}

void TROVA_ZR_CarCamera::OnEnable() {
  _instance.Claim(*this);
  spawnedSub_ =
      TROVA_ZR_PlayerHandler::OnPlayerSpawned.Add(this, [this](HighwayPlayer* p) { OnPlayerSpawned(TROVA_ZR_PlayerHandler::Of(p)); });
  diedSub_ = TROVA_ZR_PlayerHandler::OnPlayerDied.Add(this, [this](TROVA_ZR_PlayerHandler* p) { OnPlayerCrashed(p); });
}

void TROVA_ZR_CarCamera::OnDisable() {
  _instance.Release(*this);
  TROVA_ZR_PlayerHandler::OnPlayerSpawned.Remove(spawnedSub_);
  TROVA_ZR_PlayerHandler::OnPlayerDied.Remove(diedSub_);
}

void TROVA_ZR_CarCamera::Start() {
  cam = GetComponent<Camera>();
  // The opening shot: low beside the road ahead of the spawn, looking across it.
  transform()->SetPositionAndRotation({2, 1, 55}, Quaternion::Euler(0, -40, 0));
  // One listener, on its own child, so it can sit at the bus's x while the camera does not.
  if (AudioListener* own = GetComponent<AudioListener>()) DestroyImmediate(own);
  GameObject* listener = GameObject::Create("Audio Listener");
  listener->transform()->SetParent(transform(), false);
  listener->AddComponent<AudioListener>();
  audioListener = listener;
  if (const TROVA_ZR_GamePlayHandler* run = TROVA_ZR_GamePlayHandler::Instance();
      run && run->mode == TROVA_ZR_GamePlayHandler::Mode::Bomb)
    distance = 10;  // the bomb bus is longer: stand further back
}

void TROVA_ZR_CarCamera::OnPlayerSpawned(TROVA_ZR_PlayerHandler* player) {
  if (player && player->gameObject()) Follow(*player->gameObject());
}

void TROVA_ZR_CarCamera::OnPlayerCrashed(TROVA_ZR_PlayerHandler* player) {
  gameover = true;
  // The bomb bus stops where it blows up; drifting on down the road would leave the blast behind
  // the camera (and from the driver's seat it is never seen): watch it from outside instead.
  watchWreck_ = player && std::string_view(player->endReason()) == "bomb";
}

void TROVA_ZR_CarCamera::Follow(GameObject& bus) {
  playerCar = bus.transform();
  playerRigid = bus.GetComponent<RigidBody>();
  hoodCam = bus.GetComponentInChildren<TROVA_GVM_HoodCamera>(true);
  tpsCam = bus.GetComponentInChildren<TROVA_GVM_WheelCamera>(true);
  if (GameObject* m = GameObject::Find("Mirrors")) mirrors = m;
  body_ = Bounds{};
  for (BoxCollider* b : bus.GetComponentsInChildren<BoxCollider>(true)) {
    if (b->isTrigger) continue;
    const Transform* t = b->transform();
    body_ = Bounds(bus.transform()->InverseTransformPoint(t->TransformPoint(b->center)), Vector3::Scale(b->size, t->lossyScale()));
    break;
  }
}

void TROVA_ZR_CarCamera::KeepOutOfTheBody() {
  if (!playerCar || body_.size().sqrMagnitude() == 0) return;
  Transform* t = transform();
  Vector3 local = playerCar->InverseTransformPoint(t->position());
  const Vector3 lo = body_.min() - Vector3::one() * kBodyClearance, hi = body_.max() + Vector3::one() * kBodyClearance;
  if (local.x <= lo.x || local.x >= hi.x || local.y <= lo.y || local.y >= hi.y || local.z <= lo.z || local.z >= hi.z) return;
  local.y = hi.y;
  t->SetPosition(playerCar->TransformPoint(local));
}

void TROVA_ZR_CarCamera::ChangeCamera() { AdvanceView(1); }

void TROVA_ZR_CarCamera::AdvanceView(int steps) {
  cameraSwitchCount += steps;
  if (cameraSwitchCount > 2) cameraSwitchCount = 0;
}

void TROVA_ZR_CarCamera::Update() {
  if (TouchInput::GetKeyDown(TROVA_GVM_Settings::InstanceOrDefaults()->changeCameraKB)) ChangeCamera();
}

void TROVA_ZR_CarCamera::FixedUpdate() {
  if (!playerRigid) return;
  speed = Mathf::Lerp(speed, playerRigid->velocity().magnitude() * 3.6f, 1.5f * Time::fixedDeltaTime());
}

float TROVA_ZR_CarCamera::Ramp() const {
  return Mathf::Clamp(Time::timeSinceLevelLoad() - kIntroSeconds, 0.0f, kRampSeconds);
}

bool TROVA_ZR_CarCamera::RunPaused() const {
  const TROVA_ZR_GamePlayHandler* run = TROVA_ZR_GamePlayHandler::Instance();
  return run && run->paused;
}

void TROVA_ZR_CarCamera::LateUpdate() {
  if (!playerCar) {
    // No spawn announcement (a scene without the player's run): follow the scene's vehicle.
    if (TROVA_GVM_CarControllerV3* v = TROVA_GVM_CarControllerV3::Instance()) Follow(*v->gameObject());
    return;
  }
  if (RigidBody* body = playerCar->gameObject()->GetComponent<RigidBody>(); body != playerRigid.get())
    playerRigid = body;
  if (!cam) cam = GetComponent<Camera>();
  Transform* t = transform();
  const float dt = Time::deltaTime();

  if (Time::timeSinceLevelLoad() < kIntroSeconds) {
    t->Translate(Vector3::forward() * (kIntroSpeed * dt), Space::World);
  } else {
    // Into or out of the cab the camera cuts: a sweep from the driver's seat to a view outside
    // would pass through the bus (a frame of the inside of the paint, then only wheels).
    const bool cut = viewed_ && cameraMode != lastMode_ && (cameraMode == CameraMode::FPS || lastMode_ == CameraMode::FPS);
    if (cam) cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, targetFieldOfView, 3 * dt);
    if (watchWreck_) {
      // The bomb went off: hold on the wreck from outside, whatever the view was.
      t->SetPositionAndRotation(playerCar->position() + kWreckView,
                                Quaternion::LookRotation(playerCar->position() + Vector3{0, 1.5f, 0} - (playerCar->position() + kWreckView)));
      if (mirrors) mirrors->SetActive(false);
      targetFieldOfView = tpsFOV;
    } else if (!gameover) {
      switch (cameraMode) {
        case CameraMode::FPS:
          if (hoodCam) {
            FPS();
            if (mirrors) mirrors->SetActive(true);
          } else {
            AdvanceView(2);
          }
          break;
        case CameraMode::TPS:
          if (tpsCam) {
            TPS();
            if (mirrors) mirrors->SetActive(false);
          } else {
            AdvanceView(2);
          }
          break;
        case CameraMode::Top:
          TOP();
          if (mirrors) mirrors->SetActive(false);
          break;
      }
      if (cut && cameraMode != CameraMode::FPS) {
        // Straight to the new view's place, turn and lens.
        t->SetPosition(targetPosition);
        t->SetRotation(Quaternion::Euler(cameraMode == CameraMode::TPS ? rotation * 0.25f : rotation, 0, 0));
        if (cam) cam->fieldOfView = targetFieldOfView;
      } else if (cut && cam) {
        cam->fieldOfView = targetFieldOfView;
        t->SetRotation(Quaternion::identity());
      }
      const auto props = TROVA_ZR_LaneRunnerProperties::Instance();
      if (props && props->_shakeCamera) targetPosition += Random::insideUnitSphere() * (speed * maxShakeAmount);
      if (cameraMode != CameraMode::FPS) KeepOutOfTheBody();
      lastMode_ = cameraMode;
      viewed_ = true;
    } else if (Time::timeScale() >= 1) {
      // The run is over: carry on down the road at the last frame's pace.
      t->Translate(Vector3{0, 0, Mathf::Max(currentT, 0.0f)}, Space::World);
    }
    switch (cameraSwitchCount) {
      case 2: cameraMode = CameraMode::Top; break;
      case 1: cameraMode = CameraMode::TPS; break;
      case 0: cameraMode = CameraMode::FPS; break;
      default: break;
    }
    if (Speedo) Speedo->SetActive(cameraMode != CameraMode::FPS && !RunPaused());
  }

  const Vector3 at = t->position();
  if (audioListener) audioListener->transform()->SetPosition({playerCar->position().x, at.y, at.z});
  pastFollowerPosition = at;
  pastTargetPosition = targetPosition;
  currentT = at.z - oldT;
  oldT = at.z;
}

void TROVA_ZR_CarCamera::Place(Vector3 pastPosition, Vector3 pastTarget, Vector3 target, float rate, float fov) {
  transform()->SetPosition(SmoothApproach(pastPosition, pastTarget, target, rate));
  targetFieldOfView = fov;
}

void TROVA_ZR_CarCamera::TOP() {
  Transform* t = transform();
  t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::Euler(rotation, 0, 0), 2 * Time::deltaTime()));
  const Vector3 bus = playerCar->position();
  targetPosition = Vector3{0, bus.y, bus.z} - t->forward() * distance;
  targetPosition.y = height;
  Place(pastFollowerPosition, pastTargetPosition, targetPosition, speed / 10 * Ramp(), topFOV);
}

void TROVA_ZR_CarCamera::TPS() {
  Transform* t = transform();
  t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::Euler(rotation * 0.25f, 0, 0), 2 * Time::deltaTime()));
  const Vector3 point = tpsCam->transform()->position();
  targetPosition = {playerCar->position().x, point.y, point.z};
  Place(pastFollowerPosition, pastTargetPosition, targetPosition, speed / 3 * Ramp(), tpsFOV);
}

void TROVA_ZR_CarCamera::FPS() {
  Transform* t = transform();
  t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::identity(), 2 * Time::deltaTime()));
  // The approach is handed the hood point as past, past target and target: it lands exactly on it.
  targetPosition = hoodCam->transform()->position();
  Place(targetPosition, targetPosition, targetPosition, speed / 3 * Ramp(), fpsFOV);
}

Vector3 TROVA_ZR_CarCamera::SmoothApproach(Vector3 pastPosition, Vector3 pastTarget, Vector3 target,
                                           float delta) const {
  const Vector3 here = transform()->position();
  if (Time::timeScale() == 0 || !std::isfinite(delta) || delta == 0) return here;
  if (Unset(pastPosition) || Unset(pastTarget) || Unset(target)) return here;
  // Chase a target moving at constant velocity v: the lag behind it decays as e^-t.
  const float k = Time::deltaTime() * delta + 0.00001f;
  const Vector3 v = (target - pastTarget) / k;
  const Vector3 f = pastPosition - pastTarget + v;
  const Vector3 result = target - v + f * std::exp(-k);
  if (AllInfinite(result, Mathf::Infinity) || AllInfinite(result, -Mathf::Infinity) || Unset(result)) return here;
  return result;
}
