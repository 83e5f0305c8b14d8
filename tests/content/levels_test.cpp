// The twenty level circuits, the level scenes raced end to end through their real trigger lines
// (a win paid once, a loss to an opponent), and the livery showroom (scene 8).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "career/level_flow.h"
#include "career/liveries.h"
#include "content/game_options.h"
#include "content/levels/level_circuits.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/run_report.h"
#include "player_data/pref_keys.h"
#include "engine/ui/build.h"
#include "racing/race_manager.h"
#include "racing/race_vehicle.h"
#include "racing/statistics.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

int Coins() { return PlayerPrefs::GetInt(PrefKeys::Currency); }
bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }

// Dropping y measures the turn on the ground plane alone, so a climb or dip in the road does not
// count as a bend.
float TurnDegrees(Vector3 a, Vector3 b) { return Vector3::Angle(Vector3{a.x, 0, a.z}, Vector3{b.x, 0, b.z}); }

// GoogleTest builds a fresh fixture for each test, so every race gets its own harness. The harness
// is a member and exists before SetUp registers the scenes, and Open relies on that registration
// to find a level by its index.
class LevelRace : public ::testing::Test {
 protected:
  void SetUp() override { content::RegisterScenes(); }
  // `pole`: the player's bus starts first on the grid (the grid's draw otherwise).
  void Open(int level, bool pole = false) {
    // Levels count from 1, so level 1 is kFirstLevelScene itself and level 6 lies five scenes
    // after it. The result of Find is dereferenced unchecked, so the level must be a registered
    // one.
    h.engine.LoadNow(*SceneManager::Find(content::kFirstLevelScene + level - 1));
    if (pole) {
      CVLN::TROVA_RaceManager* race = CVLN::TROVA_RaceManager::instance.get();
      // The manager is taken after the load and changed before the first frame runs. A failed
      // assertion here leaves only Open, and the calling test carries on.
      ASSERT_TRUE(race);
      race->_playerSpawnPosition = CVLN::TROVA_RaceManager::PlayerSpawnPosition::Selected;
      race->playerStartRank = 1;
    }
    h.Frame();
  }
  TROVA_StartRace* Line() const { return FindObjectOfType<TROVA_StartRace>(true); }
  lrtest::Harness h{1.0 / 50.0};
};

}  // namespace

TEST(LevelCircuits, TwentyLevelsEachDriveAndLookTheirOwnWay) {
  std::set<int> lengths;
  std::set<std::string> looks;
  std::set<int> widths;
  for (int n = 1; n <= content::kLevelCount; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const content::LevelCircuit& c = content::GetLevelCircuit(n);
    char name[24];
    std::snprintf(name, sizeof name, "Level%02d", n);
    EXPECT_EQ(c.layout.name, name);
    // Asking twice must give the same object, not an equal copy, so references such as c stay good
    // across calls.
    EXPECT_EQ(&content::GetLevelCircuit(n), &c);
    const content::art::CircuitPath path = content::art::SampleCircuit(c.layout);
    EXPECT_GT(path.length, 700.0f);
    EXPECT_LT(path.length, 2400.0f);
    // Lengths are cut to whole metres before they are compared: 900.2 and 900.9 count as one
    // length.
    lengths.insert(static_cast<int>(path.length));
    widths.insert(static_cast<int>(c.layout.roadWidth));
    looks.insert(c.look.name);
    // The grid behind the line and the run to the first bend are straight.
    for (float along = -70; along <= 60; along += 10)
      EXPECT_LT(TurnDegrees(path.tangents[content::CircuitSampleAt(path, along)], path.tangents[0]), 8.0f) << along;
    // The road never meets itself: samples far apart along the loop stay a road's width and
    // more apart on the ground.
    const size_t count = path.points.size();
    // Measured from centre line to centre line: two half roads, the two kerbs that face each other
    // and 4 m between them. A 10 m road with 1 m kerbs needs 16 m.
    const float clearance = c.layout.roadWidth + 2 * c.layout.kerbWidth + 4;
    float closest = 1e9f;
    // Both loops step by two to keep the pairwise search short; neighbouring samples lie close
    // enough together for that.
    for (size_t i = 0; i < count; i += 2) {
      for (size_t j = i + 1; j < count; j += 2) {
        const float apart = std::fabs(path.distance[j] - path.distance[i]);
        // The distance along the loop is taken the shorter way round. On a 1000 m loop, samples at
        // 10 m and 990 m are 20 m apart across the join, not 980, so they are skipped as
        // neighbours.
        if (std::min(apart, path.length - apart) < 80) continue;
        const Vector3 d = path.points[i] - path.points[j];
        // Height is left out, so a road passing over itself would count as meeting itself.
        closest = std::min(closest, std::hypot(d.x, d.z));
      }
    }
    EXPECT_GT(closest, clearance);
    // No bend a bus cannot take: the tightest radius over 16 m of road.
    const size_t k = std::max<size_t>(1, static_cast<size_t>(8 / (path.length / static_cast<float>(count))));
    for (size_t i = 0; i < count; ++i) {
      // Adding count before taking k away keeps the unsigned index from wrapping below zero: with
      // 500 samples, i = 0 and k = 4 give 496.
      const Vector3 a = path.points[(i + count - k) % count], b = path.points[i], cc = path.points[(i + k) % count];
      const float ab = Vector3::Distance(a, b), bc = Vector3::Distance(b, cc), ca = Vector3::Distance(cc, a);
      // This is twice the area of the triangle seen from above. The circle through its corners has
      // radius ab * bc * ca / (2 * cross): sides 3, 4 and 5 give cross 12 and radius 60 / 24 =
      // 2.5.
      const float cross = std::fabs((b.x - a.x) * (cc.z - a.z) - (b.z - a.z) * (cc.x - a.x));
      // Three points in a line have no such circle, and dividing by a cross near zero would blow
      // up, so straight road is passed over.
      if (cross > 1e-3f) {
        EXPECT_GT(ab * bc * ca / (2 * cross), 18.0f) << "at " << path.distance[i] << " m";
      }
    }
  }
  EXPECT_GE(lengths.size(), 18u) << "the levels' lengths differ";
  EXPECT_GE(looks.size(), 6u);
  EXPECT_GE(widths.size(), 4u);
}

TEST_F(LevelRace, ALevelRacedToTheFinishPaysTheDifficultysRewardOnceAndStoresTheTime) {
  content::GameOptions::Current().autopilot = true;  // the player's bus driven for the player
  // The preferences are written before Open, so they are in place when the scene loads. The 500
  // coins make the later sums plain: 500 + 1000 = 1500.
  PlayerPrefs::SetInt(PrefKeys::mullevel, 1);
  PlayerPrefs::SetInt(PrefKeys::Currency, 500);
  PlayerPrefs::SetInt(PrefKeys::Level(1), 1);
  Open(1, /*pole=*/true);
  // The lines know the racers: the player's body "Hi", the three opponents "NPC01".."NPC03".
  h.Seconds(1);
  // (The bodies' meshes wear "Hi" too, for the livery; the lines see colliders.)
  for (const char* tag : {"Hi", "NPC01", "NPC02", "NPC03"}) {
    size_t colliders = 0;
    for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) colliders += g->GetComponent<Collider>() ? 1 : 0;
    EXPECT_EQ(colliders, 1u) << tag;
  }
  TROVA_StartRace* line = Line();
  ASSERT_TRUE(line);
  // Time runs one simulated second at a time, up to 400, so a bus that gets stuck ends in a failed
  // assertion and not an endless loop.
  for (int s = 0; s < 400 && !line->finished(); ++s) h.Seconds(1);
  ASSERT_TRUE(line->finished()) << "the player's bus finishes two laps after the start";
  EXPECT_EQ(line->lapsdone, 2);
  EXPECT_EQ(Coins(), 1500);
  const int minutes = PlayerPrefs::GetInt(PrefKeys::MinSave), seconds = PlayerPrefs::GetInt(PrefKeys::SecSave);
  // The lower bound catches a race that ends at once, for example by counting the same crossing
  // more than once.
  EXPECT_GT(minutes * 60 + seconds, 40);
  // The time is stored in three parts, the last in tenths: 1 minute, 23 seconds and 4 tenths must
  // match a best time of 83.4 s.
  EXPECT_NEAR(PlayerPrefs::GetFloat(PrefKeys::Level(1) + "Best"), minutes * 60 + seconds + PlayerPrefs::GetFloat(PrefKeys::MilliSave) / 10, 0.01f);
  EXPECT_FALSE(Shown("RaceCanvas")) << "the race's display is put away";
  h.Frame();
  EXPECT_FALSE(Shown("RaceControls")) << "and the driving controls";
  // The panel of the paid difficulty 5 s on; nothing more paid, whatever else crosses.
  h.Seconds(6);
  EXPECT_TRUE(Shown("FinishPanel1"));
  EXPECT_FALSE(Shown("LosePanel"));
  h.Seconds(60);
  EXPECT_EQ(Coins(), 1500);
  EXPECT_FALSE(Shown("LosePanel")) << "a finished player does not lose to the opponents' later crossings";
  const nlohmann::json report = RunReport::Build();
  ASSERT_TRUE(report.contains("level"));
  EXPECT_EQ(report["level"]["coinsBefore"], 500);
  EXPECT_EQ(report["level"]["coinsAfter"], 1500);
  EXPECT_EQ(report["level"]["reward"], 1000);
  EXPECT_EQ(report["reward"], 0) << "the race manager pays nothing in a level";
  // The menu button goes back to the menu.
  ASSERT_TRUE(Shown("MenuButton"));
  Input::Press(*GameObject::Find("MenuButton"));
  h.Frames(3);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
}

// The grid lies behind the line, so the first crossing only starts lap one; the third completes
// the second lap and ends the race. Autopilot is not switched on here, which is why the player's
// bus stays put.
TEST_F(LevelRace, AnOpponentsThirdCrossingLosesTheLevelAndPaysNothing) {
  // The player's bus stays on the grid: the opponents lap it.
  PlayerPrefs::SetInt(PrefKeys::mullevel, 3);
  PlayerPrefs::SetInt(PrefKeys::Currency, 200);
  Open(6);
  for (int s = 0; s < 400 && !Shown("LosePanel"); ++s) h.Seconds(1);
  ASSERT_TRUE(Shown("LosePanel"));
  // At least one opponent must stand at three. The loop above looks once a second, so a second one
  // may have got there too.
  int third = 0;
  for (const char* k : {"NPC1", "NPC2", "NPC3"}) third += PlayerPrefs::GetInt(k) == 3 ? 1 : 0;
  EXPECT_GE(third, 1);
  EXPECT_FALSE(Line()->finished());
  // The extra half minute shows that neither a payment nor a finish panel follows once the level
  // is lost.
  h.Seconds(30);
  EXPECT_EQ(Coins(), 200);
  for (const char* p : {"FinishPanel1", "FinishPanel2", "FinishPanel"}) EXPECT_FALSE(Shown(p));
}

// The scenes are opened one after another under the same harness, so this also exercises replacing
// one level with the next. The set of names at the end proves that no two levels share a scene
// name.
TEST_F(LevelRace, EveryLevelSceneHoldsItsCircuitItsLinesAndFourRacers) {
  std::set<std::string> names;
  for (int n = 1; n <= content::kLevelCount; ++n) {
    SCOPED_TRACE(n);
    Open(n);
    h.Frames(5);
    names.insert(SceneManager::GetActiveScene().name());
    for (const char* part : {"Circuit", "StartCube", "OpponentLine", "LevelStrip", "GameManager"}) EXPECT_TRUE(Shown(part)) << part;
    EXPECT_EQ(FindObjectsOfType<CVLN::TROVA_Statistics>().size(), 4u);
    // Fetched again after each Open, because the manager belongs to the scene that has just been
    // loaded.
    const auto* race = CVLN::TROVA_RaceManager::instance.get();
    ASSERT_TRUE(race);
    EXPECT_EQ(race->totalLaps, 2);
    // With no rewards listed, the race manager has nothing to pay on top of the level's own
    // reward.
    EXPECT_TRUE(race->raceRewards.empty());
  }
  EXPECT_EQ(names.size(), 20u);
}

// The stored index counts from 0 and the object names from 1: index 4 must give PlayerCar5 and
// RaceManager5.
TEST_F(LevelRace, ThePerBusSwitchPutsTheSelectedBusOnTheGrid) {
  for (int bus : {0, 4, 6}) {
    SCOPED_TRACE(bus);
    PlayerPrefs::SetInt(PrefKeys::SelectedPlayerCarIndex, bus);
    Open(3);
    h.Frames(3);
    GameObject* player = GameObject::FindWithTag("Player");
    ASSERT_TRUE(player);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the name may go on after the number.
    EXPECT_EQ(player->name.rfind("PlayerCar" + std::to_string(bus + 1), 0), 0u) << player->name;
    EXPECT_TRUE(Shown(("RaceManager" + std::to_string(bus + 1)).c_str()));
  }
}

TEST_F(LevelRace, TheShowroomShowsTheSelectedBusAndItsButtonsPaintAndStoreItsLivery) {
  PlayerPrefs::SetInt(PrefKeys::SelectedPlayerCarIndex, 2);
  PlayerPrefs::SetInt("z", 9);  // out of range: shown unpainted, nothing broken
  h.engine.LoadNow(*SceneManager::Find(8));
  h.Frames(3);
  GameObject* shown = GameObject::FindWithTag("rb");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->name, "bus3");
  Input::Press(*GameObject::Find("RedLivery"));
  h.Frame();
  EXPECT_EQ(PlayerPrefs::GetInt("z"), 3);
  const Renderer* body = shown->transform()->FindDeep("Body")->gameObject()->GetComponent<Renderer>();
  // The material's name carries both choices: the third bus, and the 3 that the red button has
  // just stored.
  EXPECT_EQ(body->sharedMaterials[2]->name, "PlayerCar3/Livery3");
  Input::Press(*GameObject::Find("Bus5Button"));
  h.Frame();
  // The tag is looked up afresh, since it now has to lead to another bus than the one held in
  // shown.
  EXPECT_EQ(GameObject::FindWithTag("rb")->name, "bus5");
  Input::Press(*GameObject::Find("CyanLivery"));
  // The fifth bus stores its livery under a different key from the third, so painting one leaves
  // the other's choice alone.
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 1);
  Input::Press(*GameObject::Find("ShowroomBackButton"));
  h.Frames(2);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
}

// The display is built by hand and wired to the player's bus and to four new widgets, then
// compared with the vehicle's own figures after the run.
TEST_F(LevelRace, TheSpeedDisplayReadsThePlayersRaceVehicle) {
  content::GameOptions::Current().autopilot = true;
  Open(2);
  GameObject* player = GameObject::FindWithTag("Player");
  ASSERT_TRUE(player);
  auto* display = GameObject::Create("SpeedDisplay")->AddComponent<TROVA_MyRae>();
  GameObject* canvas = GameObject::Find("LevelCanvas");
  display->player = player;
  display->speedText = ui::CreateText("Speed", canvas->transform(), {}, "");
  display->gearText = ui::CreateText("Gear", canvas->transform(), {}, "");
  display->gearBar = ui::CreateImage("GearBar", canvas->transform(), {});
  display->speedBar = ui::CreateImage("SpeedBar", canvas->transform(), {});
  // Twelve seconds give the autopilot time to get the bus well under way, so the comparisons below
  // are not made on zeros.
  h.Seconds(12);
  const auto* car = player->GetComponent<CVLN::RaceVehicle>();
  ASSERT_TRUE(car);
  EXPECT_GT(car->currentSpeed, 20.0f);
  // The speed is cut, not rounded: 57.9 shows as 57.
  EXPECT_EQ(display->speedText->text, std::to_string(static_cast<int>(car->currentSpeed)));
  EXPECT_EQ(display->gearText->text, std::to_string(car->currentGear));
  // The bar fills by sixths, so third gear stands at one half.
  EXPECT_FLOAT_EQ(display->gearBar->fillAmount, static_cast<float>(car->currentGear) / 6);
  EXPECT_NEAR(display->speedBar->fillAmount, car->currentSpeed / car->topSpeed, 1e-4f);
}
