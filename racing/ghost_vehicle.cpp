/*
 * Captures the vehicle's state once per physics step and, on a ghost copy, applies such a
 * recording back one frame per step. A lap moves between two pairs of vectors: Record appends to
 * the working pair, CacheValues copies that into the cached pair, and UseCachedValues copies it
 * back. LoadStoredLap fills only the cached pair, while PlayStep reads only the working one, so a
 * stored lap must be copied across before it can be played.
 */
#include "racing/ghost_vehicle.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"
#include "racing/car_controller.h"
#include "racing/ghost_file.h"
#include "racing/motorbike_controller.h"
#include "racing/progress_tracker.h"
#include "racing/statistics.h"
#include "racing/waypoint_arrow.h"
#include "racing/wheels.h"

using namespace engine;

namespace CVLN {

void TROVA_GhostVehicle::FindVehicle() {
  // Record calls this on each recorded step, so the lookup is skipped once either controller is
  // held. Only a motorbike supplies a chassis.
  if (!carController && !motorbikeController) {
    carController = GetComponent<TROVA_Car_Controller>();
    motorbikeController = GetComponent<TROVA_Motorbike_Controller>();
    if (const TROVA_Motorbike_Controller* bike = motorbikeController.get()) motorbikeChassis = bike->chassis;
  }
}

void TROVA_GhostVehicle::Start() {
  FindVehicle();
  CurrentFrame = 0;
}

void TROVA_GhostVehicle::OnDisable() {
  if (RaceVehicle* v = GetComponent<RaceVehicle>()) {
    v->seat.Leave(*this);
    if (play) v->playingBack = false;
  }
}

void TROVA_GhostVehicle::CacheValues() {
  vehicleStateCache = vehicleState;
  motorbikeChassisStateCache = motorbikeChassisState;
}

void TROVA_GhostVehicle::UseCachedValues() {
  // With nothing cached yet, the lap just recorded stays in place instead of being replaced by an
  // empty one.
  if (vehicleStateCache.empty()) return;
  vehicleState = vehicleStateCache;
  motorbikeChassisState = motorbikeChassisStateCache;
}

void TROVA_GhostVehicle::ClearValues() {
  vehicleState.clear();
  motorbikeChassisState.clear();
}

void TROVA_GhostVehicle::CopyLapFrom(const TROVA_GhostVehicle& other) {
  vehicleState = other.vehicleState;
  vehicleStateCache = other.vehicleStateCache;
  motorbikeChassisState = other.motorbikeChassisState;
  motorbikeChassisStateCache = other.motorbikeChassisStateCache;
}

void TROVA_GhostVehicle::StartGhost() {
  // Recording has to stop, since FixedUpdate would otherwise append to the same vector PlayStep
  // reads and the end would keep moving away.
  record = false;
  play = true;
  FindVehicle();
  GameObject& root = *gameObject();
  for (auto* s : root.GetComponentsInChildren<TROVA_Statistics>(true)) Destroy(s);
  for (auto* p : root.GetComponentsInChildren<TROVA_ProgressTracker>(true)) Destroy(p);
  for (auto* a : root.GetComponentsInChildren<AudioSource>(true)) a->mute = true;
  for (auto* p : root.GetComponentsInChildren<ParticleSystem>(true)) p->gameObject()->SetActive(false);
  for (auto* w : root.GetComponentsInChildren<TROVA_WaypointArrow>(true)) w->SetEnabled(false);
  for (auto* w : root.GetComponentsInChildren<TROVA_Wheels>(true)) w->SetEnabled(false);
  for (auto* v : root.GetComponentsInChildren<RaceVehicle>(true)) {
    if (GameObject* lights = v->brakelightGroup.get()) Destroy(lights);
  }
  if (RaceVehicle* v = GetComponent<RaceVehicle>()) {
    v->seat.Take(*this);
    v->playingBack = true;
  }
  CurrentFrame = 0;
}

void TROVA_GhostVehicle::FixedUpdate() {
  if (record) Record();
  if (play) PlayStep();
}

void TROVA_GhostVehicle::Record() {
  FindVehicle();
  const RaceVehicle* v = GetComponent<RaceVehicle>();
  if (!v) return;
  vehicleState.push_back(CaptureState(*v));
  // Pushed in the same step as the vehicle frame, so one index serves both vectors in PlayStep.
  if (const Transform* chassis = motorbikeChassis.get()) motorbikeChassisState.push_back({chassis->localRotation()});
}

void TROVA_GhostVehicle::PlayStep() {
  // The index advances before use: with 5 frames, frames 1, 2 and 3 are applied and reaching 4
  // ends playback. The cast to int below matters for an empty lap, where 0 - 1 must give -1 and
  // not a huge unsigned number.
  ++CurrentFrame;
  // At or past the last frame (an empty lap has none): the ghost has driven its lap.
  if (CurrentFrame >= static_cast<int>(vehicleState.size()) - 1) {
    play = false;
    Destroy(gameObject());
    return;
  }
  const VehicleState& f = vehicleState[static_cast<size_t>(CurrentFrame)];
  if (RaceVehicle* v = GetComponent<RaceVehicle>()) {
    v->controllable = true;
    v->seat.Take(*this);
  }
  ApplyState(*gameObject(), f, true, *this);
  if (Transform* chassis = motorbikeChassis.get())
    if (static_cast<size_t>(CurrentFrame) < motorbikeChassisState.size()) chassis->SetLocalRotation(motorbikeChassisState[static_cast<size_t>(CurrentFrame)].chassisRot);
}

// ---- the best lap on disk ----

bool TROVA_GhostVehicle::LoadStoredLap() {
  if (lapFile.empty()) return false;
  std::string error;
  std::optional<GhostLap> lap = GhostFile::Load(lapFile, error);
  if (lap) {
    if (lap->circuit != circuitId || lap->route != routeFingerprint) {
      error = "it was driven on another circuit (\"" + lap->circuit + "\")";
    } else if (lap->vehicle != vehicleId) {
      error = "it was driven by another vehicle (\"" + lap->vehicle + "\")";
    } else if (std::fabs(lap->fixedStep - Time::fixedDeltaTime()) > 1e-6f) {
      // Playback spends one physics step per frame, so a lap recorded at 0.02 s would run at twice
      // its speed under a 0.01 s step.
      error = "its frames are " + std::to_string(lap->fixedStep) + " s apart, not this game's physics step";
    }
    // A mismatch above shows only as a non-empty error. A missing file leaves it empty, so that
    // case returns false without a log line.
    if (!error.empty()) lap.reset();
  }
  if (!lap) {
    if (!error.empty()) Debug::LogWarning("Ghost file " + lapFile.string() + " refused: " + error + "; racing without a stored ghost");
    return false;
  }
  vehicleStateCache = std::move(lap->frames);
  motorbikeChassisStateCache = std::move(lap->chassis);
  cachedLapTime = lap->lapTime;
  return true;
}

bool TROVA_GhostVehicle::HasFasterLap(float lapTime) const {
  // An equal time counts: with 62.5 kept, a new 62.5 returns true and 62.4 returns false.
  return !vehicleStateCache.empty() && cachedLapTime > 0 && cachedLapTime <= lapTime;
}

void TROVA_GhostVehicle::KeepBestLap(float lapTime) {
  CacheValues();
  cachedLapTime = lapTime;
  if (lapFile.empty() || vehicleStateCache.empty()) return;
  GhostLap lap{circuitId, routeFingerprint, vehicleId, Time::fixedDeltaTime(), lapTime, vehicleStateCache, motorbikeChassisStateCache};
  // A ghost file holds one chassis rotation per frame or none, so an incomplete set is dropped
  // from the stored copy while the cache keeps it.
  if (lap.chassis.size() != lap.frames.size()) lap.chassis.clear();
  // At 0.02 s a step, 30000 frames make 600 s. A longer lap still stays cached in memory.
  if (lap.frames.size() > GhostFile::kMaxFrames) {
    Debug::LogWarning("The best lap is longer than a ghost file keeps; it is not stored");
    return;
  }
  std::string error;
  if (!GhostFile::Save(lap, lapFile, error)) Debug::LogWarning("The best lap's ghost was not stored: " + error);
}

}  // namespace CVLN
