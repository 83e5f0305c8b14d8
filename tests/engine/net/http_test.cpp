// The engine's HTTP client on real transfers to 127.0.0.1, the queue that hands results to the
// main thread, and the wall clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/curl_http.h"
#include "engine/net/http.h"
#include "engine/services/application.h"
#include "engine/services/wall_clock.h"
#include "tests/support/harness.h"
#include "tests/support/loopback_server.h"

using namespace engine;

namespace {

// Steps frames until `r` is done (at most `seconds` of wall time).
bool FramesUntilDone(lrtest::Harness& h, const HttpRequest& r, double seconds = 10) {
  // Uses the steady clock, so a change of the system's time can't stretch or cut the wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!r.isDone() && std::chrono::steady_clock::now() < end) {
    // Stepping frames is what delivers the outcome; the short sleep leaves the transfer's thread
    // time to work. Running out of time returns false, so callers assert on the result.
    h.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return r.isDone();
}

class HttpGet : public ::testing::Test {
 protected:
  void SetUp() override {
    // The routes are set before the server starts. They cover a plain reply, an error with a body,
    // a body of any asked size, redirects inside and outside http, and a request that is held
    // without an answer.
    auto& r = server.routes();
    r.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    r.Get("/bytes", [](const httplib::Request& q, httplib::Response& res) {
      res.set_content(std::string(std::stoul(q.get_param_value("n")), 'b'), "application/octet-stream");
    });
    r.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    r.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    r.Get("/silent", [this](const httplib::Request&, httplib::Response&) { server.HoldBack(); });
    ASSERT_TRUE(server.Start());
  }
  // Declared before the harness and so destroyed after it: the engine goes first, while the server
  // is still up.
  lrtest::LoopbackServer server;
  lrtest::Harness h;
};

}  // namespace

TEST_F(HttpGet, ARepliedGetArrivesOnTheMainThreadInAFrame) {
  auto r = engine::Http::Get(server.Url("/hello"));
  // Nothing changes under the game's feet: the outcome waits for a frame to hand it over.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(r->isDone());
  h.Frame();
  // The single frame above may already have delivered the reply; the loop allows for a slow
  // machine.
  ASSERT_TRUE(FramesUntilDone(h, *r));
  EXPECT_FALSE(r->failed());
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->text(), "hello");
}

TEST_F(HttpGet, WhatEndsATransferAsAFailure) {
  // The 600 ms limit ends the silent row long before the ten seconds that FramesUntilDone waits.
  HttpOptions small;
  small.maxBodyBytes = 1000;
  small.totalTimeoutMs = 600;
  struct Row {
    const char* name;
    std::string url;
    HttpOptions options;
    std::string error;  // empty: a success
  };
  // The cap itself is allowed: 1000 bytes succeed and 1001 fail. Redirects are followed within
  // http, but one that leads to a file fails.
  const Row rows[] = {
      {"a body at the cap", server.Url("/bytes?n=1000"), small, ""},
      {"a byte past the cap", server.Url("/bytes?n=1001"), small, "reply larger than 1000 bytes"},
      {"an HTTP error", server.Url("/missing"), small, "HTTP status 404"},
      {"a redirect within http", server.Url("/moved"), small, ""},
      {"a redirect to a file", server.Url("/to-file"), small, "*"},
      {"a server that never answers", server.Url("/silent"), small, "*"},
      {"nothing listening", "http://127.0.0.1:" + std::to_string(lrtest::ClosedPort()) + "/", small, "*"},
      {"not http", "file:///etc/hostname", small, "*"},
      {"not an address", "::nonsense::", small, "*"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto r = engine::Http::Get(row.url, row.options);
    ASSERT_TRUE(FramesUntilDone(h, *r));
    if (row.error.empty()) {
      EXPECT_FALSE(r->failed()) << r->error();
    } else {
      EXPECT_TRUE(r->failed());
      // A failed request shows no text, not even for the 404, whose route did send a body.
      EXPECT_TRUE(r->text().empty());
      // A star stands for any error: the row must fail, but its wording isn't compared.
      if (row.error != "*") {
        EXPECT_EQ(r->error(), row.error);
      }
    }
  }
}

TEST_F(HttpGet, AbortingEndsATransferAndAGoingClientEndsAllOfItsOwn) {
  auto r = engine::Http::Get(server.Url("/silent"));
  h.Frames(3);
  r->Abort();
  ASSERT_TRUE(FramesUntilDone(h, *r, 3));
  // The exact text matters here, since a timeout would also end the request but with another
  // error.
  EXPECT_EQ(r->error(), "aborted");

  // A client with transfers still running goes (as at the end of a run): it aborts them and waits
  // for its threads, which hand their outcome over before it is gone.
  MainThreadQueue queue;
  // The queue and these requests outlive the client in the block below: its threads post to the
  // queue as it goes, and the requests are read afterwards.
  std::vector<std::shared_ptr<HttpRequest>> kept;
  {
    CurlHttpClient client(queue);
    for (int i = 0; i < 4; ++i) kept.push_back(client.Get(server.Url("/silent"), {}));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // All four run at the same time; none waits for another to finish.
    EXPECT_EQ(client.running(), 4);
  }
  // The outcomes sit in the queue until it is drained, so the errors can be read only after this.
  // The queue must then stay empty, as no thread is left to post more.
  queue.Drain();
  for (const auto& k : kept) EXPECT_EQ(k->error(), "aborted");
  EXPECT_TRUE(queue.empty());
}

TEST(MainThreadQueue, WorkPostedFromOtherThreadsRunsInOrderOnTheFrame) {
  lrtest::Harness h;
  std::vector<int> ran;
  std::thread worker([&h, &ran] {
    for (int i = 0; i < 100; ++i) h.engine.mainThread.Post([&ran, i] { ran.push_back(i); });
  });
  // With the worker joined, the list is touched by this thread alone. It is still empty because
  // posting runs nothing by itself.
  worker.join();
  EXPECT_TRUE(ran.empty());
  // Work that throws is logged; the rest still runs; work posted while draining waits a frame.
  h.engine.mainThread.Post([] { throw std::runtime_error("boom"); });
  // Posted after the throwing work, so the -1 it leads to also proves that the queue went on. It
  // lands a frame later, which is why the first frame gives exactly 100 entries.
  h.engine.mainThread.Post([&] { h.engine.mainThread.Post([&ran] { ran.push_back(-1); }); });
  LogCapture cap;
  h.Frame();
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
  EXPECT_TRUE(cap.Contains("boom"));
  h.Frame();
  EXPECT_EQ(ran.back(), -1);
}

TEST(WallClock, TheSystemsUnlessOneIsInstalledAndEachEngineStartsWithTheSystems) {
  {
    lrtest::Harness h;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Two seconds of slack cover a second that turns over between the two readings.
    EXPECT_NEAR(static_cast<double>(WallClock::Current().UtcSeconds()), static_cast<double>(now), 2);
    const int32_t offset = WallClock::Current().UtcOffsetSeconds(now);
    EXPECT_GT(offset, -26 * 3600);
    EXPECT_LT(offset, 26 * 3600);
    // 2^40 seconds is 1,099,511,627,776, which doesn't fit in 32 bits and lies far beyond the
    // system's time.
    auto fixed = std::make_shared<FixedWallClock>(int64_t{1} << 40, 3600);
    WallClock::Install(fixed);
    EXPECT_EQ(WallClock::Current().UtcSeconds(), int64_t{1} << 40);  // 64-bit, far past 2038
    EXPECT_EQ(WallClock::Current().UtcOffsetSeconds(0), 3600);
  }
  lrtest::Harness next;
  // The installed clock went with the first engine; had it stayed, this reading would equal 2^40
  // and the test would fail.
  EXPECT_LT(WallClock::Current().UtcSeconds(), int64_t{1} << 40);
}

TEST(Platform, SharingAndTheCursorAreKeptWhenHeadless) {
  lrtest::Harness h;
  // With no share sheet to show, the text goes to the clipboard and the result says so. The
  // subject isn't part of what is copied.
  EXPECT_EQ(Application::ShareText("Subject", "https://example.org/game"), ShareResult::CopiedToClipboard);
  EXPECT_EQ(Application::platform().clipboardText, "https://example.org/game");
  EXPECT_TRUE(Cursor::visible());
  Cursor::SetVisible(false);
  EXPECT_FALSE(Cursor::visible());
}
