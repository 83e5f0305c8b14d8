// The menu's online extras against servers the test starts on 127.0.0.1 (no outside network):
// what the country and weather texts show for good replies, dead or silent servers, floods and
// nonsense, with no frame held up meanwhile; sharing and the review counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "career/online_extras.h"
#include "career/online_settings.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/application.h"
#include "engine/ui/build.h"
#include "player_data/pref_keys.h"
#include "tests/support/harness.h"
#include "tests/support/loopback_server.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

// The members the menu shows are city, country and continent; the rest are there to be ignored.
// The error and silent routes send this same good body, so there only the status or the wait can
// explain an offline result.
constexpr const char* kCountry =
    R"({"status":"success","continent":"Europe","country":"France","countryCode":"FR","region":"ARA","city":"Lyon","lat":45.76,"lon":4.84,"isp":"Example","query":"203.0.113.7"})";

// Serves every reply the table needs.
void AddRoutes(lrtest::LoopbackServer& s) {
  auto& r = s.routes();
  // The body is captured by value because the handler runs on a later request, when this
  // function's arguments are gone.
  auto json = [&r](const char* path, std::string body) {
    r.Get(path, [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
  };
  json("/country", kCountry);
  // The menu shows -3 for this -3.7: the fraction is cut towards zero, where rounding down would
  // give -4. The temperature inside main must not be picked up instead.
  json("/weather", R"({"temp_c":-3.7,"main":{"temp":269.45}})");
  json("/weather-text", R"({"temp_c":"21.9","main":{"temp":"295.0"}})");
  json("/no-temp", R"({"main":{"temp":1}})");
  json("/array", "[]");
  json("/nested-overflow", R"({"main":{"temp_c":1e40}})");
  json("/overflow", R"({"temp_c":1e40})");
  // 3e9 fits a float but is past the largest 32-bit int, 2147483647, so it tests the step to a
  // whole number, while 1e40 already fails as a float.
  json("/beyond-int", R"({"temp_c":3e9})");
  json("/nan", "NaN");
  json("/nan-text", R"({"temp_c":"NaN"})");
  json("/word", R"({"temp_c":"warm"})");
  // Still a valid JSON object, but with an array, an object and a bool where strings belong, so
  // the lookup counts as answered and each text stays empty.
  json("/wrong-kinds", R"({"city":["Lyon"],"country":{"name":"France"},"continent":true})");
  r.Get("/html", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body>Please log in to the hotel network</body></html>", "text/html");
  });
  r.Get("/error", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content(kCountry, "application/json");
  });
  // 100 MB, announced up front, and the same without a length (chunked).
  constexpr size_t kFlood = 100u << 20;
  r.Get("/flood", [](const httplib::Request&, httplib::Response& res) {
    // The length goes out in the header, so a client can refuse this reply before reading any of
    // the body.
    res.set_content_provider(kFlood, "application/json", [](size_t offset, size_t length, httplib::DataSink& sink) {
      static const std::string block(64 * 1024, '7');
      // The library calls back until the announced length is sent. The cap by length keeps the
      // last write from running past it, and the offset does not matter because every byte is the
      // same.
      sink.write(block.data(), std::min(length, block.size()));
      (void)offset;
      return true;
    });
  });
  r.Get("/flood-chunked", [](const httplib::Request&, httplib::Response& res) {
    // The handler returns before the provider is first called, so the counter lives on the heap
    // and is shared with the lambda. Each request gets its own.
    auto sent = std::make_shared<size_t>(0);
    res.set_chunked_content_provider("application/json", [sent](size_t, httplib::DataSink& sink) {
      static const std::string block(64 * 1024, '7');
      // 1600 blocks of 65536 bytes make exactly the 104857600 of kFlood; then done() ends the
      // chunked body.
      if (*sent >= kFlood) {
        sink.done();
        return true;
      }
      *sent += block.size();
      // A failed write, as when the client has hung up, returns false and ends the stream early.
      return sink.write(block.data(), block.size());
    });
  });
  // The handler keeps a reference to the server itself, so the routes must not outlive it.
  r.Get("/silent", [&s](const httplib::Request&, httplib::Response& res) {
    s.HoldBack();
    res.set_content(kCountry, "application/json");
  });
}

// What the menu line shows once both lookups have ended.
struct Shown {
  // The order matters: the table rows, kOffline and the return of Run all fill this struct by
  // position.
  std::string state, city, country, continent, temperature, degrees;
};

// The menu's line with both lookups pointed at `countryUrl` and `weatherUrl`; runs frames until
// both have ended, keeping the longest frame.
struct OnlineMenu {
  // The settings go into the engine's services before Run loads a scene, so they are in place when
  // the lookups are created. The harness is a member and so already exists here.
  explicit OnlineMenu(OnlineSettings settings = Quick()) {
    h.engine.services.Set(std::make_shared<OnlineSettings>(std::move(settings)));
  }
  // Short limits keep the failing rows quick: a silent server costs about a second, and the 64 KB
  // cap is passed by the first blocks of a 100 MB flood. It is static because the constructor's
  // default argument needs it before there is an object.
  static OnlineSettings Quick() {
    OnlineSettings s;
    s.connectTimeoutSeconds = 0.5f;
    s.totalTimeoutSeconds = 1.0f;
    s.maxReplyBytes = 64 * 1024;
    return s;
  }
  Shown Run(const std::string& countryUrl, const std::string& weatherUrl) {
    h.Load([&](Scene&) {
      ui::Canvas* c = ui::CreateCanvas("Menu");
      // The seed text is one no lookup writes, so a text that still holds it has not been reached
      // yet.
      auto text = [c](const char* name) { return ui::CreateText(name, c->transform(), {}, "untouched"); };
      locating = c->gameObject()->AddComponent<TROVA_Locating>();
      locating->url = countryUrl;
      locating->textState = text("State");
      locating->textCity = text("City");
      locating->textCountry = text("Country");
      locating->textContinent = text("Continent");
      sky = c->gameObject()->AddComponent<TROVA_Skytem>();
      sky->url = weatherUrl;
      sky->tem = text("Tem");
      sky->sign = text("Sign");
    });
    // A lookup that never ends must fail the comparisons, not hang the test. Twenty seconds is far
    // beyond the one-second total limit.
    const auto give_up = Clock::now() + std::chrono::seconds(20);
    // The country lookup has ended when its state text is neither the seed nor the progress text;
    // the weather lookup, when its temperature has changed. The city, country and continent texts
    // are not watched, so they must be written no later than the state.
    auto pending = [&] {
      return locating->textState->text == "Locating..." || locating->textState->text == "untouched" ||
             sky->tem->text == "untouched";
    };
    do {
      const auto t0 = Clock::now();
      h.Frame();
      // Only the frame itself is timed, on a steady clock that changes to the system time cannot
      // disturb.
      longestFrame = std::max(longestFrame, Clock::now() - t0);
      ++frames;
    } while (pending() && Clock::now() < give_up);
    return {locating->textState->text, locating->textCity->text, locating->textCountry->text, locating->textContinent->text,
            sky->tem->text, sky->sign->text};
  }

  lrtest::Harness h;
  TROVA_Locating* locating = nullptr;
  TROVA_Skytem* sky = nullptr;
  Clock::duration longestFrame{};
  int frames = 0;
};

// Offline, the temperature is a single space and the other texts are empty. As they all start as
// the seed, this also proves that each one was cleared.
const Shown kOffline{"No Internet", "", "", "", " ", ""};

}  // namespace

TEST(OnlineLookups, WhatTheMenuShowsForEveryKindOfReply) {
  lrtest::LoopbackServer server;
  AddRoutes(server);
  ASSERT_TRUE(server.Start());
  const std::string refused = "http://127.0.0.1:" + std::to_string(lrtest::ClosedPort()) + "/x";
  auto u = [&](const char* path) { return server.Url(path); };
  struct Row {
    const char* name;
    std::string country, weather;
    Shown want;
  };
  // Two kinds of failure are kept apart. A JSON object without a usable temp_c is still an answer
  // and shows 0 with the degree sign; a reply that is no object, or a request that fails, shows
  // the offline line. Text is read as a number too, so "21.9" gives 21.
  const Row rows[] = {
      {"good replies fill the texts", u("/country"), u("/weather"), {"", "Lyon", "France", "Europe", "-3", "\u00B0"}},
      {"a temperature as text", u("/country"), u("/weather-text"), {"", "Lyon", "France", "Europe", "21", "\u00B0"}},
      {"no temp_c shows 0", u("/country"), u("/no-temp"), {"", "Lyon", "France", "Europe", "0", "\u00B0"}},
      {"temp_c 1e40 inside main is no temp_c: 0", u("/country"), u("/nested-overflow"), {"", "Lyon", "France", "Europe", "0", "\u00B0"}},
      {"temp_c 1e40 is no float: 0", u("/country"), u("/overflow"), {"", "Lyon", "France", "Europe", "0", "\u00B0"}},
      {"temp_c past any whole count: 0", u("/country"), u("/beyond-int"), {"", "Lyon", "France", "Europe", "0", "\u00B0"}},
      {"temp_c \"NaN\": 0", u("/country"), u("/nan-text"), {"", "Lyon", "France", "Europe", "0", "\u00B0"}},
      {"temp_c a word: 0", u("/country"), u("/word"), {"", "Lyon", "France", "Europe", "0", "\u00B0"}},
      {"members of the wrong kind stay empty", u("/wrong-kinds"), u("/weather"), {"", "", "", "", "-3", "\u00B0"}},
      {"a refused connection", refused, refused, kOffline},
      {"a server that never answers", u("/silent"), u("/silent"), kOffline},
      {"100 MB announced", u("/flood"), u("/flood"), kOffline},
      {"100 MB without a length", u("/flood-chunked"), u("/flood-chunked"), kOffline},
      {"an HTML page", u("/html"), u("/html"), kOffline},
      {"an empty array", u("/array"), u("/array"), kOffline},
      {"the bare word NaN", u("/nan"), u("/nan"), kOffline},
      {"an HTTP error, whatever its body", u("/error"), u("/error"), kOffline},
      {"an address that is not http(s)", "file:///etc/passwd", "ftp://127.0.0.1/x", kOffline},
      {"not set: off", "", "", kOffline},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Every row gets a new menu and engine, so no text or setting carries over; only the server is
    // shared.
    OnlineMenu menu;
    const Shown got = menu.Run(r.country, r.weather);
    EXPECT_EQ(got.state, r.want.state);
    EXPECT_EQ(got.city, r.want.city);
    EXPECT_EQ(got.country, r.want.country);
    EXPECT_EQ(got.continent, r.want.continent);
    EXPECT_EQ(got.temperature, r.want.temperature);
    EXPECT_EQ(got.degrees, r.want.degrees);
    // A wall-clock look at frame lengths: the network never holds a frame up. A loaded machine
    // can preempt any one frame past 50 ms, so a long frame is tried again twice; a lookup that
    // really waited on the network would hold a frame up every time (for its timeout, seconds).
    double longestMs = std::chrono::duration<double, std::milli>(menu.longestFrame).count();
    for (int retry = 0; retry < 2 && longestMs >= 50.0; ++retry) {
      OnlineMenu again;
      again.Run(r.country, r.weather);
      // The shortest of the runs' longest frames counts: 80 ms and then 12 ms passes without a
      // third run.
      longestMs = std::min(longestMs, std::chrono::duration<double, std::milli>(again.longestFrame).count());
    }
    EXPECT_LT(longestMs, 50.0) << menu.frames << " frames";
    if (got.city == "Lyon") {
      EXPECT_EQ(menu.locating->cityname, "Lyon");
    }
  }
}

TEST(OnlineLookups, NoAddressMeansOfflineAtOnceWithoutTheNetwork) {
  OnlineMenu menu;
  menu.h.Load([&](Scene&) {
    ui::Canvas* c = ui::CreateCanvas("Menu");
    auto* l = c->gameObject()->AddComponent<TROVA_Locating>();
    l->textState = ui::CreateText("State", c->transform(), {}, "untouched");
    auto* s = c->gameObject()->AddComponent<TROVA_Skytem>();
    s->tem = ui::CreateText("Tem", c->transform(), {}, "untouched");
  });
  // One frame must be enough, since with no address there is nothing to wait for.
  menu.h.Frame();
  EXPECT_EQ(GameObject::Find("State")->GetComponent<ui::Text>()->text, "No Internet");
  EXPECT_EQ(GameObject::Find("Tem")->GetComponent<ui::Text>()->text, " ");
  // The shipped settings leave both off.
  EXPECT_TRUE(Resources::Load<OnlineSettings>("Online/OnlineSettings")->countryUrl.empty());
  EXPECT_TRUE(Resources::Load<OnlineSettings>("Online/OnlineSettings")->weatherUrl.empty());
  EXPECT_TRUE(Resources::Load<OnlineSettings>("Online/OnlineSettings")->verifyCertificates);
}

TEST(OnlineLookups, HttpsCertificatesAreCheckedUnlessTheSettingSaysNot) {
  lrtest::LoopbackServer server(/*https=*/true);
  AddRoutes(server);
  ASSERT_TRUE(server.Start());
  {
    OnlineMenu checked;  // a self-signed certificate: refused
    const Shown got = checked.Run(server.Url("/country"), server.Url("/weather"));
    EXPECT_EQ(got.state, "No Internet");
    EXPECT_EQ(got.temperature, " ");
  }
  // Starting from the same quick settings leaves the certificate check as the only difference
  // between the two runs.
  OnlineSettings trusting = OnlineMenu::Quick();
  trusting.verifyCertificates = false;
  OnlineMenu unchecked(trusting);
  const Shown got = unchecked.Run(server.Url("/country"), server.Url("/weather"));
  EXPECT_EQ(got.city, "Lyon");
  EXPECT_EQ(got.temperature, "-3");
}

TEST(OnlineLookups, LocatingShowsWhileTheRequestRuns) {
  // Declared before the menu, so it is destroyed after it and outlives the lookup still running
  // when the test ends.
  lrtest::LoopbackServer server;
  AddRoutes(server);
  ASSERT_TRUE(server.Start());
  OnlineMenu menu;
  menu.h.Load([&](Scene&) {
    ui::Canvas* c = ui::CreateCanvas("Menu");
    auto* l = c->gameObject()->AddComponent<TROVA_Locating>();
    l->url = server.Url("/silent");
    l->textState = ui::CreateText("State", c->transform(), {}, "");
  });
  // Three frames pass well within the one-second limit, so the request is still open when the text
  // is read.
  menu.h.Frames(3);
  EXPECT_EQ(GameObject::Find("State")->GetComponent<ui::Text>()->text, "Locating...");
  ASSERT_TRUE(TROVA_Locating::Instance());
}

TEST(TheShareButton, PutsTheStoreLinkOnTheClipboardAndSaysSo) {
  lrtest::Harness h;
  TROVA_ShareButton* share = nullptr;
  h.Load([&](Scene&) {
    ui::Canvas* c = ui::CreateCanvas("Menu");
    ui::Button* b = ui::CreateButton("ShareButton", c->transform(), {}, "SHARE");
    share = b->gameObject()->AddComponent<TROVA_ShareButton>();
    share->toast = ui::CreateText("Toast", c->transform(), {}, "");
    // The toast starts hidden, so finding it active later proves the press showed it.
    share->toast->gameObject()->SetActive(false);
    // The handler is bound by its name as text, so renaming the method means changing this string
    // too.
    b->onClick.AddMessage(share, "OnAndroidTextSharingClick");
  });
  EXPECT_EQ(share->subject, "TROVA:Lane Runner");
  EXPECT_EQ(share->body, OnlineSettings::Get().storePage);
  ASSERT_TRUE(Input::Press(*GameObject::Find("ShareButton")));
  h.Frame();
  EXPECT_EQ(Application::platform().clipboardText, share->body);
  ASSERT_TRUE(share->toast->gameObject()->activeSelf());
  EXPECT_EQ(share->toast->text, "Link copied - paste it to share");
  // It goes by itself, in real time, paused or not.
  Time::SetTimeScale(0);
  h.Frames(130);
  EXPECT_FALSE(share->toast->gameObject()->activeSelf());
  share->OniOSTextSharingClick();  // does nothing
}

TEST(TheReviewCounter, AsksAtTheFifthStartAndForAnyCountPastIt) {
  struct Row {
    int stored;    // -1: absent
    int a;         // the count it keeps
    bool prompts;
    int storedAfter;
  };
  // A stored 4 becomes 5, which prompts and resets the store to 0; 7 becomes 8 and prompts as
  // well, so the test is "at least five", not "exactly five". The largest int stays as it is:
  // wrapping to a negative count would miss the prompt.
  const Row rows[] = {
      {-1, 1, false, 1}, {3, 4, false, 4}, {4, 5, true, 0}, {0, 1, false, 1},  // the sixth start stores 1
      {7, 8, true, 0},   {INT32_MAX, INT32_MAX, true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored);
    lrtest::Harness h;
    // For -1 the key is left unwritten, so the row covers a first start with no stored count.
    if (r.stored >= 0) PlayerPrefs::SetInt(PrefKeys::TimesCount, r.stored);
    TROVA_Reviewhere* review = nullptr;
    h.Load([&](Scene&) {
      review = GameObject::Create("Review")->AddComponent<TROVA_Reviewhere>();
      review->prompt = GameObject::Create("ReviewPrompt");
      review->prompt->SetActive(false);
    });
    h.Frame();
    // The component keeps the count it reached even when the stored one is reset, so the row for 4
    // expects 5 here and 0 in the prefs.
    EXPECT_EQ(review->a, r.a);
    EXPECT_EQ(review->prompt->activeSelf(), r.prompts);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TimesCount), r.storedAfter);
  }
}
