/*
 * Registers the game's scenes, builds a race on a small fixed circuit and steps it frame by frame
 * until a test's condition holds.
 */
#include "tests/racing/race_scene_fixture.h"

#include "content/scenes.h"
#include "engine/core/engine.h"

using namespace engine;
using namespace CVLN;

namespace racetest {

const content::art::CircuitLayout& Oval() {
  static const content::art::CircuitLayout layout = [] {
    content::art::CircuitLayout l;
    l.name = "TestOval";
    l.controlPoints = {{0, 0, 0},     {100, 0, 0},   {150, 0, 15},  {170, 0, 60}, {150, 0, 105},
                       {100, 0, 120}, {0, 0, 120},   {-50, 0, 105}, {-70, 0, 60}, {-50, 0, 15}};
    l.roadWidth = 14;
    l.spacing = 2;
    l.railOffset = 5;
    return l;
  }();
  return layout;
}

void OvalRace::SetUp() { content::RegisterScenes(); }

// The layout, far scenery, autopilot and countdown delay in the caller's set-up are overwritten;
// its other settings are kept.
void OvalRace::Race(content::RaceSceneSetup s, bool autopilot, float countdownDelay) {
  s.layout = &Oval();
  s.far = {{"Art/Hill_Small", {60, 0, 400}, 0}};
  s.autopilot = autopilot;
  s.countdownDelay = countdownDelay;
  h.Load([&](Scene& scene) { parts = content::BuildRaceScene(scene, s); }, "TestRace", 100);
  race = parts.manager;
  h.Frame();
}

std::vector<TROVA_Statistics*> OvalRace::Racers() const {
  std::vector<TROVA_Statistics*> out;
  for (const auto& r : race->racers())
    if (r) out.push_back(r.get());
  return out;
}

bool OvalRace::Until(const std::function<bool()>& done, double seconds) {
  const double end = Time::time() + seconds;
  while (Time::time() < end && !done()) h.Frame();
  // Asks once more after the loop, so a condition met on the last frame still counts; it must
  // therefore bear being called twice.
  return done();
}

}  // namespace racetest
