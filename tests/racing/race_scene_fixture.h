#pragma once
// Races on a short oval built as the game's race scenes are (content's race scene on the art
// library's circuit road, with its route, grid, line, brake zones, nitro triggers, cameras and
// controls): a fixture for whole races, their AI, the player's input and the race cameras.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "content/art/circuit.h"
#include "content/racing/race_scene.h"
#include "racing/race_manager.h"
#include "racing/statistics.h"
#include "tests/support/harness.h"

namespace racetest {

// About 600 m round: two 100 m straights and two bends of about 60 m radius.
const content::art::CircuitLayout& Oval();

class OvalRace : public ::testing::Test {
 protected:
  lrtest::Harness h;
  content::RaceSceneParts parts;
  CVLN::TROVA_RaceManager* race = nullptr;
  void SetUp() override;

  // A race on the oval; with `autopilot` the AI drives the player's racer too, else the player's
  // race input does. The countdown begins `countdownDelay` s in (then 4 s to "GO!"). Returns once
  // the racers stand.
  void Race(content::RaceSceneSetup s, bool autopilot = true, float countdownDelay = 0.5f);
  CVLN::TROVA_Statistics* Player() const { return race->player(); }
  std::vector<CVLN::TROVA_Statistics*> Racers() const;
  // Frames until `done` or `seconds` of game time; whether `done` held.
  bool Until(const std::function<bool()>& done, double seconds);
  bool Started() { return Until([&] { return race->raceStarted; }, 10); }
};

}  // namespace racetest
