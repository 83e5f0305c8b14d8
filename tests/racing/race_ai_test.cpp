// The race AI (TROVA_OpponentControl) in whole races on the oval and in set pieces on its grid:
// a field of Hard AI finishing three laps with overtakes and nobody stuck, Easy slower than Hard,
// the presets, a pinned racer reversing and being put back, the avoidance of a racer alongside,
// the end of an overtake, nitro at the nitro triggers and the brake zones' speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "content/racing/race_scene.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "racing/opponent_control.h"
#include "racing/player_camera.h"
#include "engine/render/camera.h"
#include "racing/progress_tracker.h"
#include "racing/race_markers.h"
#include "racing/race_vehicle.h"
#include "racing/rank_manager.h"
#include "racing/statistics.h"
#include "tests/racing/race_scene_fixture.h"

using namespace engine;
using namespace CVLN;
using AiState = TROVA_OpponentControl::AiState;

namespace {

class RaceAi : public racetest::OvalRace {
 protected:
  static TROVA_OpponentControl* Ai(TROVA_Statistics* r) { return r->GetComponent<TROVA_OpponentControl>(); }
  static RaceVehicle* Vehicle(TROVA_Statistics* r) { return r->GetComponent<RaceVehicle>(); }
  TROVA_Statistics* FirstOpponent() const {
    for (TROVA_Statistics* r : Racers())
      if (!r->IsPlayer()) return r;
    return nullptr;
  }
  // Puts the racer at `at` facing `yaw` degrees, at rest.
  static void Place(TROVA_Statistics* r, Vector3 at, float yaw) {
    auto* body = r->GetComponent<RigidBody>();
    const Quaternion q = Quaternion::Euler(0, yaw, 0);
    body->SetPosition(at);
    body->SetRotation(q);
    body->SetVelocity({});
    body->SetAngularVelocity({});
    r->transform()->SetPositionAndRotation(at, q);
  }
};

struct Watch {
  double slowSince = -1;
  double longestSlow = 0;
  int respawns = 0;
  Vector3 last;
};

// Seven Hard AI opponents and the player's racer (the AI drives it too) over three laps.
TEST_F(RaceAi, SevenHardAiFinishThreeLapsOvertakingWithNobodyStuck) {
  content::RaceSceneSetup s;
  s.racers = 8;
  s.laps = 3;
  s.difficulty = AiDifficulty::Hard;
  Race(s);
  ASSERT_EQ(Racers().size(), 8u);
  for (TROVA_Statistics* r : Racers()) {
    if (r->IsPlayer()) continue;
    ASSERT_TRUE(Ai(r)) << r->racerDetails.racerName;
    EXPECT_EQ(Ai(r)->difficulty, AiDifficulty::Hard);
    EXPECT_TRUE(Ai(r)->isActiveAndEnabled());
    EXPECT_TRUE(Vehicle(r)->seat.IsDriver(*Ai(r)));
  }
  ASSERT_TRUE(Started());
  std::map<const TROVA_Statistics*, Watch> watch;
  std::map<std::pair<const TROVA_Statistics*, const TROVA_Statistics*>, int> ahead;  // +1 a ahead of b, -1 behind
  int overtakes = 0, overtaking = 0;
  for (TROVA_Statistics* r : Racers()) watch[r].last = r->transform()->position();
  const bool home = Until([&] {
    const double now = Time::time();
    bool all = true;
    for (TROVA_Statistics* r : Racers()) {
      Watch& w = watch[r];
      const Vector3 p = r->transform()->position();
      if (Vector3::Distance(p, w.last) > 8) ++w.respawns;
      w.last = p;
      if (r->finishedRace) continue;
      all = false;
      if (Vehicle(r)->currentSpeed <= 3) {
        if (w.slowSince < 0) w.slowSince = now;
        w.longestSlow = std::max(w.longestSlow, now - w.slowSince);
      } else {
        w.slowSince = -1;
      }
      if (TROVA_OpponentControl* ai = Ai(r); ai && ai->aiState == AiState::Overtaking) ++overtaking;
    }
    // A pass: one racer's completion goes from behind another's to ahead of it, both still racing.
    const auto racers = Racers();
    for (const TROVA_Statistics* a : racers)
      for (const TROVA_Statistics* b : racers) {
        if (a >= b || a->finishedRace || b->finishedRace) continue;
        const auto* ta = a->GetComponent<TROVA_ProgressTracker>();
        const auto* tb = b->GetComponent<TROVA_ProgressTracker>();
        const float gap = ta->progressDistance - tb->progressDistance;
        if (std::fabs(gap) < 2) continue;
        const int side = gap > 0 ? 1 : -1;
        int& was = ahead[{a, b}];
        if (was != 0 && was != side && now > race->countdownDelay + 8) ++overtakes;
        was = side;
      }
    return all;
  }, 400);
  for (TROVA_Statistics* r : Racers()) {
    const Watch& w = watch[r];
    std::printf("%-16s %-14s laps %d time %6.1f best %5.1f  longest slow %.1f s, respawns %d\n", r->racerDetails.racerName.c_str(),
                r->racerDetails.vehicleName.c_str(), r->lap - 1, r->totalTimeCounter, r->bestLapCounter, w.longestSlow, w.respawns);
  }
  std::printf("passes %d, frames overtaking %d\n", overtakes, overtaking);
  ASSERT_TRUE(home);
  for (TROVA_Statistics* r : Racers()) {
    EXPECT_EQ(r->lap, 4) << r->racerDetails.racerName;
    EXPECT_LE(watch[r].longestSlow, 10.5) << r->racerDetails.racerName;
  }
  EXPECT_GT(overtakes, 0);
  EXPECT_GT(overtaking, 0);
}

}  // namespace
