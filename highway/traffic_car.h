#pragma once
// A highway traffic car: keeps its lane, follows the car ahead through a look-ahead volume, now
// and then changes lane with its indicators, and stops with hazard lights after a collision.
// Speeds in m/s.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"

class TROVA_ZR_GamePlayHandler;
class TROVA_ZR_TrafficPooling;

class TROVA_ZR_TrafficCar : public engine::Component {
 public:
  enum class ChangingLines { Straight = 0, Right = 1, Left = 2 };
  enum class SignalsOn { Off = 0, Right = 1, Left = 2, All = 3 };

  engine::Handle<TROVA_ZR_GamePlayHandler> ZR_GamePlayHandlerInstance;
  engine::Handle<TROVA_ZR_TrafficPooling> ZR_TrafficPoolingInstance;
  engine::Handle<engine::RigidBody> rigid;
  bool immobilized = false;
  engine::Handle<engine::BoxCollider> bodyCollider;
  engine::Handle<engine::BoxCollider> triggerCollider;
  ChangingLines changingLines = ChangingLines::Straight;
  int currentLine = 0;
  float maximumSpeed = 10;   // m/s, drawn anew at every re-placement
  float _maximumSpeed = 10;  // the template's
  float desiredSpeed = 0;
  float distance = 50;       // m to the car in the look-ahead volume; 50 at rest
  engine::Quaternion steeringAngle;
  std::vector<engine::Handle<engine::Transform>> wheelModels;
  float wheelRotation = 0;
  std::vector<engine::Handle<engine::Light>> headLights, brakeLights, signalLights;
  bool headlightsOn = false, brakingOn = false;
  SignalsOn signalsOn = SignalsOn::Off;
  float signalTimer = 0;
  float spawnProtection = 0;  // s since the last re-placement
  std::shared_ptr<engine::AudioClip> engineSound;
  engine::Handle<engine::AudioSource> engineSoundSource;
  // The engine comes in over this long after each placement (the first one too), so a pool of
  // cars placed in one frame at the hand-over does not start a dozen engines in one beat.
  static constexpr float kEngineFadeInSeconds = 1.2f;

  TROVA_ZR_GamePlayHandler* ZR_GamePlayHandler();
  TROVA_ZR_TrafficPooling* ZR_TrafficPooling();

  void ChangeLines();
  void OnReAligned();
  void SpeedUp();

  const engine::MethodTable* methods() const override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Lamps(float dt);
  bool twoWay();
  float engineFade_ = 0;  // 0 .. 1 of the fade-in
};

struct TROVA_ZR_BoundsExtension {
  // True when `bounds` contains the point of `target` closest to `t`'s position.
  static bool ContainBounds(const engine::Transform& t, const engine::Bounds& bounds, const engine::Bounds& target);
};
