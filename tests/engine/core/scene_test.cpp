// Scene loads: deferred to the end of the frame, everything old destroyed, handles null, the time
// scale reset, survivors kept, background loads reporting progress.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {
// The count is static and outlives each engine, so SetUp zeroes it before every test. The handle
// is set in Awake and not cleared by hand, which is how a test can tell that a handle reads null
// once its object is destroyed.
struct Marker : Component {
  static inline int destroyed = 0;
  static inline Handle<Marker> instance;  // the usual static accessor
  void Awake() override { instance = this; }
  void OnDestroy() override { ++destroyed; }
};

struct Loader : Component {
  bool ranAfterLoadCall = false;
  // Asks for scene 2, then notes whether scene 1 is still the active one. LoadScene only queues
  // the switch, so the rest of this update still runs in the old scene.
  void Update() override {
    SceneManager::LoadScene(2);
    ranAfterLoadCall = SceneManager::GetActiveScene().buildIndex() == 1;
  }
};

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    Marker::destroyed = 0;
    // Scene 1 asks to be left on its first update, so a test that loads it and steps one frame
    // ends in scene 2.
    SceneManager::Register(1, "One", [](Scene&) {
      GameObject::Create("Loader")->AddComponent<Loader>();
      GameObject::Create("Thing")->AddComponent<Marker>();
    });
    SceneManager::Register(2, "Two", [](Scene&) { GameObject::Create("Other"); });
    SceneManager::Register(3, "Three", [](Scene&) {});
  }
  lrtest::Harness h;
};
}  // namespace

TEST_F(Scenes, LoadTakesEffectAtTheEndOfTheFrame) {
  // LoadNow builds the scene at once, outside a frame, so its objects can be looked up before the
  // Loader has had an update.
  h.engine.LoadNow(*SceneManager::Find(1));
  Handle<GameObject> thing = GameObject::Find("Thing");
  Handle<Loader> loader = FindObjectOfType<Loader>();
  ASSERT_TRUE(thing && loader && Marker::instance);
  int loadedEvents = 0;
  const int sub = SceneManager::sceneLoaded().Add([&](Scene& s) { loadedEvents += s.buildIndex() == 2; });
  h.Frame();
  // The listener holds a reference to a local, so it is removed before the test returns.
  SceneManager::sceneLoaded().Remove(sub);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Two");
  EXPECT_EQ(loadedEvents, 1);
  EXPECT_EQ(Marker::destroyed, 1);
  EXPECT_FALSE(thing);
  EXPECT_FALSE(loader);
  EXPECT_FALSE(Marker::instance);  // the static accessor reads null, nothing dangles
  EXPECT_NE(GameObject::Find("Other"), nullptr);
}

TEST_F(Scenes, CodeAfterTheLoadCallStillRunsInTheOldScene) {
  h.engine.LoadNow(*SceneManager::Find(1));
  Loader* loader = FindObjectOfType<Loader>();
  bool sawOld = false;
  // Reads through a raw pointer, so this relies on the unloading event firing while the old
  // scene's objects still exist.
  const int sub = SceneManager::sceneUnloading().Add([&](Scene&) { sawOld = loader->ranAfterLoadCall; });
  h.Frame();
  SceneManager::sceneUnloading().Remove(sub);
  EXPECT_TRUE(sawOld);
}

TEST_F(Scenes, PauseThenLoadNeverLeavesTheSceneFrozen) {
  h.engine.LoadNow(*SceneManager::Find(2));
  Time::SetTimeScale(0);
  SceneManager::LoadScene(1);
  // One frame only: a second would update the Loader in scene 1 and send the engine on to scene 2.
  h.Frame();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0f, 1e-6f);
}

TEST_F(Scenes, SurvivorsAndUnknownScenes) {
  h.engine.LoadNow(*SceneManager::Find(2));
  GameObject* keeper = GameObject::Create("Keeper");
  GameObject::Create("KeeperChild", keeper->transform());
  // Only the parent is marked; the child has to come along with it, still found under its old
  // path.
  DontDestroyOnLoad(keeper);
  Handle<GameObject> hk(keeper);
  SceneManager::LoadScene(3);
  h.Frame();
  EXPECT_TRUE(hk);
  EXPECT_NE(GameObject::Find("Keeper/KeeperChild"), nullptr);
  // Captures from here on, so exactly the two failed requests are counted: one line each, by
  // number and by name, with scene 3 left active.
  LogCapture cap;
  SceneManager::LoadScene(77);
  SceneManager::LoadScene("Nowhere");
  h.Frame();
  EXPECT_EQ(cap.lines().size(), 2u);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 3);
}

TEST_F(Scenes, BackgroundLoadReportsProgressThenSwitches) {
  h.engine.LoadNow(*SceneManager::Find(2));
  auto op = SceneManager::LoadSceneAsync(1);
  ASSERT_TRUE(op);
  // Held back before the first frame, so the load stops at 0.9, not done, and scene 2 stays active
  // until this is set to true.
  op->allowSceneActivation = false;
  EXPECT_EQ(op->progress, 0.0f);
  h.Frames(3);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
  op->allowSceneActivation = true;
  h.Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
}

TEST(SceneRandom, SameSeedSameDrawsNewLoadNewDraws) {
  // Returns the first draw after each of two loads, made in a fresh engine with the given seed.
  auto draws = [](uint64_t seed) {
    lrtest::Harness h(0.02, seed);
    SceneManager::Register(3, "Three", [](Scene&) {});
    std::vector<int> out;
    for (int load = 0; load < 2; ++load) {
      h.engine.LoadNow(*SceneManager::Find(3));
      out.push_back(Random::Range(0, 1000000));
    }
    return out;
  };
  const auto a = draws(5), b = draws(5), c = draws(6);
  EXPECT_EQ(a, b);
  EXPECT_NE(a[0], a[1]);  // each load is a fresh source
  EXPECT_NE(a, c);
}
