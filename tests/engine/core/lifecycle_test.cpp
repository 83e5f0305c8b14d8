// Lifecycle order: when each component call happens relative to creation, activation, frames,
// physics steps, pooling and destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {
// Runs components through a test engine and compares the order of their callbacks with exact
// lists. A Recorder appends its id and the callback's name to the vector g_log points at, which
// the fixture sets to its own log for the length of a test. Take hands over what has gathered and
// empties the log, so an expectation covers the calls since the previous Take. Tests therefore
// call Take after setup whose notes they don't want to compare.
std::vector<std::string>* g_log = nullptr;

struct Recorder : Component {
  std::string id = "R";
  bool disableInAwake = false;
  std::function<void(Recorder&)> onAwake;
  void Note(const char* what) {
    // The fixture's log is declared after the harness and so is destroyed before it. With g_log
    // already cleared by TearDown, a callback that runs while the harness goes down writes nothing
    // instead of touching a dead vector.
    if (g_log) g_log->push_back(id + "." + what);
  }
  void Awake() override {
    Note("Awake");
    // Runs inside Awake, before the engine would call OnEnable, so the test can see that call
    // being withheld.
    if (disableInAwake) SetEnabled(false);
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> Take() {
    auto out = log;
    log.clear();
    return out;
  }
  using V = std::vector<std::string>;
  lrtest::Harness h;  // 0.02 s frames: one physics step each
  std::vector<std::string> log;
};
}  // namespace

// AddComponent on an active object calls Awake and OnEnable before it returns. Start comes once,
// ahead of the first physics step, and is absent from the second frame.
TEST_F(Lifecycle, CreationIsSynchronousAndStartWaitsForTheFrame) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (V{"R.Awake", "R.OnEnable"}));
  h.Frame();
  EXPECT_EQ(Take(), (V{"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"}));
  h.Frame();
  EXPECT_EQ(Take(), (V{"R.FixedUpdate", "R.Update", "R.LateUpdate"}));
}

TEST_F(Lifecycle, TableOfActivationPaths) {
  struct Case {
    const char* name;
    std::function<void(GameObject&, Recorder&)> act;  // after creation on an active object
    V expectNow;
    // Every case acts before the object's first frame, so Start is still owed: it shows up here
    // when the component ends enabled on an active object, and the list is empty otherwise.
    V expectNextFrame;
  };
  const Case cases[] = {
      {"disable then enable again: no second Awake",
       [](GameObject&, Recorder& r) {
         r.SetEnabled(false);
         r.SetEnabled(true);
       },
       {"R.OnDisable", "R.OnEnable"},
       {"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"}},
      {"deactivate: disabled, no updates", [](GameObject& g, Recorder&) { g.SetActive(false); }, {"R.OnDisable"}, {}},
      {"deactivate the parent", [](GameObject& g, Recorder&) { g.transform()->parent()->gameObject()->SetActive(false); },
       {"R.OnDisable"}, {}},
      {"reactivate: OnEnable only",
       [](GameObject& g, Recorder&) {
         g.SetActive(false);
         g.SetActive(true);
       },
       {"R.OnDisable", "R.OnEnable"},
       {"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"}},
      {"disabled component on a deactivated object: nothing",
       [](GameObject& g, Recorder& r) {
         r.SetEnabled(false);
         g.SetActive(false);
         g.SetActive(true);
       },
       {"R.OnDisable"}, {}},
  };
  for (const Case& c : cases) {
    GameObject* parent = GameObject::Create("P");
    GameObject* go = GameObject::Create("A", parent->transform());
    auto* r = go->AddComponent<Recorder>();
    // Drops the Awake and OnEnable notes from creation, leaving what the case itself causes.
    Take();
    c.act(*go, *r);
    EXPECT_EQ(Take(), c.expectNow) << c.name;
    h.Frame();
    EXPECT_EQ(Take(), c.expectNextFrame) << c.name;
    Destroy(parent);
    // Destroy takes effect at the end of a frame, so one is run and its notes thrown away before
    // the next case begins.
    h.Frame();
    Take();
  }
}

TEST_F(Lifecycle, SelfDisablingInAwakeGetsNoEnableAndNoStart) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  // Setting this after AddComponent works only because the object is inactive; on an active one
  // Awake would already have run.
  r->disableInAwake = true;
  EXPECT_TRUE(Take().empty());  // inactive: Awake waits
  go->SetActive(true);
  EXPECT_EQ(Take(), (V{"R.Awake"}));
  h.Frames(2);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  EXPECT_EQ(Take(), (V{"R.OnEnable"}));
  h.Frame();
  EXPECT_EQ(Take(), (V{"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"}));
}

TEST_F(Lifecycle, PooledCopyStartsWhenFirstActivated) {
  // The second argument makes the copy start inactive, as a pool needs. The id is set after
  // AddComponent returns, yet the later notes carry it, since Awake waits for activation.
  Template pooled{"Car", false, [](GameObject& root) { root.AddComponent<Recorder>()->id = "Car"; }};
  GameObject* copy = Instantiate(pooled, Vector3{1, 2, 3}, Quaternion::identity());
  EXPECT_EQ(copy->name, "Car(Clone)");
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->transform()->position(), (Vector3{1, 2, 3}));
  h.Frames(3);
  EXPECT_TRUE(Take().empty());
  copy->SetActive(true);
  EXPECT_EQ(Take(), (V{"Car.Awake", "Car.OnEnable"}));
  h.Frame();
  EXPECT_EQ(Take(), (V{"Car.Start", "Car.FixedUpdate", "Car.Update", "Car.LateUpdate"}));

  // An active template wakes its whole copy inside Instantiate, children after their parent.
  Template bus{"Bus", true, [](GameObject& root) {
                 root.AddComponent<Recorder>()->id = "Body";
                 GameObject::Create("Wheel", root.transform())->AddComponent<Recorder>()->id = "Wheel";
               }};
  Instantiate(bus);
  EXPECT_EQ(Take(), (V{"Body.Awake", "Body.OnEnable", "Wheel.Awake", "Wheel.OnEnable"}));
}

TEST_F(Lifecycle, PhysicsStepsFollowGameTime) {
  GameObject::Create("A")->AddComponent<Recorder>();
  h.Frame();
  Take();
  // Runs the given number of frames and counts the physics steps among the notes, a match adding
  // 1. Time left over from one call carries into the next, so the order of the calls below
  // matters.
  auto steps = [&](int frames, double dt) {
    int n = 0;
    for (int i = 0; i < frames; ++i) h.engine.Frame(dt);
    for (const auto& s : Take()) n += s == "R.FixedUpdate";
    return n;
  };
  EXPECT_EQ(steps(10, 0.01), 5);   // two frames a step
  EXPECT_EQ(steps(1, 0.1), 5);     // a long frame catches up
  Time::SetTimeScale(0);
  EXPECT_EQ(steps(10, 0.02), 0);   // paused: no physics
  Time::SetTimeScale(2);
  // Ten frames of 0.02 s at double speed make 0.4 s of game time, or 20 steps of 0.02 s.
  EXPECT_EQ(steps(10, 0.02), 20);
  Time::SetTimeScale(1);
  // A third of a second holds 16 whole steps of 0.02 s; the full 10 s would have owed 500.
  EXPECT_EQ(steps(1, 10.0), 16);   // a hitch owes at most a third of a second
}

// A script line, an asset or a key can ask the clock for anything: the engine keeps the scale and
// the fixed step within its bounds and never owes one frame more physics than the largest delta.
TEST_F(Lifecycle, HostileClockSettingsStayWithinTheEnginesBounds) {
  GameObject::Create("A")->AddComponent<Recorder>();
  h.Frame();
  Take();
  struct Case {
    const char* what;
    float scale, step;        // asked for
    float keptScale, keptStep;
    // At scale 1 a frame of 1/60 s holds 0.83 steps of 0.02 s, so at most 1. At the largest scale
    // the frame is cut to a third of a second, which holds 16.7 such steps.
    int stepsPerFrame;        // at 60 Hz frames, once settled
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"a huge time scale", 1e30f, 0.02f, Time::kMaxTimeScale, 0.02f, 16},
      {"an infinite time scale (refused)", inf, 0.02f, 1, 0.02f, 1},
      {"a tiny fixed step", 1, 1e-6f, 1, Time::kMinFixedDeltaTime, 17},
      {"a huge fixed step", 1, 1e30f, 1, Time::kMaxFixedDeltaTime, 1},
      {"both at once", 1e30f, 1e-6f, Time::kMaxTimeScale, Time::kMinFixedDeltaTime, 333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0.02f);
    // Clears time owed by the previous case, which could otherwise add steps to this one's first
    // frame.
    h.engine.time.accumulator = 0;
    // Starts capturing after the reset to ordinary values, so the lines checked below come from
    // the hostile settings.
    LogCapture cap;
    Time::SetTimeScale(c.scale);
    Time::SetFixedDeltaTime(c.step);
    EXPECT_EQ(Time::timeScale(), c.keptScale);
    EXPECT_EQ(Time::fixedDeltaTime(), c.keptStep);
    EXPECT_FALSE(cap.lines().empty());  // said, not silently taken
    int most = 0, total = 0;
    const double before = h.engine.time.time;
    for (int frame = 0; frame < 30; ++frame) {
      h.engine.Frame(1.0 / 60.0);
      int n = 0;
      for (const auto& e : Take()) n += e == "R.FixedUpdate";
      EXPECT_LE(n, MaxPhysicsStepsPerFrame(h.engine.time));
      EXPECT_LE(h.engine.time.deltaTime, h.engine.time.maximumDeltaTime);
      most = std::max(most, n);
      total += n;
    }
    // The count swings by one as the remainder carries over: 16.7 steps a frame come out as 16 or
    // 17.
    EXPECT_NEAR(most, c.stepsPerFrame, 1);
    EXPECT_LE(h.engine.time.time - before, 30 * h.engine.time.maximumDeltaTime + 1e-6);
    // Thirty frames cover half a second at scale 1, so this also shows that the largest fixed step
    // kept is short enough to fall due in that time.
    EXPECT_GT(total, 0);
  }
  Time::SetTimeScale(1);
  Time::SetFixedDeltaTime(0.02f);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  GameObject::Create("Child", go->transform())->AddComponent<Recorder>()->id = "C";
  // Handles turn false once their object is destroyed, so they can be tested afterwards where the
  // raw pointers must not be used.
  Handle<GameObject> hg(go);
  Handle<Recorder> hr(r);
  h.Frame();
  Take();
  Destroy(go);
  EXPECT_TRUE(hg);  // still there for the rest of the frame
  EXPECT_TRUE(Take().empty());
  h.Frame();
  // The doomed objects still get a whole frame. Then both are disabled before either gets
  // OnDestroy, parent ahead of child.
  EXPECT_EQ(Take(), (V{"R.FixedUpdate", "C.FixedUpdate", "R.Update", "C.Update", "R.LateUpdate", "C.LateUpdate",
                       "R.OnDisable", "C.OnDisable", "R.OnDestroy", "C.OnDestroy"}));
  EXPECT_FALSE(hg);
  EXPECT_FALSE(hr);
  EXPECT_EQ(GameObject::Find("Child"), nullptr);

  GameObject* later = GameObject::Create("Later");
  later->AddComponent<Recorder>()->id = "L";
  Handle<GameObject> hl(later);
  Destroy(later, 0.1f);
  // Four frames make 0.08 s, short of the 0.1 s delay; two more make 0.12 s. The checks avoid the
  // fifth frame, where rounding could decide the result.
  h.Frames(4);
  EXPECT_TRUE(hl);
  h.Frames(2);
  EXPECT_FALSE(hl);

  GameObject* now = GameObject::Create("Now");
  now->AddComponent<Recorder>()->id = "N";
  Take();
  DestroyImmediate(now);
  EXPECT_EQ(Take(), (V{"N.OnDisable", "N.OnDestroy"}));
}

TEST_F(Lifecycle, ComponentsAddedAndRemovedAtRunTime) {
  GameObject* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  h.Frame();
  Take();
  // Removes the component alone: it still runs this frame, and its object stays alive for the
  // lookup below.
  Destroy(r);
  h.Frame();
  EXPECT_EQ(Take(), (V{"R.FixedUpdate", "R.Update", "R.LateUpdate", "R.OnDisable", "R.OnDestroy"}));
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  h.Frame();
  EXPECT_TRUE(Take().empty());
  Destroy(go->transform());  // refused: the object keeps its transform
  h.Frame();
  EXPECT_NE(go->transform(), nullptr);
}

TEST_F(Lifecycle, SceneObjectsWakeAfterTheWholeSceneIsBuilt) {
  // The first object's Awake can find the one made after it, as when a scene loads.
  Handle<GameObject> found;
  h.Load([&](Scene&) {
    auto* a = GameObject::Create("First")->AddComponent<Recorder>();
    a->id = "First";
    // Can be set after AddComponent because Awake is held back until the load function returns. In
    // an ordinary creation it would come too late.
    a->onAwake = [&](Recorder&) { found = GameObject::Find("Second"); };
    GameObject::Create("Second")->AddComponent<Recorder>()->id = "Second";
  });
  EXPECT_TRUE(found);
  EXPECT_EQ(Take(), (V{"First.Awake", "First.OnEnable", "Second.Awake", "Second.OnEnable"}));
}

TEST_F(Lifecycle, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  GameObject::Create("Bad")->AddComponent<Thrower>();
  GameObject::Create("Good")->AddComponent<Recorder>();
  LogCapture cap;
  h.Frame();
  EXPECT_TRUE(cap.Contains("boom"));
  // Reads the log directly, as the creation notes are in it too. LateUpdate follows Update in a
  // frame, so finding it shows that the throw did not cut the frame short.
  EXPECT_NE(std::find(log.begin(), log.end(), "R.LateUpdate"), log.end());
}
