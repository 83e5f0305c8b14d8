#pragma once
// The standings: every frame the racers still in the race are sorted by race completion (by
// their speed-trap totals in a speed-trap race), leader first; twice a second (from 0.1 s after
// the scene starts) each is given its position as its rank, or in a drift race its medal (1 gold,
// 2 silver, 3 bronze, 4 none) by its drift points.
//
// The sort key is completion − rank / 10000: completion moves in hundredths and ranks stay under
// 100, so the term only breaks ties, and a racer level with another keeps the better rank it held.
// Finished racers show completion 100 and so stay ahead of everyone still racing, in the order
// they finished.
//
// Knocked-out racers leave the sorted part: `racerRanks` holds the currentRacers racers still in
// first, then the knocked-out ones, the latest out first, each exactly once, with the rank of
// its place in that list.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"

namespace CVLN {

class TROVA_ProgressTracker;
class TROVA_Statistics;

class TROVA_RankManager : public engine::Component {
 public:
  struct Ranker {
    engine::Handle<engine::GameObject> racer;
    float raceCompletion = 0;  // the sort key: completion with the rank term
    float speedRecord = 0;     // the speed-trap sort key
  };

  static inline engine::SceneInstance<TROVA_RankManager> instance;

  std::vector<Ranker> racerRanks = std::vector<Ranker>(100);
  std::vector<engine::Handle<TROVA_ProgressTracker>> racerStats;  // trackers of the racers still in
  int totalRacers = 0;    // racers in the scene, knocked out or not
  int currentRacers = 0;  // racers still in the race

  void RefreshRacerCount();
  // The sort and the rank assignment at once, for a moment that must read fresh positions (a
  // racer crossing the line).
  void RankNow();
  void SetRanks();

  const engine::MethodTable* methods() const override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void Sort();
};

}  // namespace CVLN
