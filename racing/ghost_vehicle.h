#pragma once
// The time trial's ghost. On the player's vehicle it records the present lap, one frame a physics
// step; at each lap's end the statistics keep the best lap (CacheValues, or UseCachedValues after
// a slower lap), the race manager makes a see-through copy of the vehicle on the layer
// "IgnoreCollision" whose recorder plays that lap back (StartGhost), and the recording starts
// afresh (ClearValues). The copy ends itself at or past its last frame. Nothing is written to disk.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"

namespace CVLN {

class TROVA_Car_Controller;
class TROVA_Motorbike_Controller;

// One racer at one physics step: its pose, its body's motion and its driver's inputs.
struct VehicleState {
  engine::Vector3 Position;
  engine::Quaternion Rotation;
  engine::Vector3 Velocity;
  engine::Vector3 AngularVelocity;
  float Throttle = 0, Brake = 0, Handbrake = 0, Steer = 0;  // Handbrake 0 for a motorbike
};

struct MotorbikeChassisState {
  engine::Quaternion chassisRot;  // the leaning chassis's local rotation
};

class TROVA_GhostVehicle : public engine::Component {
 public:
  std::vector<VehicleState> vehicleState;       // the lap being recorded, or being played
  std::vector<VehicleState> vehicleStateCache;  // the best lap
  std::vector<MotorbikeChassisState> motorbikeChassisState;
  bool record = false;
  bool play = false;
  engine::Handle<TROVA_Car_Controller> carController;
  engine::Handle<TROVA_Motorbike_Controller> motorbikeController;
  engine::Handle<engine::Transform> motorbikeChassis;
  int CurrentFrame = 0;

  // ---- our additions ----
  std::vector<MotorbikeChassisState> motorbikeChassisStateCache;  // the best lap's chassis

  void CacheValues();
  void UseCachedValues();
  void ClearValues();
  void StartGhost();
  // Copies the lap to play from another recorder (the player's, onto its ghost copy).
  void CopyLapFrom(const TROVA_GhostVehicle& other);

  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  void Record();
  void PlayStep();
  void FindVehicle();
};

}  // namespace CVLN
