#pragma once
// The highway and garage vehicle: drivetrain (inputs, gear curves, engine speed, clutch, gearbox,
// gear changes, reverse, engine start and stop, rev limiter, self-righting), the driving aids and
// highway helpers that run in the same physics step, and the vehicle's events.
//
// Units: speeds km/h (body velocities m/s), engine speed rpm, torques N·m, angles degrees,
// times seconds. Public fields first, in the order designers meet them.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/driver_seat.h"
#include "engine/core/event.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene_instance.h"
#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "vehicle/highway_hooks.h"
#include "vehicle/settings/gvm_settings.h"

class TROVA_GVM_WheelCollider;

class TROVA_GVM_CarControllerV3 : public engine::Component {
 public:
  enum class WheelType { FWD = 0, RWD = 1, AWD = 2, BIASED = 3 };
  enum class SteeringWheelRotateAround { XAxis, YAxis, ZAxis };
  enum class AudioType { OneSource, TwoSource, ThreeSource, Off };
  enum class IndicatorsOn { Off, Right, Left, All };

  // ---- driver inputs (raw; the effective forms below are what the drivetrain reads) ----
  // Written only by the holder of `seat`, once a step (docs/controls.md).
  float gasInput = 0;
  float brakeInput = 0;
  float steerInput = 0;       // -1 .. 1
  float handbrakeInput = 0;   // 0 .. 1
  float boostInput = 1;
  float fuelInput = 0;        // 0 .. 1
  float verticalAngle = 0;    // -1 .. 1, heading error
  float clutchInput = 0;      // 1 = open (no drive)
  float idleInput = 0;
  float minGasInput = 0;
  bool cutGas = false;
  bool permanentGas = false;
  // Who writes the raw inputs above: the on-screen controls (which also listen to the keyboard
  // and a game controller), the vehicle itself in the keyboard scheme or while its preview holds
  // the throttle open, or an automatic driver (the autopilot). The controls and the keyboard
  // scheme take an empty seat; an automatic driver takes it from whoever holds it, and leaves it
  // when it is switched off.
  engine::DriverSeat seat;

  // ---- drivetrain configuration ----
  WheelType _wheelTypeChoise = WheelType::RWD;
  float biasedWheelTorque = 100;  // % on the rear axle for BIASED
  float engineTorque = 2000;
  float brakeTorque = 5000;
  float minEngineRPM = 1000;
  float maxEngineRPM = 7000;
  float engineInertia = 1;         // at most engineInertia × 100 rpm of change per step
  float maxspeed = 220;            // km/h
  int totalGears = 6;
  float gearShiftingDelay = 0.35f;
  float gearShiftingThreshold = 0.85f;
  float clutchInertia = 0.25f;
  bool useClutchMarginAtFirstGear = false;
  bool useRevLimiter = false;
  bool autoGenerateGearCurves = true;
  bool autoGenerateTargetSpeedsForChangingGear = true;
  std::vector<engine::AnimationCurve> engineTorqueCurve;
  std::vector<float> maxSpeedForGear;
  std::vector<float> targetSpeedForGear;
  float orgMaxSpeed = 0;
  float orgGearShiftingThreshold = 0;
  float steerAngle = 20;
  float orgSteerAngle = 20;
  float highspeedsteerAngle = 15;
  float highspeedsteerAngleAtspeed = 250;
  float minimumSpeed = 20;  // km/h, > 0

  // ---- drivetrain state ----
  bool canControl = true;
  bool engineRunning = false;
  bool externalController = false;
  float speed = 0;           // km/h, ≥ 0
  int currentGear = 0;
  int direction = 1;         // 1 forward, -1 reverse, 0 neutral
  bool changingGear = false;
  bool NGear = false;
  bool canGoReverseNow = false;
  bool semiAutomaticGear = false;
  float rawEngineRPM = 0;
  float engineRPM = 0;
  float launched = 0;
  bool isSleeping = false;
  float resetTime = 0;

  // ---- wheels ----
  engine::Handle<engine::Transform> FrontLeftWheelTransform, FrontRightWheelTransform, RearLeftWheelTransform,
      RearRightWheelTransform;
  engine::Handle<TROVA_GVM_WheelCollider> FrontLeftWheelCollider, FrontRightWheelCollider, RearLeftWheelCollider,
      RearRightWheelCollider;
  std::vector<engine::Handle<TROVA_GVM_WheelCollider>> allWheelColliders;
  std::vector<engine::Handle<engine::Transform>> ExtraRearWheelsTransform;
  std::vector<engine::Handle<TROVA_GVM_WheelCollider>> ExtraRearWheelsCollider;
  bool applyEngineTorqueToExtraRearWheelColliders = true;
  engine::Handle<engine::Transform> COM;
  engine::Handle<engine::Transform> SteeringWheel;
  SteeringWheelRotateAround steeringWheelRotateAround = SteeringWheelRotateAround::ZAxis;

  // ---- driving aids, boost, fuel and heat ----
  bool ABS = false, TCS = false, ESP = false;
  bool steeringHelper = true, tractionHelper = false;
  bool applyCounterSteering = false;
  float ABSThreshold = 0.35f;
  float TCSStrength = 1;
  float ESPThreshold = 0.25f;
  float ESPStrength = 0.25f;
  float steerHelperLinearVelStrength = 0.1f, steerHelperAngularVelStrength = 0.1f;
  float tractionHelperStrength = 0.1f;
  bool ABSAct = false, TCSAct = false, ESPAct = false;
  bool overSteering = false, underSteering = false;
  float frontSlip = 0, rearSlip = 0;
  float antiRollFrontHorizontal = 5000, antiRollRearHorizontal = 5000, antiRollVertical = 0;
  engine::Handle<engine::Transform> velocityDirection, steeringDirection;
  float velocityAngle = 0;
  float oldRotation = 0;
  float angle = 0, angularVelo = 0;
  bool useNOS = false;
  float NoS = 100;
  float NoSConsumption = 25;
  float NoSRegenerateTime = 10;
  bool useTurbo = false;
  float turboBoost = 0;
  bool useExhaustFlame = false;
  bool useFuelConsumption = false;
  float fuelTankCapacity = 62, fuelTank = 62;
  float fuelConsumptionRate = 0.1f;
  bool useEngineHeat = false;
  float engineHeat = 15;
  float engineCoolingWaterThreshold = 60;
  float engineHeatRate = 1, engineCoolRate = 1;
  engine::Handle<HighwayRoad> roadPooling;
  float roadAngle = 0;
  bool useHelpersForHighway = true;
  float highwaySteeringHelper = 4;
  float highwayBrakingHelper = 4;  // m/s² per unit of brake pedal

  // ---- collision damage and chassis motion (vehicle/damage) ----
  // Hard hits dent the vehicle's own copies of its meshes (never its colliders), throw sparks and
  // sound a crash at the contact; `repairNow` brings the meshes back over a few seconds.
  struct originalMeshVerts {
    std::vector<engine::Vector3> meshVerts;  // undamaged positions, mesh space
  };
  bool useDamage = true;
  std::vector<engine::Handle<engine::MeshFilter>> deformableMeshFilters;  // empty: every mesh but the wheels'
  std::vector<originalMeshVerts> originalMeshData;
  engine::LayerMask damageFilter = engine::LayerMask::Everything();  // layers of what dents the vehicle
  float randomizeVertices = 1;                  // strength of the dents' per-vertex noise
  float damageRadius = 0.5f;                    // m around a contact, in mesh space
  float minimumVertDistanceForDamagedMesh = 0.002f;  // m: closer than this counts as repaired
  bool repairNow = false;                       // ask for a repair; cleared once it is done
  bool repaired = true;                         // the meshes are in their undamaged shape
  float maximumDamage = 0.5f;                   // m a vertex may move at most (0: no limit)
  float minimumCollisionForce = 5;              // m/s of relative speed that counts as a collision
  float damageMultiplier = 1;                   // dent depth factor
  int maximumContactSparkle = 5;                // spark emitters per vehicle
  std::vector<engine::Handle<engine::ParticleSystem>> contactSparkeList;
  engine::Vector3 localVector;                  // the last damaging hit's dent, vehicle space
  engine::Quaternion rot = engine::Quaternion::identity();  // turns every dent offset
  engine::Handle<engine::GameObject> chassis;   // the body shell that leans
  float chassisVerticalLean = 4, chassisHorizontalLean = 4;

  // ---- lights ----
  bool lowBeamHeadLightsOn = false, highBeamHeadLightsOn = false;
  IndicatorsOn indicatorsOn = IndicatorsOn::Off;
  float indicatorTimer = 0;

  // ---- sound (vehicle/car_audio.cpp) ----
  // Every source hangs under the child "All Audio Sources". Loops are built once, before the
  // vehicle's first physics step or frame; one-shots (start, gear change, crash) remove themselves
  // when their clip ends. Clips are resource names, resolved when a source is built.
  AudioType audioType = AudioType::OneSource;
  bool autoCreateEngineOffSounds = true;  // throttle-off loops = the on clips behind a 3 kHz low-pass
  std::string engineStartClip, engineClipHigh, engineClipMed, engineClipLow, engineClipIdle, engineClipHighOff,
      engineClipMedOff, engineClipLowOff, hornClip;
  engine::Handle<engine::AudioSource> engineStartSound, engineSoundHigh, engineSoundMed, engineSoundLow,
      engineSoundIdle, engineSoundHighOff, engineSoundMedOff, engineSoundLowOff, gearShiftingSound, crashSound,
      reversingSound, windSound, brakeSound, NOSSound, turboSound, blowSound, hornSound;
  // Playback rate of the engine layers across 0 .. 7000 rpm; 0 and 0 silence the engine (the
  // menu's sound switch).
  float minEngineSoundPitch = 0.75f, maxEngineSoundPitch = 1.75f;
  float minEngineSoundVolume = 0.05f, maxEngineSoundVolume = 0.85f;  // only the maximum is used

  // ---- events and the cached vehicle ----
  static inline engine::Event<TROVA_GVM_CarControllerV3*> OnGVMPlayerSpawned;
  static inline engine::Event<TROVA_GVM_CarControllerV3*> OnGVMPlayerDestroyed;
  static inline engine::Event<TROVA_GVM_CarControllerV3*, const engine::Collision&> OnGVMPlayerCollision;
  // The vehicle enabled last in the loaded scene, while it stays enabled.
  static TROVA_GVM_CarControllerV3* Instance() { return instance_.get(); }

  // ---- effective inputs: getters apply the rules, setters store the raw value ----
  float _gasInput() const;
  void Set_gasInput(float v) { gasInput = v; }
  float _brakeInput() const;
  void Set_brakeInput(float v) { brakeInput = v; }
  float _steerInput() const { return steerInput; }
  void Set_steerInput(float v) { steerInput = v; }
  float _handbrakeInput() const;
  void Set_handbrakeInput(float v) { handbrakeInput = v; }
  float _boostInput() const;
  void Set_boostInput(float v) { boostInput = v; }
  float _fuelInput();
  void Set_fuelInput(float v) { fuelInput = v; }
  float _verticalAngle() const { return verticalAngle; }
  bool automaticGear() const;
  bool runEngineAtAwake() const;
  bool autoReverse() const;
  bool AIController() const { return externalController; }
  void SetAIController(bool v) { externalController = v; }

  // ---- operations ----
  void StartEngine(bool instantStart);
  void StartEngine();
  void KillEngine();
  void KillOrStartEngine();
  void SetEngine(bool state);
  void SetCanControl(bool state) { canControl = state; }
  void GearShiftUp();
  void GearShiftDown();
  void GetControllerType();
  void PreviewSmokeParticle(bool state);
  // Starts the gear change routine (by name, so the dashboard and the gearbox share one).
  void StartChangeGear(int gear);
  // Makes this vehicle the source of `--telemetry` rows.
  void PublishTelemetry();
  // A one-shot crash sound on the vehicle, for the damage code's hits (silent without crash clips).
  void CrashSound();
  // Records the undamaged shape of every deformable mesh (once; damage preparation does it).
  void RecordOriginalMeshes();

  engine::Routine ChangeGear(int gear);
  engine::Routine StartEngineDelayed();

  TROVA_GVM_Settings& GVMSettings();
  engine::RigidBody* rigid() const { return rigid_; }

  // Lifecycle
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  // Parts of the physics step, in the order FixedUpdate runs them (public for tests).
  void SetTorqueCurves();
  void Engine();
  void Gearbox();
  void Clutch();
  void AntiRollBars();
  void RevLimiter();
  void Turbo();
  void NOS();
  void RoadWidthCheck();
  void Fuel();
  void EngineHeat();
  void SteerHelper();
  void TractionHelper();
  void ESPCheck();
  void HighwayBrakingHelper();
  void HighwaySteeringHelperStrength();

 private:
  static inline engine::SceneInstance<TROVA_GVM_CarControllerV3> instance_;
  engine::Routine SpawnNotification();
  void KeyboardInputs();
  void SelfRighting();
  void SteeringWheelModel();
  void ApplyBehaviorPreset();
  // Collision damage (vehicle/damage/car_damage.cpp).
  void DamageInit();
  void CollisionDamage(const engine::Collision& collision);
  void ContactSparkle(engine::Vector3 point);
  void DeformMeshes(const engine::Collision& collision, float factor);
  void Damage();
  // Sounds of the vehicle (engine layers, gear shifts, start, wind, brake, horn).
  void GearShiftSound();
  void EngineStartSound();
  void FrameSounds();
  void EngineSounds();
  void ReversingSound();
  void TurboSounds();
  void NitrousSound(bool boosting);
  // The speed of the first upshift (the first gear's top on a one-gear vehicle), km/h.
  float FirstUpshiftSpeed() const;
  // The scene manager's active player vehicle, if any.
  TROVA_GVM_CarControllerV3* ActivePlayerVehicle() const;
  // The stored steering choice ("ControllerType"; 0 when absent).
  int ControllerTypePreference() const;
  float ForwardVelocity() const;  // m/s along the vehicle's forward axis
  float YawRate() const;          // rad/s about the world up axis

  std::shared_ptr<TROVA_GVM_Settings> settings_;
  engine::RigidBody* rigid_ = nullptr;
  int builtGears_ = -1;

  // ---- sound state ----
  // Builds the loops once (the first sound hook to run calls it).
  void CreateAudioSources();
  void CreateNitrousSources();
  void CreateTurboSource();
  // A one-shot on the vehicle: plays at once and removes itself when the clip ends.
  engine::AudioSource* OneShot(const char* name, float minDistance, float maxDistance, float volume,
                               engine::ClipRef clip);
  engine::ClipRef RandomClip(const std::vector<engine::ClipRef>& clips);
  // ---- damage state ----
  std::vector<engine::Vector3> dentContacts_;  // a hit's contact points in one mesh's space
  // The meshes as the template made them, for their normals once a repair is done.
  std::vector<std::shared_ptr<const engine::Mesh>> undamagedMeshes_;
  bool audioBuilt_ = false;
  float enginePitch_ = 0;  // the engine layers' shared playback rate, smoothed per step
  // The settings' shared clip lists, resolved once so a gear change or blow-off looks nothing up.
  std::vector<engine::ClipRef> gearShiftClips_, crashClips_, blowoutClips_;
  // Wind flutter and clip choices draw from the vehicle's own stream (seeded once from the
  // scene's), so the scene's sequence does not depend on how many frames sound was made for.
  engine::RandomSource audioRandom_;
};
