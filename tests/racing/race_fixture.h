#pragma once
// A small race for the race manager's, the statistics' and the ranking's tests: a round route of
// radius `radius` (node 0 on +x, driven anticlockwise seen from above, towards +z first), a finish
// line across it at node 0, grid slots behind the line, a checkpoint container, and the race's
// managers, its replay and a bare HUD (every element, plain texts and images, no art). Racers come from light templates (a body box on a body without gravity)
// driven round the circle by a CircleMover at a set speed, or from any template the test gives.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "racing/race_manager.h"
#include "racing/race_markers.h"
#include "racing/race_ui.h"
#include "racing/replay_manager.h"
#include "racing/rank_manager.h"
#include "racing/statistics.h"
#include "tests/support/harness.h"

namespace racetest {

// Moves its racer round the race's circle: `speed` m/s along the route (negative: backwards),
// facing the way it runs (or the other way with `facingBack`), on a lane `lane` metres outside
// the route. Its body's velocity carries it, so triggers see it pass.
class CircleMover final : public engine::Component {
 public:
  float radius = 60;
  float speed = 0;
  float lane = 0;
  bool facingBack = false;
  float angle = 0;  // degrees round the circle, 0 at the line
  void Start() override;
  void FixedUpdate() override;
};

struct MiniRace {
  float radius = 60;
  int nodes = 36;
  int gridSlots = 4;
  engine::Transform* route = nullptr;
  engine::Transform* grid = nullptr;
  engine::Transform* checkpoints = nullptr;
  engine::GameObject* finish = nullptr;
  CVLN::TROVA_RaceManager* race = nullptr;
  CVLN::TROVA_RankManager* ranks = nullptr;
  CVLN::TROVA_RaceUI* hud = nullptr;
  CVLN::TROVA_ReplayManager* replay = nullptr;

  // The circle at `angle` degrees (0 on the line), raised `up` metres, and its heading there.
  engine::Vector3 At(float angle, float up = 0, float lane = 0) const;
  engine::Quaternion Heading(float angle) const;
  // The scene: call inside a harness's builder. `configure` sets the race manager up before the
  // scene wakes.
  void Build(const std::function<void(CVLN::TROVA_RaceManager&)>& configure);
  // A checkpoint gate across the road at `angle` degrees.
  CVLN::TROVA_Checkpoint* AddCheckpoint(float angle, CVLN::TROVA_Checkpoint::CheckpointType type, float timeToAdd = 10);
  // The spawned racers in grid order (the player first if it is on slot 1).
  std::vector<CVLN::TROVA_Statistics*> Racers() const;
  CVLN::TROVA_Statistics* Player() const;
};

// A HUD with every element the race fills: panels, texts, rows (8 of each list), gauges, fade.
CVLN::TROVA_RaceUI* BareRaceUI();
// What a HUD text shows ("" without the element).
std::string Shown(const CVLN::TROVA_RaceUI::TextRef& text);
// Whether a HUD element is shown (active in the hierarchy).
bool Showing(const engine::Handle<engine::GameObject>& object);

// A light racer: a 2 × 1.5 × 4 m body box on a rigid body without gravity, with a CircleMover.
std::shared_ptr<const engine::Template> MoverTemplate(const std::string& name, float radius);
CircleMover* Mover(CVLN::TROVA_Statistics& racer);

// Seconds of game time stepped until `done` or `limit`; returns whether `done` held.
bool RunUntil(lrtest::Harness& h, const std::function<bool()>& done, double limit);

}  // namespace racetest
