/*
 * Turns a shared scene arrow towards a racer's next route node and keeps a marker above a target.
 * The arrow reads the node index and path from the racer's statistics and the running state from
 * the race manager every frame. The marker moves in LateUpdate, so it follows where the target
 * ended up after that frame's Update calls.
 */
#include "racing/waypoint_arrow.h"

#include "engine/core/engine.h"
#include "racing/race_manager.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

void TROVA_WaypointArrow::Start() {
  if (!_stats) _stats = GetComponent<TROVA_Statistics>();
  // The arrow waits hidden until a race runs, so it is looked for among inactive objects too.
  if (!waypointArrow)
    for (const Transform* t : FindObjectsOfType<Transform>(true))
      if (t->gameObject()->name == "WaypointArrow") {
        waypointArrow = t->gameObject();
        break;
      }
}

void TROVA_WaypointArrow::Update() {
  GameObject* arrow = waypointArrow.get();
  const TROVA_Statistics* stats = _stats.get();
  if (!arrow || !stats || stats->path.empty()) return;
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  const bool racing = show && race && race->raceStarted && !race->raceCompleted;
  arrow->SetActive(racing);
  if (!racing) return;
  // Wraps past the last node: on a 12-node path index 12 points at node 0, and a negative index
  // counts as 0.
  const size_t next = static_cast<size_t>(std::max(stats->currentNodeNumber, 0)) % stats->path.size();
  const Transform* node = stats->path[next].get();
  if (!node) return;
  Vector3 to = node->position() - arrow->transform()->position();
  to.y = 0;
  // Straight above or below the node there is no heading to turn to, so the arrow keeps its
  // rotation.
  if (to.sqrMagnitude() < 1e-6f) return;
  const Quaternion want = Quaternion::LookRotation(to);
  // At rotateSpeed 2 and a 0.02 s frame this covers 4% of the remaining turn, so it slows as it
  // nears.
  const Quaternion turned = Quaternion::Slerp(arrow->transform()->rotation(), want, Time::deltaTime() * rotateSpeed);
  arrow->transform()->SetRotation(Quaternion::Euler(0, turned.eulerAngles().y, 0));
}

void TROVA_RacerPointer::Start() {
  if (!target) target = transform()->parent() ? transform()->parent() : nullptr;
  if (const Transform* t = target.get()) wantedHeight = t->position().y + height;
}

void TROVA_RacerPointer::LateUpdate() {
  const Transform* t = target.get();
  if (!t) {
    Destroy(gameObject());  // its racer is gone (a marker made on its own, not under the racer)
    return;
  }
  const Vector3 p = t->position();
  transform()->SetPosition({p.x, wantedHeight, p.z});
  transform()->SetRotation(Quaternion::Euler(0, t->eulerAngles().y, 0));
}

}  // namespace CVLN
