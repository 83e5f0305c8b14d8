#pragma once
// The race's replay, on the race manager's object: it records every racer each physics step from
// "GO!" until the player finishes or is knocked out, and afterwards plays the whole race back
// under the cinematic camera, with pause, rewind, fast-forward and endless looping.
//
// Playback, each physics step while Playing: CurrentFrame += PlaybackSpeed (a rewind stops at 0;
// at 2 or less the speed returns to normal); every racer is put at that frame (vehicle_state.h:
// dynamic and moved by the step at normal speed, set on a kinematic body otherwise) with the
// frame's inputs; at or past the last frame the replay starts again (a fade, the skid marks
// cleared). ReplayPercent = CurrentFrame / TotalFrames.
//
// Speeds are frames advanced per physics step: 1 normal, 0 paused (with the time scale at 0),
// negative rewinding. Choosing the speed already running returns to normal. A replay with no
// frames cannot be viewed. Lifecycle: NONE -> Recording (the race's start) -> NONE (the player
// finishes or is out) -> Playing (the viewer, or the race's automatic replay); leaving the viewer
// returns the race to Complete and leaves the racers replaying behind the results.
//
// Memory: 17 floats per racer per physics step (4 more for a leaning motorbike chassis), for the
// whole race; no limit is applied.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "racing/vehicle_state.h"

namespace CVLN {

class TROVA_Car_Controller;
class TROVA_Motorbike_Controller;
class TROVA_Statistics;
class RaceVehicle;

class TROVA_ReplayManager : public engine::Component {
 public:
  enum class ReplayState { Recording = 0, Playing = 1, NONE = 2 };

  struct Racer {
    engine::Handle<engine::Transform> racer;
    std::vector<VehicleState> vehicleState;
    engine::Handle<TROVA_Car_Controller> carController;
    engine::Handle<TROVA_Motorbike_Controller> motorbikeController;
    engine::Handle<engine::Transform> motorbikeChassis;
    std::vector<MotorbikeChassisState> motorbikeChassisState;
  };

  static inline engine::SceneInstance<TROVA_ReplayManager> instance;

  ReplayState replayState = ReplayState::NONE;
  std::vector<Racer> racers;
  int CurrentFrame = 0;
  int TotalFrames = 0;
  float ReplayPercent = 0;  // 0..1
  int PlaybackSpeed = 1;    // frames a physics step; 0 paused, negative rewinding

  // ---- called by the race manager ----
  void GetRacersAndStartRecording(const std::vector<engine::Handle<TROVA_Statistics>>& allRacers);
  void StopRecording();
  // ---- the replay panel's controls (the race may start the playback itself) ----
  // Plays the race back; false (and nothing changes) when there is nothing recorded.
  bool ViewReplay();
  void PauseReplay();
  void AdjustPlaybackSpeed(int s);
  void ExitReplay();
  void RestartReplay();

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void Record();
  void Play();
  RaceVehicle* VehicleOf(const Racer& r) const;
};

}  // namespace CVLN
