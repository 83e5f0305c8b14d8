/*
 * Keeps a racer's distance along the route by comparing its real position with the route point at
 * that distance, and nudging the distance until the two agree. Awake creates the separate
 * look-ahead object and shares it with the racer's statistics; each Update moves it, then corrects
 * the distance and works out the completion from it.
 */
#include "racing/progress_tracker.h"

#include <cmath>

#include "engine/core/engine.h"
#include "racing/race_manager.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

void TROVA_ProgressTracker::Awake() {
  GameObject* pt = GameObject::Create("pt");
  target = pt->transform();
  _statistics = GetComponent<TROVA_Statistics>();
  if (TROVA_Statistics* s = _statistics.get()) s->target = target;
  if (!circuit)
    if (const TROVA_RaceManager* race = TROVA_RaceManager::instance.get()) circuit = race->route();
}

void TROVA_ProgressTracker::Start() {
  if (Transform* t = target.get()) t->gameObject()->name = gameObject()->name + " Progress Tracker";
  // Without this the first Update would measure its speed from the world's origin.
  lastPosition = transform()->position();
}

void TROVA_ProgressTracker::OnDestroy() {
  // The look-ahead point is an object of its own, so it has to be removed along with the racer.
  if (Transform* t = target.get()) Destroy(t->gameObject());
}

void TROVA_ProgressTracker::Update() {
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  if (!race) return;
  if (!circuit) circuit = race->route();
  TROVA_WaypointCircuit* route = circuit.get();
  Transform* look = target.get();
  if (!route || !look) return;
  const Vector3 position = transform()->position();
  const float dt = Time::deltaTime();
  // Closes a share dt of the gap to the measured speed: from 10 m/s with 20 measured and dt 0.02,
  // the result is 10.2. A zero dt is skipped because it would divide by zero.
  if (dt > 0) speed = speed + (Vector3::Distance(lastPosition, position) / dt - speed) * Mathf::Clamp01(dt);

  look->SetPosition(route->GetRoutePosition(progressDistance + lookAheadForTargetOffset + lookAheadForTargetFactor * speed));
  const Vector3 ahead = route->GetRoutePoint(progressDistance + lookAheadForSpeedOffset + lookAheadForSpeedFactor * speed).direction;
  if (ahead.sqrMagnitude() > 0) look->SetRotation(Quaternion::LookRotation(ahead));

  progressPoint = route->GetRoutePoint(progressDistance);
  const Vector3 delta = progressPoint.position - position;
  const float along = Vector3::Dot(delta, progressPoint.direction);
  // `along` is negative once the racer is past the point. Between 0 and 5 m behind nothing
  // changes, which keeps the distance from swinging to and fro.
  if (along < 0) {
    progressDistance += delta.magnitude() * 0.5f;
  } else if (along > 5) {
    progressDistance -= delta.magnitude() * 0.5f;
  }
  lastPosition = position;

  const TROVA_Statistics* stats = _statistics.get();
  if (stats && stats->finishedRace) {
    raceCompletion = 100;
  } else if (!stats || !stats->knockedOut) {
    const float loop = route->Length * static_cast<float>(race->totalLaps);
    // A route without length, or a race of no laps, gives 0 instead of a division by zero.
    const float c = loop > 0 ? progressDistance / loop * 100.0f : 0.0f;
    raceCompletion = std::nearbyint(c * 100.0f) / 100.0f;
  }
}

}  // namespace CVLN
