/*
 * Records a state of each racer's vehicle on every physics step and later plays the states back by
 * frame number. GetRacersAndStartRecording opens a recording, StopRecording fixes its length, and
 * ViewReplay then hands the vehicles to this component and starts playing. Play moves CurrentFrame
 * by PlaybackSpeed, so a speed of 2 skips frames and a negative one rewinds. Reaching the end
 * starts the replay over, until ExitReplay changes the race state.
 */
#include "racing/replay_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "racing/camera_manager.h"
#include "racing/car_controller.h"
#include "racing/motorbike_controller.h"
#include "racing/race_manager.h"
#include "racing/race_ui.h"
#include "racing/skidmark.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

void TROVA_ReplayManager::OnEnable() { instance.Claim(*this); }
void TROVA_ReplayManager::OnDisable() { instance.Release(*this); }

// The car controller wins when both are present; the result is null when the racer has neither.
RaceVehicle* TROVA_ReplayManager::VehicleOf(const Racer& r) const {
  if (TROVA_Car_Controller* car = r.carController.get()) return car;
  return r.motorbikeController.get();
}

void TROVA_ReplayManager::GetRacersAndStartRecording(const std::vector<Handle<TROVA_Statistics>>& allRacers) {
  racers.clear();
  for (const auto& h : allRacers) {
    Racer r;
    if (const TROVA_Statistics* s = h.get()) {
      r.racer = s->transform();
      r.carController = s->GetComponent<TROVA_Car_Controller>();
      r.motorbikeController = s->GetComponent<TROVA_Motorbike_Controller>();
      if (const TROVA_Motorbike_Controller* bike = r.motorbikeController.get()) r.motorbikeChassis = bike->chassis;
    }
    // Added even when the handle is dead, so racers keeps the order and length of allRacers.
    racers.push_back(std::move(r));
  }
  replayState = ReplayState::Recording;
}

void TROVA_ReplayManager::StopRecording() {
  if (replayState != ReplayState::Recording) return;
  replayState = ReplayState::NONE;
  // The length is taken here and not while recording, so ViewReplay has nothing to play from a
  // first recording until it has been stopped.
  TotalFrames = racers.empty() ? 0 : static_cast<int>(racers.front().vehicleState.size());
}

bool TROVA_ReplayManager::ViewReplay() {
  if (TotalFrames <= 0) return false;  // nothing was recorded: there is nothing to watch
  if (TROVA_CameraManager* cameras = TROVA_CameraManager::instance.get()) cameras->ActivateCinematicCamera();
  TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  for (const Racer& r : racers) {
    if (race)
      if (Transform* t = r.racer.get()) race->DisableRacerInput(*t->gameObject());
    if (RaceVehicle* v = VehicleOf(r)) {
      v->seat.Take(*this);
      v->playingBack = true;
    }
  }
  if (race) race->SwitchRaceState(TROVA_RaceManager::RaceState::Replay);
  replayState = ReplayState::Playing;
  // A replay begun from its start clears the marks left by the race; one taken up further on keeps
  // them.
  if (CurrentFrame <= 2)
    if (TROVA_Skidmark* marks = TROVA_Skidmark::Instance()) marks->ClearSkidmarks();
  return true;
}

void TROVA_ReplayManager::FixedUpdate() {
  if (replayState == ReplayState::Recording) Record();
  if (replayState == ReplayState::Playing) Play();
}

void TROVA_ReplayManager::Record() {
  for (Racer& r : racers) {
    const RaceVehicle* v = VehicleOf(r);
    if (!v) continue;
    r.vehicleState.push_back(CaptureState(*v));
    // Pushed in the same step as the vehicle state, so one frame number serves both lists.
    if (const Transform* chassis = r.motorbikeChassis.get()) r.motorbikeChassisState.push_back({chassis->localRotation()});
  }
}

void TROVA_ReplayManager::Play() {
  CurrentFrame = std::max(0, CurrentFrame + PlaybackSpeed);  // a rewind stops at the start
  // A rewind at -4 from frame 3 lands on 0 and then turns to normal forward play, instead of
  // sticking at the start.
  if (CurrentFrame <= 2) PlaybackSpeed = 1;
  // With 500 frames the last one applied is 498; reaching 499 restarts, and that step applies no
  // state.
  if (CurrentFrame >= TotalFrames - 1) {
    RestartReplay();
  } else {
    const bool normal = PlaybackSpeed == 1;
    const auto k = static_cast<size_t>(CurrentFrame);
    for (const Racer& r : racers) {
      RaceVehicle* v = VehicleOf(r);
      // A racer with a shorter recording is passed over once its frames run out, while the others
      // play on.
      if (!v || k + 1 >= r.vehicleState.size()) continue;
      // Taken again each step, because Drive() ignores a component that doesn't hold the seat.
      v->seat.Take(*this);
      v->playingBack = true;
      ApplyState(*v->gameObject(), r.vehicleState[k], normal, *this);
      if (Transform* chassis = r.motorbikeChassis.get())
        if (k < r.motorbikeChassisState.size()) chassis->SetLocalRotation(r.motorbikeChassisState[k].chassisRot);
    }
  }
  ReplayPercent = TotalFrames > 0 ? static_cast<float>(CurrentFrame) / static_cast<float>(TotalFrames) : 0.0f;
}

void TROVA_ReplayManager::RestartReplay() {
  if (TROVA_RaceUI* ui = TROVA_RaceUI::instance.get()) ui->ScreenFadeOut(0.3f);
  if (TROVA_Skidmark* marks = TROVA_Skidmark::Instance()) marks->ClearSkidmarks();
  CurrentFrame = 0;
}

void TROVA_ReplayManager::PauseReplay() {
  // Resuming goes back to speed 1, not to the speed before the pause.
  if (PlaybackSpeed != 0) {
    PlaybackSpeed = 0;
    Time::SetTimeScale(0);
  } else {
    PlaybackSpeed = 1;
    Time::SetTimeScale(1);
  }
}

void TROVA_ReplayManager::AdjustPlaybackSpeed(int s) {
  // Asking for the current speed again switches it off: 4 gives 4, a second 4 gives 1, while -4
  // after 4 goes straight to -4.
  PlaybackSpeed = PlaybackSpeed == s ? 1 : s;
  // Choosing a speed also ends a pause, which had set the time scale to 0.
  if (Time::timeScale() < 1) Time::SetTimeScale(1);
}

void TROVA_ReplayManager::ExitReplay() {
  if (TROVA_RaceManager* race = TROVA_RaceManager::instance.get()) race->SwitchRaceState(TROVA_RaceManager::RaceState::Complete);
  PlaybackSpeed = 1;
  // Restored here so that leaving a paused replay doesn't leave time stopped.
  Time::SetTimeScale(1);
}

}  // namespace CVLN
