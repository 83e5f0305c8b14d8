// The time trial's ghost recorder and drift scoring on small rigs, and the racer-name field.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/build.h"
#include "player_data/pref_keys.h"
#include "racing/drift_point_controller.h"
#include "racing/ghost_vehicle.h"
#include "racing/progress_tracker.h"
#include "racing/race_setup.h"
#include "racing/statistics.h"
#include "tests/racing/race_fixture.h"
#include "tests/racing/race_rig.h"

using namespace engine;
using namespace CVLN;

namespace {

// Plays small scenes forward frame by frame and reads the public members of the recorder, the
// drift scorer and the name field between frames. Each scene is built inside the harness's Load
// callback, which fills the raw component pointers the test uses afterwards, so nothing may touch
// them before Load returns. The recorder tests go from recording and keeping a lap to playing one
// back. The drift tests share a fixture that puts a race into its racing state, then sets the
// body's speed and drift flag before each frame. Expected values follow from the number of steps
// run, so an extra frame can change them.
TEST(Ghost, RecordsAFrameEveryStepKeepsTheBestLapAndStartsAFreshOne) {
  lrtest::Harness h;
  racetest::Rig rig;
  TROVA_Car_Controller* car = nullptr;
  TROVA_GhostVehicle* ghost = nullptr;
  h.Load([&](Scene&) {
    rig.Ground();
    car = rig.Car();
    ghost = car->gameObject()->AddComponent<TROVA_GhostVehicle>();
  });
  racetest::Rig::Inputs(*car).inputs.motor = 1;
  ghost->record = true;
  h.Frames(50);
  // Asserted rather than expected, because front() and back() below are undefined on an empty
  // recording.
  ASSERT_EQ(ghost->vehicleState.size(), 50u);
  EXPECT_FLOAT_EQ(ghost->vehicleState.back().Throttle, 1);
  EXPECT_GT(ghost->vehicleState.back().Position.z, ghost->vehicleState.front().Position.z);
  EXPECT_GT(ghost->vehicleState.back().Velocity.magnitude(), 0.5f);
  ghost->UseCachedValues();  // nothing kept yet: the lap stays
  EXPECT_EQ(ghost->vehicleState.size(), 50u);
  ghost->CacheValues();
  ghost->ClearValues();
  EXPECT_TRUE(ghost->vehicleState.empty());
  h.Frames(20);
  EXPECT_EQ(ghost->vehicleState.size(), 20u);
  // Restoring replaces the running lap instead of adding to it: 50 states, not 70. It also shows
  // that ClearValues left the kept copy alone.
  ghost->UseCachedValues();
  EXPECT_EQ(ghost->vehicleState.size(), 50u);
}

TEST(Ghost, PlaybackDrivesTheLapAndEndsAtOrPastItsLastFrameAnEmptyLapAtOnce) {
  struct Case {
    int frames;
    int stepsAlive;  // steps it plays before it is gone
  } cases[] = {{10, 8}, {2, 0}, {1, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    lrtest::Harness h;
    GameObject* copy = nullptr;
    TROVA_GhostVehicle* ghost = nullptr;
    h.Load([&](Scene&) {
      copy = GameObject::Create("Ghost");
      auto* body = copy->AddComponent<RigidBody>();
      // Without gravity the body has no fall of its own to blur the z positions checked below.
      body->useGravity = false;
      ghost = copy->AddComponent<TROVA_GhostVehicle>();
      // States lie one unit apart along z, which agrees with their speed: 50 units a second over a
      // 0.02 s step is one unit.
      for (int k = 0; k < c.frames; ++k)
        ghost->vehicleState.push_back({{0, 0, static_cast<float>(k)}, Quaternion::identity(), {0, 0, 50}, {}, 1, 0, 0, 0});
    });
    ghost->StartGhost();
    // The ghost's object is destroyed when playback ends, so the loop asks this handle before it
    // reads through the raw pointers.
    Handle<GameObject> alive(copy);
    int steps = 0;
    // The limit of 20 keeps a ghost that never ends from hanging the test; the handle would then
    // still be set and the check below fails.
    for (; steps < 20 && alive; ++steps) {
      h.Frame();
      if (alive && c.frames > 2) {
        // The frame shown is the one just reached: the first recorded frame is never shown.
        EXPECT_NEAR(copy->transform()->position().z, static_cast<float>(ghost->CurrentFrame), 1.01f);
      }
    }
    EXPECT_FALSE(alive);
    // The frame in which the ghost vanishes is counted too. With 10 states it is alive after 8
    // frames and gone in the ninth, which reaches index 9, the last; with 2 states the first frame
    // already reaches the last one.
    EXPECT_EQ(steps, c.stepsAlive + 1);
  }
}

TEST(Ghost, StartingTheGhostStripsItsCopyOfWhatARacerCounts) {
  lrtest::Harness h;
  racetest::Rig rig;
  racetest::MiniRace mini;
  TROVA_Car_Controller* car = nullptr;
  LogCapture quiet;
  h.Load([&](Scene&) {
    rig.Ground();
    mini.Build(nullptr);
    car = rig.Car(mini.At(20, 0.2f));
    car->gameObject()->AddComponent<TROVA_Statistics>();
    car->gameObject()->AddComponent<TROVA_ProgressTracker>();
    car->gameObject()->AddComponent<AudioSource>();
    GameObject* lights = GameObject::Create("BrakeLights", car->transform());
    car->brakelightGroup = lights;
    car->gameObject()->AddComponent<TROVA_GhostVehicle>();
  });
  h.Frame();
  auto* ghost = car->GetComponent<TROVA_GhostVehicle>();
  // A hundred copies of the car's present pose keep it in place and far outlast the single frame
  // played, since a lap that ran out would destroy the car before the checks.
  ghost->vehicleState.assign(100, {car->transform()->position(), car->transform()->rotation(), {}, {}, 0, 0, 0, 0});
  ghost->StartGhost();
  h.Frame();
  EXPECT_FALSE(car->GetComponent<TROVA_Statistics>());
  EXPECT_FALSE(car->GetComponent<TROVA_ProgressTracker>());
  EXPECT_TRUE(car->GetComponent<AudioSource>()->mute);
  EXPECT_FALSE(car->brakelightGroup);
  for (const TROVA_Wheels* w : car->GetComponentsInChildren<TROVA_Wheels>(true)) EXPECT_FALSE(w->enabled());
  // The ghost takes the driver's seat while the car stays controllable, so playback drives through
  // the car's own controller rather than switching it off.
  EXPECT_TRUE(car->seat.IsDriver(*ghost));
  EXPECT_TRUE(car->controllable);
}

// A body sliding at a set speed, its drift flag set by the test (no car controller to set it).
class Drift : public ::testing::Test {
 protected:
  lrtest::Harness h;
  racetest::MiniRace mini;
  TROVA_DriftPointController* drift = nullptr;
  RigidBody* body = nullptr;
  // The scene gets one frame before the race is switched to Racing, and the slides begin only
  // after that.
  void SetUp() override {
    LogCapture quiet;
    h.Load([&](Scene&) {
      mini.Build([](TROVA_RaceManager& r) {
        r.showStartingGrid = true;  // no spawning countdown; the test starts the race
      });
      GameObject* g = GameObject::Create("Drifter");
      body = g->AddComponent<RigidBody>();
      body->useGravity = false;
      drift = g->AddComponent<TROVA_DriftPointController>();
    });
    h.Frame();
    mini.race->SwitchRaceState(TROVA_RaceManager::RaceState::Racing);
  }
  // Runs frames until the given time has passed, setting speed and flag again before each one so
  // that physics cannot slow the body between steps. The small margin stops rounding in the summed
  // time from adding a frame: 0.1 s is five steps of 0.02 s.
  void Slide(double seconds, bool on = true) {
    const double end = Time::time() + seconds;
    while (Time::time() < end - 1e-6) {
      body->SetVelocity({0, 0, 8});  // 17.9 mph
      drift->drifting = on;
      h.Frame();
    }
  }
};

// Points grow by 500 a second and are multiplied only when banked: 4 s gives 2000 x 1, and 12 s
// gives 6000 x 3 = 18000. The longer slide must come second, as longestDrift is expected to equal
// the slide just made.
TEST_F(Drift, ADriftBanksItsPointsTimesItsMultiplierThreeSecondsAfterTheSlide) {
  struct Case {
    double seconds;
    float banked;
    int multiplierAtEnd;
  } cases[] = {{4, 2000, 1}, {12, 18000, 3}};
  float total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    Slide(c.seconds);
    EXPECT_EQ(drift->driftMultiplier, c.multiplierAtEnd);
    // One step is worth 10 points (500 x 0.02), so a tolerance of 12 allows the count to be one
    // step off. Once banked, that error is multiplied as well, hence the wider tolerance further
    // down.
    EXPECT_NEAR(drift->currentDriftPoints, 500 * c.seconds, 12);
    // 2.9 s without drifting stays just short of the three-second wait, and the next 0.2 s crosses
    // it.
    Slide(2.9, false);
    EXPECT_EQ(drift->totalDriftPoints, total);  // not yet
    Slide(0.2, false);
    total += c.banked;
    EXPECT_NEAR(drift->totalDriftPoints, total, 12 * c.multiplierAtEnd);
    // Takes over the measured total, so the tolerance of this round does not upset the exact
    // comparison in the next.
    total = drift->totalDriftPoints;
    EXPECT_EQ(drift->currentDriftPoints, 0);
    EXPECT_EQ(drift->driftMultiplier, 1);
    EXPECT_NEAR(drift->longestDrift, c.seconds, 0.05);
  }
  // The best drift is the largest single banked score, multiplier included, not the sum of 20000.
  EXPECT_NEAR(drift->bestDrift, 18000, 40);
  EXPECT_EQ(racetest::Shown(mini.hud->driftUI.driftStatus).substr(0, 2), "+ ");
}

TEST_F(Drift, TheMultiplierStopsAtTenAndAHardHitLosesTheDriftOnceASecond) {
  Slide(46);
  EXPECT_EQ(drift->driftMultiplier, 10);
  Slide(5);
  EXPECT_EQ(drift->driftMultiplier, 10);
  Collision hit;
  hit.relativeVelocity = {0, 0, -6};
  // Called directly with a made-up collision, so no second body is needed; only the relative
  // velocity is filled in.
  drift->OnCollisionEnter(hit);
  EXPECT_EQ(drift->currentDriftPoints, 0);
  EXPECT_EQ(drift->driftMultiplier, 1);
  EXPECT_EQ(racetest::Shown(mini.hud->driftUI.driftStatus), "Drift Failed!");
  Slide(1);
  // Read before the next hit, to prove later that a new drift really was scoring after the first
  // one failed.
  const float points = drift->currentDriftPoints;
  drift->OnCollisionEnter(hit);  // within a second of the last: not judged
  // Puts the third hit 1.5 s after the first, outside the one-second pause, so it is judged and
  // costs the drift.
  Slide(0.5);
  drift->OnCollisionEnter(hit);
  EXPECT_EQ(drift->currentDriftPoints, 0);
  EXPECT_GT(points, 0);
  EXPECT_EQ(drift->totalDriftPoints, 0);
}

TEST_F(Drift, ADriftRunningAtTheFinishIsBanked) {
  TROVA_Statistics* stats = drift->gameObject()->AddComponent<TROVA_Statistics>();
  // The statistics are added after the scene was set up, so the link is made by hand.
  drift->stats = stats;
  Slide(2);
  stats->finishedRace = true;
  // The flag stays on, so neither the end of the slide nor the three-second wait can have banked
  // these points; the finish did. 2 s gives 1000 points, and the tolerance of 60 covers the five
  // extra steps at 10 points each.
  Slide(0.1);
  EXPECT_NEAR(drift->totalDriftPoints, 1000, 60);
  EXPECT_TRUE(drift->countedFinalDrift);
}

TEST(RacerNameField, ShowsTheStoredNameStoresWhatIsTypedAndOpensTheRaceScene) {
  lrtest::Harness h;
  int raceScenes = 0;
  SceneManager::Register(6, "RaceSetup", [&](Scene&) { ++raceScenes; });
  // Stored before the scene loads, because the menu fills the field from the preferences by the
  // end of its first frame.
  PlayerPrefs::SetString(PrefKeys::PlayerName, "Robin");
  ui::InputField* field = nullptr;
  TROVA_MenuManager* menu = nullptr;
  h.Load([&](Scene&) {
    ui::Canvas* canvas = ui::CreateCanvas("Menu");
    field = ui::CreateInputField("Name", canvas->transform(), ui::Placement::Anchored({0.5f, 0.5f}, {0, 0}, {300, 50}));
    menu = canvas->gameObject()->AddComponent<TROVA_MenuManager>();
    menu->playerName = field;
  });
  h.Frame();
  EXPECT_EQ(field->text(), "Robin");
  field->SetText("Kai");
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::PlayerName), "Robin");  // not until the edit ends
  field->ActivateInputField();
  // Leaving the field ends the edit, and that is what stores the name; SetText alone changes only
  // what is shown.
  field->DeactivateInputField();
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::PlayerName), "Kai");
  menu->sceneloader();
  // The scene change is given a frame to happen before the count is read.
  h.Frame();
  EXPECT_EQ(raceScenes, 1);
}

}  // namespace
