#pragma once
// The time trial's ghost. On the player's vehicle it records the present lap, one frame a physics
// step; at each lap's end the statistics keep the best lap (CacheValues, or UseCachedValues after
// a slower lap), the race manager makes a see-through copy of the vehicle on the layer
// "IgnoreCollision" whose recorder plays that lap back (StartGhost), and the recording starts
// afresh (ClearValues). The copy ends itself at or past its last frame.
//
// The best lap is also kept on disk (racing/ghost_file.h) when the race names a `lapFile`: at set-up
// the stored lap (this circuit's and vehicle's, refused with a log line when it is anyone else's or
// damaged) becomes the kept lap with its time, so the ghost of a lap driven in an earlier game
// drives from the first crossing of the line; a lap faster than the kept one replaces it there.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "racing/vehicle_state.h"

namespace CVLN {

class TROVA_Car_Controller;
class TROVA_Motorbike_Controller;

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
  float cachedLapTime = 0;  // s, the kept lap's time; 0: none kept
  // Where the best lap is kept between games, and whose lap it is; empty path: only in memory.
  std::filesystem::path lapFile;
  std::string circuitId, vehicleId;
  uint64_t routeFingerprint = 0;

  // Reads the lap kept at `lapFile` into the cache; false (a log line saying why, when a file was
  // there) when there is none to use.
  bool LoadStoredLap();
  // A kept lap at least as fast as `lapTime` exists.
  bool HasFasterLap(float lapTime) const;
  // Keeps the lap just recorded as the best (CacheValues) with its time, and stores it in `lapFile`.
  void KeepBestLap(float lapTime);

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
