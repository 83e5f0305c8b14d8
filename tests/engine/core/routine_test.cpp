// Routines: when they resume, what stops them, and the by-name and invoke forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {
// Each routine writes to the log before or after its wait, so a test can tell from the entries how
// far it got and in what order things ran.
struct Owner : Component {
  std::vector<std::string> log;
  int ticks = 0;
  bool ready = false;

  Routine GameWait(float s) {
    log.push_back("game-begin");
    co_await WaitForSeconds(s);
    log.push_back("game-end");
  }
  Routine RealWait(float s) {
    co_await WaitForSecondsRealtime(s);
    log.push_back("real-end");
  }
  Routine EveryFrame() {
    for (;;) {
      // Counted before the wait, so starting the routine already gives one tick and each later
      // frame adds one more.
      ++ticks;
      co_await NextFrame();
    }
  }
  Routine Blink() {
    log.push_back("blink");
    co_await NextFrame();
    log.push_back("blink-2");
  }
  Routine Parent() {
    log.push_back("parent-begin");
    // Awaiting the started coroutine holds the parent until the inner routine has finished.
    co_await StartCoroutine(GameWait(0.1f));
    log.push_back("parent-end");
  }
  Routine UntilReady() {
    // The predicate reads the member through this each time it is called, so a test can release
    // the wait by setting ready.
    co_await WaitUntil([this] { return ready; });
    log.push_back("ready");
  }
  Routine AfterStep() {
    co_await WaitForFixedUpdate();
    log.push_back("after-step");
  }
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame();
    log.push_back("end-of-frame");
  }
  void Ping() { log.push_back("ping"); }
  // Marks the LateUpdate phase in the log, which lets tests place a resume before or after it. It
  // adds an entry every frame, so many tests search the log instead of comparing all of it.
  void LateUpdate() override { log.push_back("late"); }

  const MethodTable* methods() const override {
    // Ping is registered as a plain message, which Invoke calls by name, and Blink as a coroutine,
    // which StartCoroutine and StopCoroutine find by name.
    static const MethodTable t = MethodTable().Message("Ping", &Owner::Ping).Coroutine("Blink", &Owner::Blink);
    return &t;
  }
};

class Routines : public ::testing::Test {
 protected:
  lrtest::Harness h;
  Owner* o = nullptr;
  void SetUp() override {
    o = GameObject::Create("Owner")->AddComponent<Owner>();
    // Runs one frame with the new component, then clears the log so that its "late" entry does not
    // appear in exact comparisons.
    h.Frame();
    o->log.clear();
  }
};
}  // namespace

TEST_F(Routines, StartRunsToTheFirstWaitAtOnce) {
  // The body runs inside this call up to its first co_await, so the first entry is there before
  // any frame.
  o->StartCoroutine(o->GameWait(0.05f));
  ASSERT_EQ(o->log, (std::vector<std::string>{"game-begin"}));
  auto has = [&](const char* s) { return std::find(o->log.begin(), o->log.end(), s) != o->log.end(); };
  h.Frames(2);  // 0.04 s of the 0.05
  EXPECT_FALSE(has("game-end"));
  // Four frames make 0.08 s, past the 0.05 s wait.
  h.Frames(2);
  EXPECT_TRUE(has("game-end"));
}

TEST_F(Routines, NextFrameResumesAfterUpdatesOfTheFollowingFrame) {
  o->StartCoroutine(o->EveryFrame());
  EXPECT_EQ(o->ticks, 1);
  h.Frame();
  EXPECT_EQ(o->ticks, 2);
  h.Frames(3);
  // One tick at the start, one from the single frame and three more make 5.
  EXPECT_EQ(o->ticks, 5);
  // Resumed before LateUpdate, after Update.
  o->log.clear();
  o->StartCoroutine(o->Blink());
  h.Frame();
  EXPECT_EQ(o->log, (std::vector<std::string>{"blink", "blink-2", "late"}));
}

TEST_F(Routines, GameWaitsStandStillWhilePausedRealWaitsDoNot) {
  o->StartCoroutine(o->GameWait(0.1f));
  o->StartCoroutine(o->RealWait(0.1f));
  // At scale 0 game time does not advance, so WaitForSeconds makes no progress while the real-time
  // wait runs out.
  Time::SetTimeScale(0);
  h.Frames(20);
  auto has = [&](const char* s) { return std::find(o->log.begin(), o->log.end(), s) != o->log.end(); };
  EXPECT_TRUE(has("real-end"));
  EXPECT_FALSE(has("game-end"));
  Time::SetTimeScale(1);
  // Six frames of 0.02 s make 0.12 s, enough for the whole 0.1 s wait that stood still during the
  // pause.
  h.Frames(6);
  EXPECT_TRUE(has("game-end"));
}

TEST_F(Routines, DisableDeactivateAndDestroyStopForGood) {
  struct Case {
    const char* what;
    std::function<void(Owner&)> stop;
    std::function<void(Owner&)> undo;
  };
  const Case cases[] = {
      {"component disabled", [](Owner& c) { c.SetEnabled(false); }, [](Owner& c) { c.SetEnabled(true); }},
      {"object deactivated", [](Owner& c) { c.gameObject()->SetActive(false); },
       [](Owner& c) { c.gameObject()->SetActive(true); }},
      {"StopAllCoroutines", [](Owner& c) { c.StopAllCoroutines(); }, [](Owner&) {}},
  };
  for (const Case& c : cases) {
    o->ticks = 0;
    o->StartCoroutine(o->EveryFrame());
    h.Frame();
    c.stop(*o);
    // Undoing the stop shows that it is final: enabling or activating again does not resume the
    // old routine. Ticks stay at 2, one from the start and one from the frame before the stop.
    c.undo(*o);
    h.Frames(3);
    EXPECT_EQ(o->ticks, 2) << c.what;
    EXPECT_EQ(h.engine.routines.Count(o), 0) << c.what;
  }
  GameObject* other = GameObject::Create("Other");
  auto* doomed = other->AddComponent<Owner>();
  doomed->StartCoroutine(doomed->EveryFrame());
  Destroy(other);
  h.Frames(2);
  // Without an owner, Count covers the routines of all components, so the destroyed object's
  // routine must have gone too.
  EXPECT_EQ(h.engine.routines.Count(), 0);
  // An inactive object cannot start one.
  LogCapture cap;
  o->gameObject()->SetActive(false);
  o->StartCoroutine(o->EveryFrame());
  EXPECT_TRUE(cap.Contains("inactive"));
  EXPECT_EQ(h.engine.routines.Count(o), 0);
}

TEST_F(Routines, ByNameNestedConditionsAndPhases) {
  auto has = [&](const char* s) { return std::find(o->log.begin(), o->log.end(), s) != o->log.end(); };
  // The explicit string_view selects the by-name form, which looks Blink up in the method table.
  o->StartCoroutine(std::string_view("Blink"));
  EXPECT_TRUE(has("blink"));
  // Stopped while waiting for the next frame, so the second half of Blink does not run.
  o->StopCoroutine("Blink");
  h.Frame();
  EXPECT_FALSE(has("blink-2"));
  {
    LogCapture cap;
    o->StartCoroutine(std::string_view("NoSuchRoutine"));
    EXPECT_TRUE(cap.Contains("couldn't be started"));
  }

  o->log.clear();
  o->StartCoroutine(o->Parent());
  // Three frames are 0.06 s of the inner 0.1 s wait; the five after them bring it to 0.16 s, and
  // both routines finish.
  h.Frames(3);
  EXPECT_FALSE(has("parent-end"));
  h.Frames(5);
  EXPECT_TRUE(has("game-end"));
  EXPECT_TRUE(has("parent-end"));

  o->log.clear();
  o->StartCoroutine(o->UntilReady());
  h.Frames(3);
  EXPECT_FALSE(has("ready"));
  o->ready = true;
  h.Frame();
  EXPECT_TRUE(has("ready"));

  o->log.clear();
  // Started in the opposite order to the one expected in the log, so the result shows the phase of
  // each wait and not the order of starting.
  o->StartCoroutine(o->EndOfFrame());
  o->StartCoroutine(o->AfterStep());
  h.Frame();
  // A physics-step wait resumes after the step; the end-of-frame one after LateUpdate.
  EXPECT_EQ(o->log, (std::vector<std::string>{"after-step", "late", "end-of-frame"}));
}

TEST_F(Routines, InvokeAndRepeatingInvoke) {
  auto pings = [&] { return std::count(o->log.begin(), o->log.end(), "ping"); };
  o->Invoke("Ping", 0.1f);
  EXPECT_TRUE(o->IsInvoking("Ping"));
  // Four frames are 0.08 s, short of the 0.1 s delay; two more reach 0.12 s. A single Invoke is
  // then used up, and IsInvoking turns false.
  h.Frames(4);
  EXPECT_EQ(pings(), 0);
  h.Frames(2);
  EXPECT_EQ(pings(), 1);
  EXPECT_FALSE(o->IsInvoking("Ping"));

  o->log.clear();
  o->InvokeRepeating("Ping", 0.0f, 0.1f);
  h.Frames(26);  // ~0.52 s: at 0, 0.1, 0.2, 0.3, 0.4, 0.5
  // The call due at 0.5 s falls close to the end of the run, so either five or six calls are
  // accepted.
  EXPECT_GE(pings(), 5);
  EXPECT_LE(pings(), 6);
  // Given no name, it cancels the repeating call. The 20 frames that follow would otherwise have
  // brought about four more pings.
  o->CancelInvoke();
  const auto before = pings();
  h.Frames(20);
  EXPECT_EQ(pings(), before);

  LogCapture cap;
  // A name absent from the method table is reported in the log and does not stop the test.
  o->Invoke("Missing", 0);
  h.Frames(2);
  EXPECT_TRUE(cap.Contains("couldn't be called"));
}
