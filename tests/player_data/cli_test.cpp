// The save as a player's tools meet it: `lanerunner prefs ...`, --pref on a run, and the run
// report's "prefs" section.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/prefs/prefs_store.h"
#include "tests/engine/prefs/prefs_test_util.h"
#include "tests/player_data/run_exe.h"

using nlohmann::json;
using prefstest::RunLanerunner;

// Each command is a separate run of the program, so a value seen by a later call must have gone
// through the file. The save's folder does not exist at first either: the first set has to create
// it.
TEST(PrefsCommand, SetGetListAndDecodeASave) {
  prefstest::ScratchDir dir;
  const std::string db = (dir / "save/prefs.db").string();
  auto prefs = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--prefs", db, "prefs"});
    return RunLanerunner(args);
  };

  // Looking into a save that is not there makes none.
  EXPECT_EQ(json::parse(prefs({"list"}).out), json::object());
  // A missing key is a failure with exit 1, while listing a missing save just prints an empty
  // object.
  EXPECT_EQ(prefs({"get", "Currency"}).exit, 1);
  EXPECT_FALSE(std::filesystem::exists(db));

  struct Set {
    const char* key;
    const char* value;
    const char* kind;
    json shown;
  };
  // Without a suffix the kind follows from the text: 1000 becomes an int, 0.75 a float and
  // everything else here a string. PlayerName:string forces the kind, so 42 stays text, and the
  // suffix is not part of the stored key, as the list below shows.
  for (const Set& s : {Set{"Currency", "1000", "int", 1000}, Set{"MasterVolume", "0.75", "float", 0.75},
                       Set{"PlayerName:string", "42", "string", "42"}, Set{"colour", "AAAAgD8AAAA/AAAAAAAAgD8=", "string",
                                                                         "AAAAgD8AAAA/AAAAAAAAgD8="},
                       Set{"names", "AwIB|abc", "string", "AwIB|abc"}, Set{"bad", "AgkAAAAB", "string", "AgkAAAAB"}}) {
    const auto r = prefs({"set", s.key, s.value});
    ASSERT_EQ(r.exit, 0) << s.key << ": " << r.err;
    EXPECT_EQ(json::parse(r.out)["kind"], s.kind) << s.key;
  }

  const json list = json::parse(prefs({"list"}).out);
  EXPECT_EQ(list.size(), 6u);
  EXPECT_EQ(list["Currency"], (json{{"kind", "int"}, {"value", 1000}}));
  EXPECT_EQ(list["MasterVolume"], (json{{"kind", "float"}, {"value", 0.75}}));
  EXPECT_EQ(list["PlayerName"], (json{{"kind", "string"}, {"value", "42"}}));
  EXPECT_EQ(json::parse(prefs({"get", "Currency"}).out), (json{{"key", "Currency"}, {"kind", "int"}, {"value", 1000}}));

  // Decode reads a stored string as a packed array and prints its type with its values.
  EXPECT_EQ(json::parse(prefs({"decode", "colour"}).out), json::parse(R"({"type": "Float", "values": [1, 0.5, 0, 1]})"));
  EXPECT_EQ(json::parse(prefs({"decode", "names"}).out), json::parse(R"({"type": "String", "values": ["ab", "c"]})"));
  // The value was accepted by set, which stores strings as they come; it is decode that refuses
  // it, with exit 1 and the reader's log line in its JSON output.
  const auto bad = prefs({"decode", "bad"});
  EXPECT_EQ(bad.exit, 1);
  EXPECT_EQ(json::parse(bad.out)["log"], "Corrupt preference file for bad");

  // Exit 2 is for a command that is itself wrong: an unknown verb, a missing key, a missing value,
  // a value that does not fit its stated kind, an argument too many.
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"fly"}, {"get"}, {"set", "a"}, {"set", "a:int", "x"}, {"list", "extra"}})
    EXPECT_EQ(prefs(wrong).exit, 2) << wrong[0];
  // Still six entries, so none of the wrong commands stored anything, not even the set whose key
  // was well formed.
  EXPECT_EQ(engine::PrefsStore::Open(db)->values().size(), 6u);
}

// The report goes to standard output and is parsed whole, so anything else printed there during
// the run would break this test. The file is opened afterwards as well, to show that the values
// were stored and not just reported.
TEST(PrefsCommand, PrefFlagsAreSavedBeforeTheRunAndReportedAfterIt) {
  prefstest::ScratchDir dir;
  const std::string db = (dir / "prefs.db").string();
  const auto run = RunLanerunner({"--headless", "--seconds", "0.2", "--prefs", db, "--pref", "Currency=1234", "--pref",
                                  "MasterVolume=0.5", "--pref", "PlayerName:string=7", "--report", "-"});
  ASSERT_EQ(run.exit, 0) << run.err;
  const json report = json::parse(run.out);
  EXPECT_EQ(report["prefs"]["Currency"], (json{{"kind", "int"}, {"value", 1234}}));
  EXPECT_EQ(report["prefs"]["MasterVolume"]["value"], 0.5);
  EXPECT_EQ(report["prefs"]["PlayerName"]["value"], "7");
  EXPECT_EQ(engine::PrefsStore::Open(db)->values().at("Currency"), engine::PrefValue(int32_t{1234}));

  // A malformed --pref stops the run before the save is touched.
  const auto typo = RunLanerunner({"--headless", "--seconds", "0.2", "--prefs", db, "--pref", "Currency=5", "--pref", "Laps:int=x"});
  EXPECT_EQ(typo.exit, 2);
  EXPECT_NE(typo.err.find("Laps:int=x"), std::string::npos) << typo.err;
  // Currency=5 is well formed and stands before the bad flag, yet 1234 is still there: no flag is
  // stored until they have all been parsed.
  EXPECT_EQ(engine::PrefsStore::Open(db)->values().at("Currency"), engine::PrefValue(int32_t{1234}));
}

// No --prefs is given here, so the program works out the path itself. Pointing XDG_DATA_HOME at
// the scratch folder also keeps the test away from the real save of whoever runs it.
TEST(PrefsCommand, TheSaveLivesInTheUsersDataFolder) {
  prefstest::ScratchDir dir;
  const auto r = RunLanerunner({"prefs", "set", "Currency", "5"}, {"XDG_DATA_HOME=" + dir.path().string()});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(engine::PrefsStore::Open(dir / "lanerunner/prefs.db")->values().at("Currency"), engine::PrefValue(int32_t{5}));
}

TEST(PrefsCommand, LookingIntoADamagedSaveChangesNothingAndWritingMovesItAside) {
  prefstest::ScratchDir dir;
  const auto db = dir / "prefs.db";
  // Three thousand letters do not begin with the header of an SQLite database, so the file cannot
  // be opened as one.
  prefstest::WriteFile(db, std::string(3000, 'g'));
  for (const std::vector<std::string>& look : {std::vector<std::string>{"list"}, {"get", "Currency"}, {"decode", "colour"}}) {
    std::vector<std::string> args{"--prefs", db.string(), "prefs"};
    args.insert(args.end(), look.begin(), look.end());
    const auto r = RunLanerunner(args);
    EXPECT_EQ(r.exit, 1) << look[0];
    // Standard output stays empty so that a script reading it cannot mistake a damaged save for an
    // empty one.
    EXPECT_TRUE(r.out.empty()) << look[0] << ": " << r.out;
    EXPECT_NE(r.err.find("cannot read the save " + db.string() + ": it is damaged"), std::string::npos) << r.err;
  }
  // The reads left the file as it was, beside nothing new.
  EXPECT_EQ(prefstest::ReadFile(db), std::string(3000, 'g'));
  // The damaged file is the one entry in the folder: the reads left no journal, no fresh save and
  // no copy set aside.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

  // Writing is what the game does: the damaged file goes aside, saying so, and a fresh one starts.
  const auto set = RunLanerunner({"--prefs", db.string(), "prefs", "set", "Currency", "5"});
  EXPECT_EQ(set.exit, 0) << set.err;
  EXPECT_NE(set.err.find("was damaged"), std::string::npos) << set.err;
  const auto aside = prefstest::FilesWith(dir.path(), "prefs.db.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  // The old bytes survive under the new name, so whatever was in the damaged save can still be
  // looked at.
  EXPECT_EQ(prefstest::ReadFile(aside[0]), std::string(3000, 'g'));
  EXPECT_EQ(engine::PrefsStore::Open(db)->values().at("Currency"), engine::PrefValue(int32_t{5}));
}

TEST(PrefsCommand, ASaveThatCannotBeReadFailsTheReadsWithoutTouchingIt) {
  prefstest::ScratchDir dir;
  const auto folder = dir / "prefs.db";
  std::filesystem::create_directory(folder);  // something that is not a file where the save should be
  const auto r = RunLanerunner({"--prefs", folder.string(), "prefs", "list"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("cannot read the save"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // A save killed in the middle of its write is rolled back by the game, never read half done.
  const auto db = dir / "killed.db";
  {
    // The inner block destroys the store before the fork below, since an SQLite connection must
    // not be carried into a child process.
    auto s = engine::PrefsStore::Open(db);
    ASSERT_TRUE(s->Set("Currency", 7));
    ASSERT_TRUE(s->Save());
  }
  // The write is broken off in a child process because it has to die without closing its
  // connection, while the test itself lives on to look at what is left.
  const pid_t writer = fork();
  if (writer == 0) {
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    // Enough rows that the changed pages spill into the file before the commit.
    sqlite3_exec(raw,
                 "PRAGMA cache_size=2; BEGIN IMMEDIATE; UPDATE prefs SET value = 9 WHERE key = 'Currency'; "
                 "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000) "
                 "INSERT INTO prefs SELECT 'k' || x, 'string', printf('%.300c', 'x') FROM c",
                 nullptr, nullptr, nullptr);
    // Unlike exit or a return, _exit runs no destructors or exit handlers: the child neither rolls
    // back, nor deletes the scratch folder, nor carries on with the tests.
    _exit(0);  // gone before the commit: the journal stays behind, hot
  }
  int status = 0;
  // The child has to be gone before the save is read, as its locks last as long as it does and
  // SQLite treats a journal as left behind only when no writer holds the database.
  waitpid(writer, &status, 0);
  // If the journal is not there the write was not caught halfway, and the checks below would prove
  // nothing.
  ASSERT_TRUE(std::filesystem::exists(db.string() + "-journal"));
  const auto hot = RunLanerunner({"--prefs", db.string(), "prefs", "get", "Currency"});
  EXPECT_EQ(hot.exit, 1);
  EXPECT_NE(hot.err.find("an unfinished save is waiting to be rolled back"), std::string::npos) << hot.err;
  EXPECT_TRUE(std::filesystem::exists(db.string() + "-journal"));
  // A full run opens the save for writing and so performs the rollback. Afterwards the value is
  // the committed 7 and not the 9 of the broken write.
  ASSERT_EQ(RunLanerunner({"--headless", "--seconds", "0.05", "--prefs", db.string()}).exit, 0);
  EXPECT_EQ(json::parse(RunLanerunner({"--prefs", db.string(), "prefs", "get", "Currency"}).out)["value"], 7);
}

TEST(PrefsCommand, AFirstStartWritesEveryDefaultOnceAndKeepsWhatIsStored) {
  prefstest::ScratchDir dir;
  const std::string db = (dir / "prefs.db").string();
  const auto first = RunLanerunner({"--headless", "--seconds", "0.1", "--prefs", db, "--pref", "sinmul=1"});
  ASSERT_EQ(first.exit, 0) << first.err;
  // The values are read from the file after the program has ended, so these defaults were really
  // stored and not just supplied as fallbacks.
  const engine::PrefMap m = engine::PrefsStore::Open(db)->values();
  EXPECT_EQ(m.at("Currency"), engine::PrefValue(int32_t{1000}));
  EXPECT_EQ(m.at("MusicON/OFF"), engine::PrefValue(int32_t{1}));
  EXPECT_EQ(m.at("MobileControlType"), engine::PrefValue(std::string("Touch")));
  for (const char* zero : {"Privacy", "mullevel", "ControllerType", "x", "y", "z", "a", "b", "c", "d", "bomb"})
    EXPECT_EQ(m.at(zero), engine::PrefValue(int32_t{0})) << zero;
  EXPECT_EQ(m.at("sinmul"), engine::PrefValue(int32_t{1}));  // a --pref is written over the default

  // The first run stored 1000. Setting 0 and starting again separates "not stored" from "stored as
  // zero": a start that tested the value instead of the key's presence would bring the 1000 back.
  ASSERT_EQ(RunLanerunner({"--prefs", db, "prefs", "set", "Currency", "0"}).exit, 0);
  ASSERT_EQ(RunLanerunner({"--headless", "--seconds", "0.1", "--prefs", db}).exit, 0);
  EXPECT_EQ(engine::PrefsStore::Open(db)->values().at("Currency"), engine::PrefValue(int32_t{0}));  // a stored 0 stays
}
