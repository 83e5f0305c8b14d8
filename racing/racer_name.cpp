/*
 * Places a name tag over its target racer, then decides each frame whether its texts show and what
 * they say. Start settles the target, its statistics and the player; if one of these is not found,
 * Update keeps the texts hidden. The texts are rewritten only while shown.
 */
#include "racing/racer_name.h"

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/render/text_mesh.h"
#include "racing/race_manager.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

void TROVA_RacerName::Start() {
  if (!target && transform()->parent()) target = transform()->parent();
  Transform* racer = target.get();
  if (!racer) return;
  if (!target_stats) target_stats = racer->gameObject()->GetComponent<TROVA_Statistics>();
  transform()->SetPosition(racer->position() + positionOffset);
  transform()->SetRotation(Quaternion::Euler(0, racer->eulerAngles().y, 0));
  // The parenting comes after the world pose is set; from then on the tag rides with the racer,
  // and Update never moves it.
  if (transform()->parent() != racer) transform()->SetParent(racer, true);
  if (GameObject* p = GameObject::FindWithTag("Player")) player = p->transform();
}

void TROVA_RacerName::Update() {
  const Transform* racer = target.get();
  const Transform* me = player.get();
  const TROVA_Statistics* stats = target_stats.get();
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  bool show = racer && me && stats && race && race->_raceState == TROVA_RaceManager::RaceState::Racing;
  float distance = 0;
  if (show) {
    distance = Vector3::Distance(racer->position(), me->position());
    // In the player's frame z points forward, so a racer exactly level still counts as ahead.
    const bool ahead = me->InverseTransformPoint(racer->position()).z >= 0;
    show = distance <= visibleDistance && ahead;
    if (show && displayMode == DisplayMode::OnlyRankAhead) {
      const TROVA_Statistics* mine = me->gameObject()->GetComponent<TROVA_Statistics>();
      // A player in 3rd place sees only the tag of the racer ranked 2; a leader would need a rank
      // 0, so no tag shows.
      show = mine && stats->rank == mine->rank - 1;
    }
  }
  ShowTexts(show);
  if (!show) return;
  if (TextMesh* t = racerPosition.get()) t->text = std::to_string(stats->rank);
  if (TextMesh* t = racerName.get()) t->text = stats->racerDetails.racerName;
  if (TextMesh* t = racerDistance.get()) t->text = ToString(distance, "F0") + "M";
}

void TROVA_RacerName::ShowTexts(bool on) {
  // shown_ starts true, so the first hidden frame does switch the children off. Only the children
  // are switched, which leaves this object active and Update running to show them again.
  if (on == shown_) return;
  shown_ = on;
  for (Transform* child : transform()->children()) child->gameObject()->SetActive(on);
}

}  // namespace CVLN
