/*
 * Keeps the race standings in one list, racers still in first and knocked-out ones behind.
 * RefreshRacerCount rebuilds the list and the counts, Sort reorders the front part each frame by
 * fresh keys, and SetRanks turns the places into ranks on a slower beat. The ranks feed back into
 * Sort as a tie-break, so the two steps depend on each other. currentRacers marks where the front
 * part ends, and all three methods rely on it.
 */
#include "racing/rank_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "racing/drift_point_controller.h"
#include "racing/progress_tracker.h"
#include "racing/race_manager.h"
#include "racing/statistics.h"

using namespace engine;

namespace CVLN {

namespace {
using Ranker = TROVA_RankManager::Ranker;

bool HoldsRacer(const Ranker& r, const GameObject* racer) { return r.racer.get() == racer; }
}  // namespace

const MethodTable* TROVA_RankManager::methods() const {
  // The name given here is the one InvokeRepeating uses in Start, so the two strings must match.
  static const MethodTable t = MethodTable().Message("SetRanks", &TROVA_RankManager::SetRanks);
  return &t;
}

void TROVA_RankManager::OnEnable() { instance.Claim(*this); }
void TROVA_RankManager::OnDisable() { instance.Release(*this); }

void TROVA_RankManager::Start() { InvokeRepeating("SetRanks", 0.1f, 0.5f); }

void TROVA_RankManager::RefreshRacerCount() {
  const std::vector<TROVA_Statistics*> all = FindObjectsOfType<TROVA_Statistics>();
  totalRacers = static_cast<int>(all.size());
  // The records of the racers still in, then the knocked-out ones (latest out first).
  std::vector<Ranker> in, newlyOut, out;
  for (size_t k = 0; k < racerRanks.size(); ++k) {
    const Ranker& r = racerRanks[k];
    const GameObject* g = r.racer.get();
    if (!g) continue;
    const auto* s = g->GetComponent<TROVA_Statistics>();
    if (!s) continue;
    // currentRacers still holds the previous count here, which tells a racer knocked out since
    // then from one that was out already. It must not be updated before this loop ends.
    const bool wasIn = static_cast<int>(k) < currentRacers;
    if (!s->knockedOut) {
      in.push_back(r);
    } else if (wasIn) {
      newlyOut.push_back(r);  // out since the last count: the top of the block, in their order
    } else {
      out.push_back(r);
    }
  }
  // With A, B, C, D in and E out, knocking out C gives A, B, D, C, E: C goes in front of E, takes
  // rank 4, and E keeps 5.
  out.insert(out.begin(), newlyOut.begin(), newlyOut.end());
  for (TROVA_Statistics* s : all) {
    auto* tracker = s->GetComponent<TROVA_ProgressTracker>();
    auto listed = std::find_if(racerStats.begin(), racerStats.end(), [&](const auto& h) { return h.get() == tracker; });
    if (s->knockedOut) {
      if (listed != racerStats.end()) racerStats.erase(listed);
    } else if (tracker && listed == racerStats.end()) {
      racerStats.emplace_back(tracker);
    }
    // A racer that has no record yet joins its group's end.
    std::vector<Ranker>& group = s->knockedOut ? out : in;
    const bool known = std::any_of(in.begin(), in.end(), [&](const Ranker& r) { return HoldsRacer(r, s->gameObject()); }) ||
                       std::any_of(out.begin(), out.end(), [&](const Ranker& r) { return HoldsRacer(r, s->gameObject()); });
    if (!known) group.push_back(Ranker{s->gameObject(), 0, s->speedRecord});
  }
  // Drops the trackers whose racers no longer exist, so that the count below leaves them out.
  std::erase_if(racerStats, [](const auto& h) { return !h; });
  currentRacers = static_cast<int>(racerStats.size());
  racerRanks = in;
  racerRanks.insert(racerRanks.end(), out.begin(), out.end());
  // Cuts the list to the racers in the scene, which also does away with the 100 blank records it
  // starts with.
  racerRanks.resize(static_cast<size_t>(std::max(totalRacers, 0)));
  // A knocked-out racer's position is its place below everyone still racing.
  for (size_t k = static_cast<size_t>(currentRacers); k < racerRanks.size(); ++k)
    if (GameObject* g = racerRanks[k].racer.get())
      if (auto* s = g->GetComponent<TROVA_Statistics>()) s->rank = static_cast<int>(k) + 1;
}

void TROVA_RankManager::Sort() {
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  const bool speedTrap = race && race->_raceType == TROVA_RaceManager::RaceType::SpeedTrap;
  // Clamped at both ends, so a negative count or one beyond the list can't take the sort out of
  // range.
  const size_t n = std::min(static_cast<size_t>(std::max(currentRacers, 0)), racerRanks.size());
  // The records of the racers still in, by identity: a record is refreshed from its own racer.
  for (size_t k = 0; k < n; ++k) {
    Ranker& r = racerRanks[k];
    const GameObject* g = r.racer.get();
    const TROVA_ProgressTracker* tracker = g ? g->GetComponent<TROVA_ProgressTracker>() : nullptr;
    const TROVA_Statistics* stats = g ? g->GetComponent<TROVA_Statistics>() : nullptr;
    // A record without its tracker or statistics keeps its last keys and is still sorted by them.
    if (!tracker || !stats) continue;
    // Two racers at 42.00 with ranks 2 and 3 get 41.9998 and 41.9997, so the one ranked 2 stays in
    // front.
    r.raceCompletion = tracker->raceCompletion - static_cast<float>(stats->rank) / 10000.0f;
    r.speedRecord = stats->speedRecord;
  }
  // Stable, so equal speed records keep the order of the frame before rather than swapping about;
  // the knocked-out block lies past n and is left alone.
  std::stable_sort(racerRanks.begin(), racerRanks.begin() + static_cast<std::ptrdiff_t>(n), [speedTrap](const Ranker& a, const Ranker& b) {
    return speedTrap ? a.speedRecord > b.speedRecord : a.raceCompletion > b.raceCompletion;
  });
}

void TROVA_RankManager::Update() { Sort(); }

void TROVA_RankManager::SetRanks() {
  const TROVA_RaceManager* race = TROVA_RaceManager::instance.get();
  const bool drift = race && race->_raceType == TROVA_RaceManager::RaceType::Drift;
  const size_t n = std::min(static_cast<size_t>(std::max(currentRacers, 0)), racerRanks.size());
  for (size_t k = 0; k < n; ++k) {
    GameObject* g = racerRanks[k].racer.get();
    auto* s = g ? g->GetComponent<TROVA_Statistics>() : nullptr;
    if (!s) continue;
    // drift can be true only when a race manager exists, so race is not null in this branch. Here
    // the rank is a medal, so several racers may share one; a racer without a scorer is judged on
    // 0 points.
    if (drift) {
      const auto* scorer = g->GetComponent<TROVA_DriftPointController>();
      const float points = scorer ? scorer->totalDriftPoints : 0.0f;
      s->rank = DriftMedal(points, race->goldDriftPoints, race->silverDriftPoints, race->bronzeDriftPoints);
    } else {
      s->rank = static_cast<int>(k) + 1;
    }
  }
}

void TROVA_RankManager::RankNow() {
  // The sort has to come first, since SetRanks reads the place of each record in the list.
  Sort();
  SetRanks();
}

}  // namespace CVLN
