// The route, the progress along it and the standings: the route's cached distances, its
// Catmull-Rom points and wrap; how progress creeps; the sort key with its tie-break, finished and
// knocked-out racers, drift medals and speed traps; the time format.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "racing/drift_point_controller.h"
#include "racing/progress_tracker.h"
#include "racing/race_manager.h"
#include "racing/rank_manager.h"
#include "racing/statistics.h"
#include "racing/waypoint_circuit.h"
#include "tests/racing/race_fixture.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace CVLN;
using RaceType = TROVA_RaceManager::RaceType;

namespace {

TEST(RaceTime, FormatsMinutesSecondsAndHundredths) {
  struct Case {
    float seconds;
    const char* shown;
  } cases[] = {{95.5f, "01:35:50"}, {0, "00:00:00"},      {59.99f, "00:59:99"},  {60, "01:00:00"},
               {61.05f, "01:01:05"}, {600.25f, "10:00:25"}, {3599.5f, "59:59:50"}, {0.29f, "00:00:29"}};
  for (const Case& c : cases) EXPECT_EQ(TROVA_RaceManager::FormatTime(c.seconds), c.shown) << c.seconds;
}

// A square route of four nodes 100 m apart: 400 m round.
class Route : public ::testing::Test {
 protected:
  lrtest::Harness h;
  TROVA_WaypointCircuit* route = nullptr;
  void Build(std::vector<Vector3> nodes) {
    h.Load([&](Scene&) {
      GameObject* r = GameObject::Create("Route");
      for (size_t k = 0; k < nodes.size(); ++k) GameObject::Create(std::string("N").append(std::to_string(k)), r->transform())->transform()->SetPosition(nodes[k]);
      route = r->AddComponent<TROVA_WaypointCircuit>();
      route->AddWaypointsFromChildren();
    });
  }
};

TEST_F(Route, CachesTheLoopsDistancesAndWrapsAnyDistanceRoundIt) {
  Build({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}});
  ASSERT_EQ(route->numPoints, 4);
  EXPECT_EQ(route->distances, (std::vector<float>{0, 100, 200, 300, 400}));
  EXPECT_EQ(route->points.back(), route->points.front());
  struct Case {
    float d;
    Vector3 at;
  } cases[] = {{0, {0, 0, 0}},     {400, {0, 0, 0}},     {800, {0, 0, 0}},  {100, {100, 0, 0}},
               {-100, {0, 0, 100}}, {-400, {0, 0, 0}},    {300, {0, 0, 100}}, {1300, {100, 0, 0}}};
  for (const Case& c : cases) {
    const Vector3 p = route->GetRoutePosition(c.d);
    EXPECT_NEAR(Vector3::Distance(p, c.at), 0, 1e-3f) << c.d;
  }
  EXPECT_FLOAT_EQ(route->Length, 400);
}

TEST_F(Route, BetweenNodesItFollowsTheCatmullRomCurveAndPointsAlongIt) {
  Build({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}});
  // Halfway along the first side: 0.5 (2 P1 + (P2 - P0) t + ...) with P0 the last node.
  const Vector3 p0{0, 0, 100}, p1{0, 0, 0}, p2{100, 0, 0}, p3{100, 0, 100};
  const float t = 0.5f;
  const Vector3 want = (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * (t * t) + (p1 * 3.0f - p0 - p2 * 3.0f + p3) * (t * t * t)) * 0.5f;
  EXPECT_NEAR(Vector3::Distance(route->GetRoutePosition(50), want), 0, 1e-3f);
  EXPECT_EQ(route->p0n, 3);
  EXPECT_EQ(route->p1n, 0);
  EXPECT_EQ(route->p2n, 1);
  EXPECT_EQ(route->p3n, 2);
  EXPECT_FLOAT_EQ(route->i, 0.5f);
  const RoutePoint rp = route->GetRoutePoint(50);
  EXPECT_NEAR(rp.direction.magnitude(), 1, 1e-4f);
  EXPECT_GT(rp.direction.x, 0.9f);  // along the first side
}

TEST_F(Route, ARouteOfOneNodeIsNotCachedAndAnswersWithTheOrigin) {
  Build({{5, 0, 5}});
  EXPECT_TRUE(route->distances.empty());
  EXPECT_EQ(route->GetRoutePosition(12), Vector3{});
}

TEST_F(Route, NodesAreOrderedByNameWhenTakenFromTheContainer) {
  h.Load([&](Scene&) {
    GameObject* r = GameObject::Create("Route");
    for (const char* n : {"Node 02", "Node 00", "Node 01"}) GameObject::Create(n, r->transform());
    route = r->AddComponent<TROVA_WaypointCircuit>();
    route->AddWaypointsFromChildren();
  });
  ASSERT_EQ(route->Waypoints().size(), 3u);
  EXPECT_EQ(route->Waypoints()[0]->gameObject()->name, "Node 00");
  EXPECT_EQ(route->Waypoints()[2]->gameObject()->name, "Node 02");
}

// Progress on the mini race's circle: one racer standing where the test puts it.
class Progress : public ::testing::Test {
 protected:
  lrtest::Harness h;
  racetest::MiniRace mini;
  TROVA_ProgressTracker* tracker = nullptr;
  GameObject* racer = nullptr;
  void SetUp() override {
    LogCapture quiet;
    h.Load([&](Scene&) {
      mini.Build(nullptr);
      racer = GameObject::Create("Racer");
      racer->AddComponent<TROVA_Statistics>();
      tracker = racer->AddComponent<TROVA_ProgressTracker>();
    });
    h.Frame();
  }
  // Puts the racer on the route `metres` along it and lets the tracker settle there.
  void Settle(float metres) {
    racer->transform()->SetPosition(mini.At(metres / mini.radius * 57.29578f));
    for (int k = 0; k < 80; ++k) h.Frame();
  }
};

TEST_F(Progress, CreepsAfterARacerAheadAndLetsGoOfOneMoreThanFiveMetresBehind) {
  Settle(40);
  EXPECT_NEAR(tracker->progressDistance, 40, 1.5f);
  // Between 0 and 5 m behind its point the racer keeps its progress.
  const float kept = tracker->progressDistance;
  racer->transform()->SetPosition(mini.At((kept - 3) / mini.radius * 57.29578f));
  for (int k = 0; k < 20; ++k) h.Frame();
  EXPECT_NEAR(tracker->progressDistance, kept, 0.01f);
  // Further back it loses progress, by half the gap each frame.
  racer->transform()->SetPosition(mini.At((kept - 12) / mini.radius * 57.29578f));
  h.Frame();
  EXPECT_LT(tracker->progressDistance, kept - 4);
  for (int k = 0; k < 60; ++k) h.Frame();
  EXPECT_NEAR(tracker->progressDistance, kept - 12, 5.1f);
  // The look-ahead point stays 20 m and more ahead on the route, facing along it.
  const Vector3 ahead = tracker->target->position() - racer->transform()->position();
  EXPECT_GT(ahead.magnitude(), 15);
}

TEST_F(Progress, CompletionIsProgressOverTheRaceInHundredthsAndAFinishedRacerShowsAHundred) {
  mini.race->totalLaps = 2;
  Settle(100);
  const float loop = mini.race->route()->Length;
  EXPECT_NEAR(tracker->raceCompletion, std::nearbyint(tracker->progressDistance / (loop * 2) * 10000) / 100, 1e-4f);
  EXPECT_FLOAT_EQ(tracker->raceCompletion * 100, std::round(tracker->raceCompletion * 100));
  auto* stats = racer->GetComponent<TROVA_Statistics>();
  stats->knockedOut = true;
  const float out = tracker->raceCompletion;
  Settle(200);
  EXPECT_FLOAT_EQ(tracker->raceCompletion, out);  // kept once knocked out
  stats->finishedRace = true;
  h.Frame();
  EXPECT_FLOAT_EQ(tracker->raceCompletion, 100);
}

// Standings from completions set by hand: racers without a route keep what the test gives them.
class Standings : public ::testing::Test {
 protected:
  lrtest::Harness h;
  TROVA_RankManager* ranks = nullptr;
  TROVA_RaceManager* race = nullptr;
  std::vector<TROVA_Statistics*> racers;
  void Build(int n, RaceType type = RaceType::Circuit) {
    LogCapture quiet;  // no player vehicle: the race spawns nothing
    h.Load([&](Scene&) {
      ranks = GameObject::Create("Ranks")->AddComponent<TROVA_RankManager>();
      race = GameObject::Create("Race")->AddComponent<TROVA_RaceManager>();
      race->_raceType = type;
      race->showRaceInfoMessages = false;
      for (int k = 0; k < n; ++k) {
        GameObject* g = GameObject::Create(std::string(1, static_cast<char>('A' + k)));
        racers.push_back(g->AddComponent<TROVA_Statistics>());
        g->AddComponent<TROVA_ProgressTracker>();
      }
    });
    h.Frame();
    ranks->RefreshRacerCount();
  }
  void Complete(int k, float c) { racers[static_cast<size_t>(k)]->GetComponent<TROVA_ProgressTracker>()->raceCompletion = c; }
  std::string Order() const {
    std::string s;
    for (const auto& r : ranks->racerRanks) s += r.racer ? r.racer->name : "-";
    return s;
  }
  std::string Ranks() const {
    std::string s;
    for (const auto& r : ranks->racerRanks) s += r.racer ? std::to_string(r.racer->GetComponent<TROVA_Statistics>()->rank) : "-";
    return s;
  }
};

TEST_F(Standings, SortByCompletionAndLevelRacersKeepTheOrderTheyHad) {
  Build(3);
  Complete(0, 10);
  Complete(1, 30);
  Complete(2, 20);
  ranks->RankNow();
  EXPECT_EQ(Order(), "BCA");
  EXPECT_EQ(Ranks(), "123");
  // A and C level: C held the better rank and keeps it; then A ahead by a hundredth passes.
  Complete(0, 20);
  ranks->RankNow();
  EXPECT_EQ(Order(), "BCA");
  Complete(0, 20.01f);
  ranks->RankNow();
  EXPECT_EQ(Order(), "BAC");
  EXPECT_EQ(Ranks(), "123");
}

TEST_F(Standings, RanksAreWrittenTwiceASecondFromATenthOfASecond) {
  Build(2);
  Complete(0, 5);
  Complete(1, 50);
  h.Frames(2);  // 0.04 s: sorted, not yet ranked
  EXPECT_EQ(Order(), "BA");
  EXPECT_EQ(racers[1]->rank, 0);
  racetest::RunUntil(h, [&] { return racers[1]->rank == 1; }, 0.2);
  const double first = Time::timeSinceLevelLoad();
  EXPECT_NEAR(first, 0.12, 0.03);  // the first frame's Start, then 0.1 s
  Complete(0, 60);
  h.Frames(5);
  EXPECT_EQ(racers[0]->rank, 2);  // not until the next half second
  racetest::RunUntil(h, [&] { return racers[0]->rank == 1; }, 0.6);
  EXPECT_NEAR(Time::timeSinceLevelLoad() - first, 0.5, 0.03);
}

TEST_F(Standings, AFinishedRacerStaysAheadOfEveryoneStillRacingInTheOrderTheyFinished) {
  Build(3);
  Complete(0, 99.5f);
  Complete(1, 99.9f);
  Complete(2, 99.0f);
  ranks->RankNow();
  EXPECT_EQ(Order(), "BAC");
  racers[1]->finishedRace = true;  // B over the line first, then A
  Complete(1, 100);
  ranks->RankNow();
  Complete(0, 100);
  Complete(2, 99.99f);
  ranks->RankNow();
  EXPECT_EQ(Order(), "BAC");
  EXPECT_EQ(Ranks(), "123");
}

TEST_F(Standings, KnockedOutRacersLeaveTheSortAndEachShowsExactlyOnceBelowTheRest) {
  Build(4);
  for (int k = 0; k < 4; ++k) Complete(k, 40.0f - 10.0f * static_cast<float>(k));  // A B C D
  ranks->RankNow();
  ASSERT_EQ(Order(), "ABCD");
  // D out; then C drops behind where D's record stood, which used to overwrite a slot.
  racers[3]->knockedOut = true;
  ranks->RefreshRacerCount();
  EXPECT_EQ(ranks->currentRacers, 3);
  Complete(2, 1);
  for (int f = 0; f < 5; ++f) {
    h.Frame();
    ranks->RankNow();
  }
  EXPECT_EQ(Order(), "ABCD");
  EXPECT_EQ(Ranks(), "1234");
  // B out next, while ahead of C: B goes to the top of the knocked-out block, above D.
  racers[1]->knockedOut = true;
  ranks->RefreshRacerCount();
  ranks->RankNow();
  EXPECT_EQ(Order(), "ACBD");
  EXPECT_EQ(Ranks(), "1234");
  EXPECT_EQ(ranks->totalRacers, 4);
  EXPECT_EQ(ranks->currentRacers, 2);
}

TEST_F(Standings, ASpeedTrapRaceSortsBySpeedTotals) {
  Build(3, RaceType::SpeedTrap);
  Complete(0, 90);
  Complete(1, 50);
  Complete(2, 10);
  racers[0]->speedRecord = 100;
  racers[1]->speedRecord = 300;
  racers[2]->speedRecord = 200;
  ranks->RankNow();
  EXPECT_EQ(Order(), "BCA");
}

TEST_F(Standings, ADriftRaceRanksByMedal) {
  struct Case {
    float points;
    int medal;
  } cases[] = {{10000, 1}, {25000, 1}, {9999, 2}, {5000, 2}, {4999, 3}, {1000, 3}, {999, 4}, {0, 4}};
  for (const Case& c : cases) EXPECT_EQ(DriftMedal(c.points, 10000, 5000, 1000), c.medal) << c.points;
  Build(2, RaceType::Drift);
  racers[0]->gameObject()->AddComponent<TROVA_DriftPointController>()->totalDriftPoints = 5000;
  ranks->RankNow();
  EXPECT_EQ(racers[0]->rank, 2);
  EXPECT_EQ(racers[1]->rank, 4);  // no scorer: no points
}

}  // namespace
