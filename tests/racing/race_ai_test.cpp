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
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "racing/opponent_control.h"
#include "racing/player_camera.h"
#include "engine/render/camera.h"
#include "racing/progress_tracker.h"
#include "racing/race_markers.h"
#include "racing/racer_body.h"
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
      // A racer put back on the track starts again from rest: its slow time starts again too.
      if (Vector3::Distance(p, w.last) > 8) {
        ++w.respawns;
        w.slowSince = -1;
      }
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

// The same field of buses round the oval at each difficulty: Easy's wandering, gentler throttle
// costs it time on every lap.
TEST_F(RaceAi, EasyAiLapsMeasurablySlowerThanHard) {
  std::map<AiDifficulty, double> meanLap;
  for (AiDifficulty d : {AiDifficulty::Easy, AiDifficulty::Hard}) {
    content::RaceSceneSetup s;
    s.racers = 4;
    s.laps = 3;
    s.difficulty = d;
    s.randomGrid = false;
    s.playerStartRank = 4;
    s.opponents = {"PlayerVehicles/PlayerCar1", "PlayerVehicles/PlayerCar1", "PlayerVehicles/PlayerCar1"};
    Race(s);
    ASSERT_TRUE(Started());
    std::vector<TROVA_Statistics*> ai;
    for (TROVA_Statistics* r : Racers())
      if (!r->IsPlayer()) ai.push_back(r);
    ASSERT_EQ(ai.size(), 3u);
    ASSERT_TRUE(Until([&] { return std::all_of(ai.begin(), ai.end(), [](const TROVA_Statistics* r) { return r->finishedRace; }); }, 400));
    double sum = 0;
    for (const TROVA_Statistics* r : ai) sum += r->totalTimeCounter / 3.0;
    meanLap[d] = sum / 3.0;
  }
  std::printf("mean lap: Easy %.2f s, Hard %.2f s\n", meanLap[AiDifficulty::Easy], meanLap[AiDifficulty::Hard]);
  EXPECT_GT(meanLap[AiDifficulty::Easy], meanLap[AiDifficulty::Hard] * 1.05);
}

// The presets by difficulty; Custom leaves every value as it was.
TEST(RaceAiPresets, EachDifficultySetsItsGainsWanderAndNitroChance) {
  lrtest::Harness h;
  TROVA_OpponentControl* ai = nullptr;
  h.Load([&](Scene&) { ai = GameObject::Create("Racer")->AddComponent<TROVA_OpponentControl>(); });
  struct Case {
    AiDifficulty d;
    float gain, wanderLo, wanderHi, nitroLo, nitroHi;
  } cases[] = {{AiDifficulty::Easy, 0.5f, 0.5f, 0.75f, 0, 0.25f},
               {AiDifficulty::Meduim, 0.8f, 0.1f, 0.25f, 0.25f, 0.75f},
               {AiDifficulty::Hard, 1, 0, 0, 0.5f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.d));
    for (int k = 0; k < 40; ++k) {
      ai->SetDifficulty(c.d);
      EXPECT_EQ(ai->difficulty, c.d);
      EXPECT_FLOAT_EQ(ai->accelerationSensitivity, c.gain);
      EXPECT_FLOAT_EQ(ai->brakeSensitivity, c.gain);
      EXPECT_GE(ai->accelerationWander, c.wanderLo);
      EXPECT_LE(ai->accelerationWander, c.wanderHi);
      EXPECT_GE(ai->nitroProbability, c.nitroLo);
      EXPECT_LE(ai->nitroProbability, c.nitroHi);
    }
  }
  ai->accelerationSensitivity = 0.3f;
  ai->nitroProbability = 0.9f;
  ai->SetDifficulty(AiDifficulty::Custom);
  EXPECT_EQ(ai->difficulty, AiDifficulty::Hard);
  EXPECT_FLOAT_EQ(ai->accelerationSensitivity, 0.3f);
  EXPECT_FLOAT_EQ(ai->nitroProbability, 0.9f);
  // A driver handed Custom applies its own difficulty at its start, and nothing when that is Custom.
  TROVA_OpponentControl* own = nullptr;
  h.Load([&](Scene&) {
    own = GameObject::Create("Own")->AddComponent<TROVA_OpponentControl>();
    own->SetDifficulty(AiDifficulty::Custom);
    own->accelerationSensitivity = 0.3f;
  });
  h.Frame();
  EXPECT_EQ(own->difficulty, AiDifficulty::Meduim);
  EXPECT_FLOAT_EQ(own->accelerationSensitivity, 0.8f);
}

// An AI racer held at a standstill against a wall: 3 s slow, then 3 s in reverse (no throttle,
// full brake), and at 10 s the race puts it back on the track.
TEST_F(RaceAi, APinnedAiReversesAfterThreeSecondsForThreeAndIsPutBackAtTen) {
  content::RaceSceneSetup s;
  s.racers = 2;
  s.randomGrid = false;
  s.playerStartRank = 1;
  Race(s);
  ASSERT_TRUE(Started());
  h.Seconds(4);
  TROVA_Statistics* r = FirstOpponent();
  TROVA_OpponentControl* ai = Ai(r);
  RaceVehicle* v = Vehicle(r);
  // A wall across its way, just in front of its nose.
  const Vector3 at = r->transform()->position();
  const Quaternion q = r->transform()->rotation();
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->SetPositionAndRotation(at + q * Vector3{0, 2, 9}, q);
  wall->AddComponent<BoxCollider>()->size = {20, 4, 1};
  double slowAt = -1, reverseAt = -1, reverseEnd = -1, movedAt = -1;
  bool brakedInReverse = true;
  const double from = Time::time();
  while (Time::time() - from < 14 && movedAt < 0) {
    if (movedAt < 0) Place(r, at, q.eulerAngles().y);  // pinned
    h.Frame();
    const double now = Time::time();
    if (slowAt < 0 && v->currentSpeed <= 3) slowAt = now;
    if (ai->reverse && reverseAt < 0) reverseAt = now;
    if (reverseAt >= 0 && reverseEnd < 0) {
      if (!ai->reverse) {
        reverseEnd = now;
      } else if (now > reverseAt && (v->motorInput != 0 || v->brakeInput != 1)) {  // written from the next step
        brakedInReverse = false;
      }
    }
    if (Vector3::Distance(r->transform()->position(), at) > 3) movedAt = now;
  }
  ASSERT_GE(slowAt, 0);
  ASSERT_GE(reverseAt, 0);
  ASSERT_GE(reverseEnd, 0);
  ASSERT_GE(movedAt, 0);
  EXPECT_NEAR(reverseAt - slowAt, 3, 0.05);
  EXPECT_NEAR(reverseEnd - reverseAt, 3, 0.05);
  EXPECT_TRUE(brakedInReverse);
  EXPECT_NEAR(movedAt - slowAt, 10, 0.05);
  EXPECT_EQ(ai->stuckTimer, 0);
  EXPECT_EQ(r->gameObject()->layer(), kIgnoreCollisionLayer);  // passing through the others for 3 s
}

// A racer alongside the AI on its right makes it steer left by 2 × 0.5 × avoidanceSensitivity
// (0.1), on its left right by as much; one on the "IgnoreCollision" layer is not seen.
TEST_F(RaceAi, ARacerAlongsideMakesTheAiSteerAwayByATenth) {
  content::RaceSceneSetup s;
  s.racers = 2;
  Race(s, true, 60);  // the race stays on the grid meanwhile
  TROVA_Statistics* r = FirstOpponent();
  TROVA_Statistics* other = Player();
  TROVA_OpponentControl* ai = Ai(r);
  RaceVehicle* v = Vehicle(r);
  ASSERT_FLOAT_EQ(ai->avoidanceSensitivity, 0.1f);
  RaycastHit ground;
  ASSERT_TRUE(Physics::Raycast({50, 20, 0}, Vector3::down(), ground, 40));
  const float y = ground.point.y + 0.05f;
  // Facing +x along the first straight, its right is -z.
  struct Case {
    const char* name;
    float side;  // m along z of the other racer's centre; 0: far away
    bool ignored;
    float extra;
  } cases[] = {{"nobody", 0, false, 0}, {"right", -2.5f, false, -0.1f}, {"left", 2.5f, false, 0.1f}, {"ignored right", -2.5f, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    other->gameObject()->SetLayerRecursively(c.ignored ? kIgnoreCollisionLayer : 0);
    for (int k = 0; k < 30; ++k) {
      Place(r, {50, y, 0}, 90);
      Place(other, c.side == 0 ? Vector3{50, y, 60} : Vector3{50, y, c.side}, 90);
      h.Frame();
    }
    EXPECT_NEAR(ai->avoidanceSteer * 2, c.extra, 1e-5f);
    EXPECT_NEAR(v->steerInput - ai->newSteer, c.extra, 1e-5f);
    if (c.extra != 0) {
      EXPECT_TRUE(c.extra < 0 ? ai->somethingRight : ai->somethingLeft);
    }
  }
}

// A racer ahead that stays ahead: the overtake it started ends after maxOvertakeTime (5 s).
TEST_F(RaceAi, AnOvertakeEndsAfterFiveSecondsWithTheOtherStillAhead) {
  content::RaceSceneSetup s;
  s.racers = 2;
  Race(s, true, 60);
  TROVA_Statistics* r = FirstOpponent();
  TROVA_OpponentControl* ai = Ai(r);
  RaycastHit ground;
  ASSERT_TRUE(Physics::Raycast({40, 20, 0}, Vector3::down(), ground, 40));
  const float y = ground.point.y + 0.05f;
  double began = -1, ended = -1;
  const double from = Time::time();
  while (Time::time() - from < 8 && ended < 0) {
    Place(r, {30, y, 0}, 90);
    Place(Player(), {46, y, 0}, 90);  // 16 m ahead, centre to centre
    h.Frame();
    if (began < 0 && ai->aiState == AiState::Overtaking) {
      began = Time::time();
      EXPECT_EQ(ai->overtakeTarget.get(), Player()->transform());
      EXPECT_NEAR(std::fabs(ai->avoidOffset), ai->overtakeStrength, 1e-5f);
    }
    if (began >= 0 && ended < 0 && ai->aiState == AiState::FollowingPath) ended = Time::time();
  }
  ASSERT_GE(began, 0);
  ASSERT_GE(ended, 0);
  EXPECT_NEAR(ended - began, 5, 0.05);
  EXPECT_FALSE(ai->overtakeNow);
}

// The race puts a racer back at its node, or, where another racer stands, at the first node after
// it with room for it.
TEST_F(RaceAi, ARespawnSkipsNodesWhereAnotherRacerStands) {
  content::RaceSceneSetup s;
  s.racers = 3;
  Race(s, true, 60);
  race->raceStarted = true;  // respawns happen only in a running race
  std::vector<TROVA_Statistics*> ai;
  for (TROVA_Statistics* r : Racers())
    if (!r->IsPlayer()) ai.push_back(r);
  ASSERT_EQ(ai.size(), 2u);
  TROVA_Statistics* a = ai[0];
  TROVA_Statistics* b = ai[1];
  const auto& path = a->path;
  ASSERT_GT(path.size(), 12u);
  const BodyBox box = BodyBoxOf(*a->gameObject());
  auto nodeOf = [&](const TROVA_Statistics* r) {
    for (size_t k = 0; k < path.size(); ++k)
      if (Vector3::Distance(r->transform()->position(), path[k]->position() + Vector3{0, 0.1f, 0}) < 0.05f) return static_cast<int>(k);
    return -1;
  };
  // Free: the node itself.
  Place(b, path[20]->position() + Vector3{0, 0.1f, 0}, path[20]->rotation().eulerAngles().y);
  race->RespawnRacer(*a->gameObject(), path[5].get(), 3);
  EXPECT_EQ(nodeOf(a), 5);
  // Taken: the first node after it where it touches nobody.
  Place(b, path[8]->position() + Vector3{0, 0.1f, 0}, path[8]->rotation().eulerAngles().y);
  race->RespawnRacer(*a->gameObject(), path[8].get(), 3);
  const int at = nodeOf(a);
  ASSERT_GT(at, 8);
  EXPECT_TRUE(RacersInside(box, a->transform()->position(), a->transform()->rotation(), 0.5f, a->gameObject()).empty());
  EXPECT_FALSE(RacersInside(box, path[static_cast<size_t>(at - 1)]->position() + Vector3{0, 0.1f, 0}, path[static_cast<size_t>(at - 1)]->rotation(),
                            0.5f, a->gameObject())
                   .empty());
  // A knocked-out racer passes through everyone: its slot counts as free.
  b->knockedOut = true;
  race->RespawnRacer(*a->gameObject(), path[8].get(), 3);
  EXPECT_EQ(nodeOf(a), 8);
}

// A trigger tagged "NitroTrigger" fires the AI's nitro with its nitroProbability: always at 1,
// never at 0; a burst lasts 5 s.
TEST_F(RaceAi, ANitroTriggerFiresTheNitroByItsChance) {
  for (float chance : {1.0f, 0.0f}) {
    SCOPED_TRACE(chance);
    content::RaceSceneSetup s;
    s.racers = 2;
    s.randomGrid = false;
    s.playerStartRank = 2;  // the AI leads: nothing in front of it
    s.difficulty = AiDifficulty::Custom;
    Race(s);
    TROVA_Statistics* r = FirstOpponent();
    TROVA_OpponentControl* ai = Ai(r);
    ai->nitroProbability = chance;
    ASSERT_TRUE(Started());
    double burnFrom = -1, burnTo = -1;
    float leastNitro = 1;
    Until([&] {
      leastNitro = std::min(leastNitro, Vehicle(r)->nitroCapacity);
      const bool burning = ai->nitroBurst();
      if (burning && burnFrom < 0) burnFrom = Time::time();
      if (!burning && burnFrom >= 0 && burnTo < 0) burnTo = Time::time();
      return r->lap > 1;
    }, 120);
    ASSERT_GT(r->lap, 1);
    if (chance == 0) {
      EXPECT_LT(burnFrom, 0);
      continue;
    }
    ASSERT_GE(burnFrom, 0);
    ASSERT_GE(burnTo, 0);
    EXPECT_NEAR(burnTo - burnFrom, 5, 0.05);
    EXPECT_LT(leastNitro, 0.5f);  // it burned, 0.25 a second
  }
}

// Inside a brake zone the AI's limit is the zone's speed; it keeps the last zone's speed for when
// it is knocked out.
TEST_F(RaceAi, ABrakeZoneHoldsTheAiToItsSpeed) {
  content::RaceSceneSetup s;
  s.racers = 2;
  s.randomGrid = false;
  s.playerStartRank = 2;
  Race(s);
  TROVA_Statistics* r = FirstOpponent();
  TROVA_OpponentControl* ai = Ai(r);
  RaceVehicle* v = Vehicle(r);
  for (TROVA_Brakezone* z : FindObjectsOfType<TROVA_Brakezone>()) DestroyImmediate(z->gameObject());  // the circuit's own
  GameObject* zone = GameObject::Create("Brakezone");
  // 90 m of the first straight and the bend's start, from 25 m past the line.
  zone->transform()->SetPosition({70, 2, 5});
  auto* box = zone->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {90, 4, 40};
  zone->AddComponent<TROVA_Brakezone>()->targetSpeed = 20;
  ASSERT_TRUE(Started());
  ASSERT_TRUE(Until([&] { return ai->brakezone; }, 30));
  EXPECT_FLOAT_EQ(ai->brakeSpeed, 20);
  h.Frames(2);
  EXPECT_FLOAT_EQ(ai->topSpeed, 20);
  // Once it has had 3 s to settle it drives at the zone's speed, and never faster.
  const double entered = Time::time();
  float fastest = 0;
  ASSERT_TRUE(Until([&] {
    if (Time::time() - entered > 3) fastest = std::max(fastest, v->currentSpeed);
    return !ai->brakezone;
  }, 30));
  EXPECT_LE(fastest, 20.5f);
  EXPECT_GE(fastest, 17);
  h.Frames(2);
  EXPECT_FLOAT_EQ(ai->topSpeed, v->topSpeed);
  r->knockedOut = true;
  h.Frames(2);
  EXPECT_FLOAT_EQ(ai->topSpeed, 20);
}

}  // namespace
