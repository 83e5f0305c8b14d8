// The store as the game meets it: kinds, refusals, saving to a real SQLite file, and the saves
// that scene changes and quitting make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/engine.h"
#include "engine/prefs/pref_assignment.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/prefs_store.h"
#include "tests/engine/prefs/prefs_test_util.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {
// Another opening of the same file, as the next run of the game would see it.
PrefMap Reopened(const std::filesystem::path& path) { return PrefsStore::Open(path)->values(); }
}  // namespace

// Each of the first three rows reads one stored key as all three kinds, and only the matching kind
// gives the stored value. The int 7 under "i", for example, is not converted to 7.0 or "7".
TEST(PlayerPrefs, ReadsOfAnotherKindOrAnAbsentKeyGiveTheDefault) {
  lrtest::Harness h;
  ASSERT_TRUE(PlayerPrefs::SetInt("i", 7));
  ASSERT_TRUE(PlayerPrefs::SetFloat("f", 2.5f));
  ASSERT_TRUE(PlayerPrefs::SetString("s", "text"));
  struct Row {
    const char* key;
    int32_t i;
    float f;
    const char* s;
  };
  // The defaults -1, -1.0 and "d" differ from every stored value and from the built-in 0 and "",
  // so a result shows plainly where it came from.
  for (const Row& r : {Row{"i", 7, -1.0f, "d"}, Row{"f", -1, 2.5f, "d"}, Row{"s", -1, -1.0f, "text"}, Row{"absent", -1, -1.0f, "d"}}) {
    EXPECT_EQ(PlayerPrefs::GetInt(r.key, -1), r.i) << r.key;
    EXPECT_EQ(PlayerPrefs::GetFloat(r.key, -1.0f), r.f) << r.key;
    EXPECT_EQ(PlayerPrefs::GetString(r.key, "d"), r.s) << r.key;
  }
  EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
  EXPECT_EQ(PlayerPrefs::GetString("absent"), "");

  // A stored zero is told apart from an absent key; a write of another kind replaces the kind.
  ASSERT_TRUE(PlayerPrefs::SetInt("zero", 0));
  EXPECT_TRUE(PlayerPrefs::HasKey("zero"));
  EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
  ASSERT_TRUE(PlayerPrefs::SetString("i", "now text"));
  // The key exists but now holds text, so the old 7 must be gone and the caller's default comes
  // back.
  EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
  PlayerPrefs::DeleteKey("zero");
  EXPECT_FALSE(PlayerPrefs::HasKey("zero"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("f"));
}

// Every refused write must return false, log exactly one error and change nothing. The rows for
// floats and for the long string aim at keys that already hold a value, so the checks after the
// loop can see whether a refusal damaged it.
TEST(PlayerPrefs, RefusedWritesReportFailureAndKeepTheOldValue) {
  lrtest::Harness h;
  const std::string longest(PrefsStore::kMaxKeyBytes, 'k');
  // A key and a string of exactly the maximum size are accepted; the rows below go one byte over
  // each limit.
  ASSERT_TRUE(PlayerPrefs::SetString(longest, std::string(PrefsStore::kMaxStringBytes, 'v')));  // both limits hold
  ASSERT_TRUE(PlayerPrefs::SetFloat("f", 1.0f));
  ASSERT_TRUE(PlayerPrefs::SetString("s", "old"));

  struct Row {
    const char* what;
    // A plain function pointer is enough because none of the lambdas captures anything.
    bool (*write)();
  };
  const Row rows[] = {
      {"empty key", [] { return PlayerPrefs::SetInt("", 1); }},
      {"key too long", [] { return PlayerPrefs::SetInt(std::string(PrefsStore::kMaxKeyBytes + 1, 'k'), 1); }},
      {"key not UTF-8", [] { return PlayerPrefs::SetInt("bad\xff", 1); }},
      {"key holds NUL", [] { return PlayerPrefs::SetInt(std::string("a\0b", 3), 1); }},
      {"NaN", [] { return PlayerPrefs::SetFloat("f", std::nanf("")); }},
      {"infinity", [] { return PlayerPrefs::SetFloat("f", -std::numeric_limits<float>::infinity()); }},
      {"string too long", [] { return PlayerPrefs::SetString("s", std::string(PrefsStore::kMaxStringBytes + 1, 'v')); }},
  };
  for (const Row& r : rows) {
    // A new capture for each row keeps the count of one line from including earlier refusals.
    LogCapture cap;
    EXPECT_FALSE(r.write()) << r.what;
    ASSERT_EQ(cap.lines().size(), 1u) << r.what;
    EXPECT_EQ(cap.lines()[0].level, LogLevel::Error) << r.what;
    EXPECT_TRUE(cap.Contains("PlayerPrefs refused")) << r.what;
  }
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "old");
  EXPECT_FALSE(PlayerPrefs::HasKey(""));
}

TEST(PrefsStore, SaveWritesEveryKindExactlyAndOnlySavedChangesReachTheFile) {
  prefstest::ScratchDir dir;
  const auto path = dir / "nested/folder/prefs.db";  // the folders are made
  // Used both as key and as value: if either were pasted into SQL text instead of being passed as
  // data, the quote would end the literal early.
  const std::string nasty = "x'); DROP TABLE prefs; --";
  // Seven characters are written out and the length of 8 takes in the literal's own terminator, so
  // the value begins and ends with NUL. It also holds 0xFF, which a key may not, so string values
  // can be arbitrary bytes.
  const std::string binary("\0\x01\xff|\"\\\n", 8);
  {
    auto s = PrefsStore::Open(path);
    ASSERT_TRUE(s->unavailableReason().empty()) << s->unavailableReason();
    ASSERT_TRUE(s->Set("Currency", 1000));
    ASSERT_TRUE(s->Set("min", std::numeric_limits<int32_t>::min()));
    ASSERT_TRUE(s->Set("max", std::numeric_limits<int32_t>::max()));
    // The smallest and largest magnitudes, and a third, which has no finite decimal form, are
    // later compared for exact equality. A conversion that rounds or flushes tiny values to zero
    // would fail here.
    ASSERT_TRUE(s->Set("tiny", std::numeric_limits<float>::denorm_min()));
    ASSERT_TRUE(s->Set("big", -std::numeric_limits<float>::max()));
    ASSERT_TRUE(s->Set("third", 1.0f / 3.0f));
    ASSERT_TRUE(s->Set(nasty, std::string(nasty)));
    ASSERT_TRUE(s->Set("binary", binary));
    ASSERT_TRUE(s->Set("Ünïcødé", std::string("Straße")));
    ASSERT_TRUE(s->Set("empty", std::string()));
    ASSERT_TRUE(s->Save());
    ASSERT_TRUE(s->Set("unsaved", 1));
    // A second store reads the file while the first is still open, so this sees the disk and not
    // the first store's memory.
    EXPECT_EQ(Reopened(path).count("unsaved"), 0u);
    // Leaving without a Save is what a crash does: the file keeps the last save.
  }
  const PrefMap m = Reopened(path);
  // Ten keys were set before the save; "unsaved" came after it and is not counted.
  EXPECT_EQ(m.size(), 10u);
  EXPECT_EQ(m.at("Currency"), PrefValue(int32_t{1000}));
  EXPECT_EQ(m.at("min"), PrefValue(std::numeric_limits<int32_t>::min()));
  EXPECT_EQ(m.at("max"), PrefValue(std::numeric_limits<int32_t>::max()));
  EXPECT_EQ(m.at("tiny"), PrefValue(std::numeric_limits<float>::denorm_min()));
  EXPECT_EQ(m.at("big"), PrefValue(-std::numeric_limits<float>::max()));
  EXPECT_EQ(m.at("third"), PrefValue(1.0f / 3.0f));
  EXPECT_EQ(m.at(nasty), PrefValue(nasty));
  EXPECT_EQ(m.at("binary"), PrefValue(binary));
  EXPECT_EQ(m.at("Ünïcødé"), PrefValue(std::string("Straße")));
  EXPECT_EQ(m.at("empty"), PrefValue(std::string()));

  // Deletes and a DeleteAll followed by writes, saved in one go.
  {
    auto s = PrefsStore::Open(path);
    // A delete waits for Save like any other change.
    s->Delete("Currency");
    ASSERT_TRUE(s->Save());
    EXPECT_EQ(Reopened(path).count("Currency"), 0u);
    // The order matters: DeleteAll clears what was there, and the write after it must survive the
    // same save.
    s->DeleteAll();
    ASSERT_TRUE(s->Set("after", 2));
    ASSERT_TRUE(s->Save());
  }
  EXPECT_EQ(Reopened(path), (PrefMap{{"after", int32_t{2}}}));
}

TEST(PlayerPrefs, SceneChangesAndQuittingSaveTheEnginesStore) {
  prefstest::ScratchDir dir;
  const auto path = dir / "prefs.db";
  {
    lrtest::Harness h;
    // Puts a store backed by a file in place, so the PlayerPrefs calls below reach this path.
    InstallPrefs(h.engine, PrefsStore::Open(path));
    ASSERT_TRUE(PlayerPrefs::SetInt("Currency", 1500));
    EXPECT_TRUE(Reopened(path).empty());
    // No Save is called here: the value reaches the file through the scene load, after the line
    // above showed the file still empty.
    h.Load([](Scene&) {}, "Menu", 101);
    EXPECT_EQ(Reopened(path).at("Currency"), PrefValue(int32_t{1500}));

    ASSERT_TRUE(PlayerPrefs::SetInt("Currency", 500));
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(Reopened(path).at("Currency"), PrefValue(int32_t{500}));

    ASSERT_TRUE(PlayerPrefs::SetString("PlayerName", "Ada"));
    // Called while the harness is still alive, so the file can be checked right after the shutdown
    // and before any destructor runs.
    h.engine.Shutdown();
    EXPECT_EQ(Reopened(path).at("PlayerName"), PrefValue(std::string("Ada")));
  }
  // The store went with its engine: the next engine starts with its own, in memory.
  lrtest::Harness h;
  EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
  ASSERT_TRUE(PlayerPrefs::SetInt("Currency", 1));
  // Saving a store with no file behind it counts as success.
  EXPECT_TRUE(PlayerPrefs::Save());
  h.Load([](Scene&) {}, "Menu", 101);  // a scene change with an in-memory store writes nothing
  // The file still says 500 and not 1, so the second engine never touched the first one's save.
  EXPECT_EQ(Reopened(path).at("Currency"), PrefValue(int32_t{500}));
}

TEST(PlayerPrefs, WithNoEngineReadsGiveDefaultsAndWritesFail) {
  // The rest means nothing if an engine from an earlier test is still alive.
  ASSERT_FALSE(Engine::Exists());
  LogCapture cap;
  EXPECT_FALSE(PlayerPrefs::SetInt("Currency", 1));
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::GetInt("Currency", 3), 3);
  // One message comes from SetInt and one from Save; the read hands back its default without
  // adding a third.
  EXPECT_EQ(cap.Count("PlayerPrefs: no engine is running, nothing was stored"), 2);
}

TEST(PrefAssignment, TheValuesFormPicksTheKindUnlessTheKeySaysIt) {
  struct Row {
    const char* text;
    const char* key;
    PrefValue value;
  };
  // A value in plain integer form becomes an int, one with a point or exponent a float, and
  // anything else stays text exactly as typed. That is why " 5" with its space is a string. The
  // split is at the first '=', so "a=x=y" gives the value "x=y". A kind named after ':' overrides
  // the guess, as in "n:string=12".
  const Row ok[] = {
      {"Currency=1000", "Currency", int32_t{1000}},
      {"a=-2147483648", "a", std::numeric_limits<int32_t>::min()},
      {"a=+7", "a", int32_t{7}},
      {"MasterVolume=0.5", "MasterVolume", 0.5f},
      {"a=1e3", "a", 1000.0f},
      {"a=-.25", "a", -0.25f},
      {"MobileControlType=Tilt", "MobileControlType", std::string("Tilt")},
      {"a=", "a", std::string()},
      {"a= 5", "a", std::string(" 5")},
      {"a=inf", "a", std::string("inf")},
      {"a=1,5", "a", std::string("1,5")},  // no locale: a comma is text
      {"a=x=y", "a", std::string("x=y")},
      {"n:string=12", "n", std::string("12")},
      {"f:float=3", "f", 3.0f},
      {"i:int=-4", "i", int32_t{-4}},
  };
  for (const Row& r : ok) {
    std::string error;
    const auto a = ParsePrefAssignment(r.text, error);
    ASSERT_TRUE(a) << r.text << ": " << error;
    EXPECT_EQ(a->key, r.key) << r.text;
    // Comparing two PrefValues compares the kind first, so an int 3 would not pass for the
    // expected 3.0f.
    EXPECT_EQ(a->value, r.value) << r.text;
  }
  // Numbers out of range are refused, not bent into another kind: 2147483648 is one more than the
  // largest 32-bit int and does not become a float, and 1e-50 is too small for a float and does
  // not become 0.
  for (const char* bad : {"novalue", "=1", "a=2147483648", "a=-99999999999", "a:int=1.5", "a:int=x", "a:float=nan",
                          "a:float=", "a:float=1e99", "a:int= 1",
                          // a number in form that no float holds is refused, not stored as text
                          "Big=1e39", "a=-1e39", "a=1e400", "a=1e-50",
                          // a kind the parser does not know, or a ':' left in a key: no key holds one
                          "Currency:bool=1", "odd:key=1", ":int=1", "a:Int=1", "a::int=1"}) {
    std::string error;
    EXPECT_FALSE(ParsePrefAssignment(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(PrefsLocation, FollowsXdgDataHomeThenHome) {
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied before the first setenv, because changing the environment may invalidate the pointers
  // getenv returned. The pointers themselves serve only to tell an unset variable from an empty
  // one.
  const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
  setenv("XDG_DATA_HOME", "/data/me", 1);
  EXPECT_EQ(DefaultPrefsPath(), "/data/me/lanerunner/prefs.db");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);  // XDG paths must be absolute
  setenv("HOME", "/home/me", 1);
  EXPECT_EQ(DefaultPrefsPath(), "/home/me/.local/share/lanerunner/prefs.db");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultPrefsPath(), "/home/me/.local/share/lanerunner/prefs.db");
  // A variable that was not set is removed again rather than left empty. The checks above are
  // EXPECTs, so a failed one still lets this restoring run.
  savedXdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

TEST(PrefsJson, ShortestFloatsAndTextThatIsAlwaysValidJson) {
  auto s = PrefsStore::InMemory();
  // Widened to double, 0.3f would print as 0.30000001192092896; the JSON must show the shortest
  // digits that give the same float back.
  ASSERT_TRUE(s->Set("f", 0.3f));
  ASSERT_TRUE(s->Set("i", -5));
  // The store accepts this string, but the JSON library by default throws when asked to dump
  // invalid UTF-8, so the stray byte has to be replaced during the conversion.
  ASSERT_TRUE(s->Set("s", std::string("ok\xff")));
  const nlohmann::json j = PrefsToJson(*s);
  EXPECT_EQ(j["f"].dump(), R"({"kind":"float","value":0.3})");
  EXPECT_EQ(j["i"].dump(), R"({"kind":"int","value":-5})");
  EXPECT_EQ(j["s"]["value"], "ok\xEF\xBF\xBD");  // U+FFFD for the stray byte
}
