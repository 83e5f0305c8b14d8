#pragma once
// The racer: what every race component that drives or reads a race vehicle works with, whichever
// vehicle it is (the four-wheeled TROVA_Car_Controller or the TROVA_Motorbike_Controller). Player
// input, the race AI, replays and ghosts drive it; statistics, the HUD's gauges, the drift scorer
// and the race manager read it.
//
// Driving. A racer's driver inputs are written by exactly one driver at a time: the component that
// holds its `seat` (engine/core/driver_seat.h) — the player's controls, the AI, a replay or ghost
// playing back, a test's lap driver. The holder calls Drive() once a step (or a frame) with the
// whole set; Drive() from anyone else changes nothing. `controllable` (set by the race manager at
// the start, and by playback) says whether the racer answers its inputs at all.
//
// Reading. Outputs are plain fields: `currentSpeed` (in the racer's `_speedUnit`, a whole number),
// `currentGear`, `topSpeed`, `nitroCapacity` (0..1), `reversing`, `usingNitro`,
// `onPenaltySurface`; inputs() gives back the driver's last inputs (a replay records them).
//
// The shared laws live here: the speed-band gearbox and its engine note, the displayed speed, the
// speed limiter, downforce, the coasting force, the steer helper, traction, the slipstream, nitro
// with its burn and refill, and crash sounds. Each controller calls them in its own order.
//
// Units: forces in N, torques in N·m, accelerations in m/s², speeds in the speed unit unless a name
// says m/s (body velocities are m/s), angles in degrees, times in seconds.
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/driver_seat.h"
#include "engine/core/math/vector.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "racing/race_laws.h"
#include "racing/wheels.h"

namespace CVLN {

// One step's driver inputs.
struct RacerInputs {
  float motor = 0;      // throttle 0..1
  float brake = 0;      // 0..1; from a standstill (or rolling back) it reverses
  float steer = 0;      // -1 (left) .. 1 (right)
  float handbrake = 0;  // 0..1; cars only (a motorbike has none)
  bool nitro = false;   // the nitro switch
};

class RaceVehicle : public engine::Component {
 public:
  using SpeedUnit = CVLN::SpeedUnit;

  // ---- settings and state shared by every racer (each controller lists its own beside these) ----
  SpeedUnit _speedUnit = SpeedUnit::MPH;
  std::vector<engine::Handle<engine::Transform>> wheeltransformList;     // visual wheels, front first
  std::vector<engine::Handle<engine::WheelCollider>> wheelcolliderList;  // the physics wheels, same order
  std::vector<engine::Handle<TROVA_Wheels>> wheelsComponent;              // their surface companions
  float engineTorque = 800;    // motor torque per driven wheel at full throttle
  float brakeTorque = 2000;    // brake torque per braked wheel at full brake
  float maxSteerAngle = 30;
  float topSpeed = 150;        // in the speed unit; raised while nitro burns
  float boost = 100;           // extra forward force while accelerating below the limit
  float currentSpeed = 0;      // output: in the speed unit, a whole number (halves to even)
  float currentSteerAngle = 0; // output: the speed-reduced steering range
  float brakeForce = 15000;    // backward force while braking
  int numberOfGears = 6;
  int currentGear = 1;         // output
  std::vector<float> gearSpeeds;  // upshift speed of each gear, built at set-up
  engine::Handle<engine::RigidBody> rigid;
  engine::Vector3 centerOfMass;   // local, given to the body
  float downforce = 50;        // N per m/s of speed, along the racer's down
  float steerHelper = 0.8f;    // 0 leaves the velocity to the physics
  float traction = 0.5f;       // driven wheels' sideways stiffness is 1 + traction
  float forwardSlipLimit = 0.4f;   // forward slip from which a wheel skids
  float sidewaySlipLimit = 0.35f;  // sideways slip from which a wheel skids (also the drift threshold)
  engine::Handle<engine::AudioSource> engineAudioSource, nitroAudioSource;
  engine::ClipRef engineSound, nitroSound;
  std::vector<engine::ClipRef> crashSounds;  // one is picked at random per contact
  bool controllable = false;   // false: no drive, brake or steering
  bool reversing = false;      // output
  bool enableSlipstream = false;
  bool enableNitro = false;
  bool usingNitro = false;     // input: the nitro switch
  bool onPenaltySurface = false;  // output
  engine::Handle<engine::GameObject> brakelightGroup;  // shown while braking
  float speedLimit = 150;      // the present limit: top speed, or the reverse limit
  engine::Vector3 velocityDir; // the body's velocity in the racer's frame at the last step, m/s
  float currentRotation = 0;   // heading at the last steer-helper step
  float topspeedCache = 150;   // the top speed without nitro
  float slipstreamRayHeight = 0;  // m above the racer's origin
  float slipstreamRayLength = 20; // m
  float slipstreamStrength = 2.5f;  // forward acceleration in a slipstream
  float nitroStrength = 5;     // forward acceleration while nitro burns
  float nitroRegenerationRate = 0.1f;  // capacity regained per second with the switch off
  float nitroDepletionRate = 0.25f;    // capacity used per second while burning
  float nitroCapacity = 1;     // 0..1
  float nitroAddedSpeed = 20;  // top speed added by nitro
  float nitroTopSpeed = 170;   // topSpeed + nitroAddedSpeed, at set-up
  engine::Handle<engine::GameObject> nitroGroup;  // parent of the nitro flames
  float motorInput = 0, brakeInput = 0, steerInput = 0;

  // ---- our additions ----
  engine::DriverSeat seat;
  // The suspension every wheel gets at set-up: wheel mass (kg), spring (N/m), damper (N·s/m).
  // The defaults suit a 1.5 t car; heavy racers scale them with their mass.
  float wheelMass = 50, suspensionSpring = 25000, suspensionDamper = 2000;
  // The slipstream pulls only above this speed, in the speed unit.
  float slipstreamMinimumSpeed = 40;
  // The name the race shows for this vehicle ("City Bus"); empty: its template's name.
  std::string vehicleName;
  // What a plain lap driver plans with for this vehicle: the cornering it can hold and the
  // braking it can count on, m/s².
  float lapCornering = 4, lapBraking = 3;
  // The pose comes from a recording (a replay or this racer's ghost playing): playback sets it.
  bool playingBack = false;

  // Writes a step's inputs when `driver` holds the seat; false (and nothing written) otherwise.
  // Non-finite values count as 0.
  bool Drive(const engine::Component& driver, const RacerInputs& inputs);
  // The driver's last inputs.
  virtual RacerInputs inputs() const;
  // The body's speed, m/s.
  float speedMetresPerSecond() const;
  // How far the racer's body leans into a turn, degrees (positive to the left); 0 for a car.
  virtual float leanAngle() const { return 0; }
  // The telemetry row of `--telemetry`: this racer becomes the source.
  void PublishTelemetry();

  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  RaceVehicle() = default;
  virtual void ApplyInputs(const RacerInputs& inputs);

  // -- set-up, before the first frame --
  void SetUpWheels();     // every wheel's suspension
  // A drift race turns the steer helper and traction off; true when it is one.
  bool SetUpForDrift();
  void SetUpGearbox();    // gearSpeeds, currentGear = 1
  void SetUpAudio();      // engine loop playing, nitro loop stopped
  void SetUpMisc();       // limits, nitro top speed, effect groups, uncontrollable in a race
  // -- each frame --
  void ShiftGear(float watchedWheelRpm);
  void UpdateEngineSound();
  void DetectSkids();
  void UpdateSpeed();
  // -- each physics step, while controllable --
  void MotorTorque(std::span<engine::WheelCollider* const> driven);
  void Coast();
  void SteerHelper(float factor);
  void Traction(std::span<engine::WheelCollider* const> driven);
  void ReverseState(float reverseLimit);
  void Boost();
  void Slipstream();
  void Nitro();
  void ShowBrakeLights(bool on);
  // -- each physics step --
  void LimitSpeed(std::span<engine::WheelCollider* const> driven);
  void Downforce();
  void StoreVelocityDir();

  engine::WheelCollider* Wheel(size_t i) const {
    return i < wheelcolliderList.size() ? wheelcolliderList[i].get() : nullptr;
  }
  float Yaw() const;

 private:
  std::vector<engine::Handle<engine::ParticleSystem>> flames_;  // the nitro group's particle systems
};

// A racer is an object whose root carries a race vehicle (every racer the race manager spawns
// carries one, beside its statistics); the slipstream and the AI's sensors look for it.
RaceVehicle* RacerOf(const engine::GameObject& object);

}  // namespace CVLN
