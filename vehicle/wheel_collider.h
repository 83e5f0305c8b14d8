#pragma once
// One wheel of the highway vehicle: turns the drivetrain's state into motor torque, brake torque
// and steering for the physics wheel on the same object, sets the tyre friction from the surface
// under it, measures slip, places and spins the visual wheel, and feeds skid marks, ground
// particles and the skid sound to whichever of them the scene has.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "vehicle/settings/gvm_settings.h"
#include "vehicle/settings/ground_materials.h"

class TROVA_GVM_CarControllerV3;


// What the wheel asks of the scene's skid marks and of a ground particle emitter; the concrete
// components derive from these (the ground particles: content/vehicles/wheel_effects.cpp). A
// scene without skid marks gets none: the wheel skips them.
class SkidmarkSink : public engine::Component {
 public:
  // Returns the index of the section written, or -1; `lastIndex` continues a strip.
  virtual int AddSkidMark(engine::Vector3 position, engine::Vector3 normal, float intensity, int lastIndex) = 0;
};
class WheelParticles : public engine::Component {
 public:
  virtual void SetEmitting(bool on) = 0;
  virtual bool emitting() const = 0;
};

class TROVA_GVM_WheelCollider : public engine::Component {
 public:
  // On the highway (a scene with a road) the front wheels steer back along the road by themselves:
  // kHeadingCorrection degrees per unit of the vehicle's heading error (`verticalAngle`, -1 .. 1,
  // full at 20 degrees off the road's direction) are added to the driver's steering, and beyond
  // the road's edges kRoadEdgeCorrection degrees per unit of `roadAngle`. A driver that steers
  // for a heading of its own (the autopilot) takes HeadingCorrection() back out.
  static constexpr float kHeadingCorrection = 20;   // degrees per unit of verticalAngle
  static constexpr float kRoadEdgeCorrection = 20;  // degrees per unit of roadAngle
  // The degrees the heading correction adds to `car`'s front wheels now; 0 off the highway.
  static float HeadingCorrection(const TROVA_GVM_CarControllerV3& car);

  engine::Handle<TROVA_GVM_CarControllerV3> carController;
  engine::Handle<engine::RigidBody> rigid;
  std::vector<engine::Handle<TROVA_GVM_WheelCollider>> allWheelColliders;
  engine::Handle<engine::Transform> wheelModel;
  float wheelRotation = 0;      // degrees of visual spin
  float camber = 0;             // degrees
  float wheelRPMToSpeed = 0;    // circumferential speed, about km/h
  engine::Handle<SkidmarkSink> skidmarks;
  float startSlipValue = 0.25f;
  int lastSkidmark = -1;
  float wheelSlipAmountForward = 0, wheelSlipAmountSideways = 0;
  float totalSlip = 0;
  engine::WheelFrictionCurve forwardFrictionCurve, sidewaysFrictionCurve;
  std::string audioClip;  // the current surface's skid clip name
  engine::Handle<engine::AudioSource> audioSource;  // the skid source: the vehicle's shared one, or this wheel's
  std::vector<engine::Handle<WheelParticles>> allWheelParticles;  // by ground record; made on first slip
  // The tuning screen's smoke colour: the start colour of every ground emitter of this wheel,
  // those made later included. Unset, each keeps its template's colours.
  std::optional<engine::Color> particleStartColor;
  float tractionHelpedSidewaysStiffness = 1;
  float compression = 0;

  engine::WheelCollider* wheelCollider();
  TROVA_GVM_Settings& GVMSettings();
  TROVA_GVM_GroundMaterials& GVMGroundMaterials();

  // Gives every ground emitter made so far, and every one made later, `color` as its start colour.
  void SetParticleStartColor(engine::Color color);
  // The start colour of the first ground emitter (by record) made so far, else the colour set
  // above; nothing when neither exists.
  std::optional<engine::Color> ParticleStartColor() const;

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

  // Steps of the physics step (public for tests).
  void ApplyMotorTorque(float torque);
  void ApplyBrakeTorque(float torque);
  void ApplySteering();
  void Frictions();
  void SkidMarks();
  int GroundMaterialIndex();

 private:
  // The skid sound: one source shared by the vehicle's wheels, or one per wheel.
  void SkidSoundSetUp();
  void SkidSound();
  bool IsFront() const;
  bool IsRear() const;
  bool IsExtraRear() const;

  // The emitter of a ground record, made on first use; null when the record has none.
  WheelParticles* WheelParticlesFor(size_t record);

  engine::WheelCollider* wheel_ = nullptr;
  std::vector<bool> particlesTried_;  // by record: its emitter was made (or there is none to make)
  std::vector<size_t> made_;          // records whose emitter exists, in the order they were made
  std::shared_ptr<TROVA_GVM_Settings> settings_;
  std::shared_ptr<TROVA_GVM_GroundMaterials> ground_;
  engine::Handle<engine::TerrainCollider> terrain_;
  bool warnedNoModel_ = false;
  // ---- sound state ----
  // Drives the vehicle's shared skid source: the first working wheel of the vehicle does, once a
  // step, for all of them.
  bool DrivesSharedSkidSound() const;
  std::string skidClipName_;  // the surface clip last looked up, and what it resolved to
  engine::ClipRef skidClip_;
};

// The caliper visual: follows its wheel's suspension and steering but not its spin.
class TROVA_GVM_Caliper : public engine::Component {
 public:
  engine::Handle<TROVA_GVM_WheelCollider> wheelCollider;

  void Start() override;
  void Update() override;

 private:
  engine::Handle<engine::Transform> pivot_;
  engine::Quaternion defLocalRotation_;
};
