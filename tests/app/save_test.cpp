// The save as a player's habits put it at risk: killed runs, runs ended by a signal, two games on
// one save, a save that cannot be written. Every test runs the real executable on a real file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/prefs_store.h"
#include "tests/app/game_process.h"
#include "tests/engine/prefs/prefs_test_util.h"

using apptest::Ended;
using apptest::GameProcess;
using apptest::Launch;
using apptest::RunGame;
using nlohmann::json;

namespace {

// The README's demo: a time attack the autopilot drives to its clock, paying at the end.
std::vector<std::string> PayingRun(const std::filesystem::path& db, const char* seconds = "130") {
  return {"--headless", "--prefs", db.string(), "--scene", "2", "--pref", "SelectedModeIndex=2", "--autopilot",
          "--seconds", seconds, "--report", "-"};
}

// What the file holds, opened as the game opens it (a hot journal is rolled back); fails the test
// when opening it says anything at all (damage, a file moved aside).
json FileHolds(const std::filesystem::path& db) {
  engine::LogCapture cap;
  const auto store = engine::PrefsStore::Open(db);
  EXPECT_TRUE(cap.lines().empty()) << cap.lines()[0].text;
  EXPECT_TRUE(store->movedAsideTo().empty());
  return engine::PrefsToJson(*store);
}

json Report(const Ended& e) {
  const json r = json::parse(e.out, nullptr, false);
  EXPECT_FALSE(r.is_discarded()) << "no report: " << e.err;
  return r.is_discarded() ? json::object() : r;
}

int Coins(const json& prefs) { return prefs.contains("Currency") ? prefs["Currency"]["value"].get<int>() : 0; }

int Rounds() {
  const char* n = std::getenv("LR_KILL_ROUNDS");  // the longer run: LR_KILL_ROUNDS=400
  return n && std::atoi(n) > 0 ? std::atoi(n) : 8;
}

}  // namespace

// Paying runs ended at random moments — start-up, the drive, the results, the final save — by
// SIGKILL, SIGTERM, SIGINT and SIGHUP. A finished save is never lost or half written: a caught
// signal ends the run with its save (status 128 + signal, the report saying so and matching the
// file key for key); SIGKILL leaves the file holding the last completed save, whole.
TEST(KillAndCheck, SignalsAndKillsAtAnyMomentNeverLoseAFinishedSave) {
  prefstest::ScratchDir dir;
  const auto db = dir / "prefs.db";
  const auto began = std::chrono::steady_clock::now();
  const Ended calibration = RunGame({PayingRun(db)});
  // How long a whole run takes here: the kills fall all over that span, and a little past it.
  const double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  ASSERT_EQ(calibration.exit, 0) << calibration.err;
  const json first = Report(calibration);
  const int paid = first["coinsAfter"].get<int>() - first["coinsBefore"].get<int>();
  ASSERT_GT(paid, 0);
  json holds = FileHolds(db);
  ASSERT_EQ(holds, first["prefs"]);

  std::random_device rd;
  const unsigned seed = rd();
  std::mt19937 rng(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  const int signals[] = {SIGKILL, SIGTERM, SIGINT, SIGHUP};
  std::map<std::string, int> outcomes;
  for (int round = 0; round < Rounds(); ++round) {
    const int sig = signals[round % 4];
    SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(sig));
    const json before = holds;
    GameProcess game({PayingRun(db)});
    game.Pump(std::uniform_real_distribution<double>(0, runSeconds * 1.1)(rng));
    game.Signal(sig);
    const Ended e = game.Finish();
    ASSERT_FALSE(e.hung);
    holds = FileHolds(db);
    // A whole run from `before`: its pay added, its score kept.
    json afterRun = before;
    afterRun["Currency"]["value"] = Coins(before) + paid;
    afterRun["bestScoreTimeAttack"] = first["prefs"]["bestScoreTimeAttack"];

    if (e.exit == 128 + sig || e.exit == 0) {
      // The handler saw it (or the run had finished): the save was made and the report says so.
      const json r = Report(e);
      EXPECT_EQ(r["saved"], true);
      EXPECT_EQ(r["prefs"], holds) << "the report and the file disagree";
      EXPECT_EQ(r["stoppedBy"], e.exit == 0 ? "seconds" : "signal");
      EXPECT_GE(Coins(holds), Coins(before));
      ++outcomes[std::string(strsignal(sig)) + (e.exit == 0 ? ": finished first" : ": ended with its save")];
    } else {
      // Killed outright (SIGKILL, or a signal before the handlers were in place): the file holds
      // the save before the run or, if the final save had committed, the one after it.
      EXPECT_EQ(e.signal, sig) << "exit " << e.exit << ": " << e.err;
      EXPECT_TRUE(holds == before || holds == afterRun) << holds.dump() << "\nbefore: " << before.dump();
      ++outcomes[std::string(strsignal(sig)) + (holds == before ? ": killed, file as before" : ": killed after its final save")];
    }
    ASSERT_TRUE(prefstest::FilesWith(dir.path(), "corrupt").empty());
  }
  std::printf("%d rounds, %d coins in the end (%d a whole run):", Rounds(), Coins(holds), paid);
  for (const auto& [what, n] : outcomes) std::printf(" %s %d;", what.c_str(), n);
  std::printf("\n");
}

// A second game on the same save refuses, saying why, and changes nothing; the first keeps every
// coin it earns. The inspector may look meanwhile, but not write.
TEST(TwoGames, TheSecondRefusesClearlyAndTheFirstKeepsEveryCoin) {
  prefstest::ScratchDir dir;
  const auto db = dir / "prefs.db";
  // How long a paying run takes here, on a save of its own.
  const auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(RunGame({PayingRun(dir / "timing.db")}).exit, 0);
  const double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  // The first plays until it is told to stop: it holds the save from start-up on.
  GameProcess first({PayingRun(db, "100000")});
  first.Pump(0.4);

  const Ended second = RunGame({PayingRun(db)});
  EXPECT_EQ(second.exit, 2);
  EXPECT_NE(second.err.find("the save " + db.string() + " cannot be used: it is in use by another Lane Runner (by process " +
                            std::to_string(first.pid()) + ")"),
            std::string::npos)
      << second.err;
  EXPECT_TRUE(second.out.empty());

  const Ended look = RunGame({{"--prefs", db.string(), "prefs", "list"}});
  EXPECT_EQ(look.exit, 0) << look.err;
  const Ended write = RunGame({{"--prefs", db.string(), "prefs", "set", "Currency", "99999"}});
  EXPECT_EQ(write.exit, 2);
  EXPECT_NE(write.err.find("in use by another Lane Runner"), std::string::npos) << write.err;

  first.Pump(std::max(0.0, 2 * runSeconds - 2.5));  // well past the end of its paying run
  first.Signal(SIGTERM);
  const Ended done = first.Finish();
  ASSERT_EQ(done.exit, 128 + SIGTERM) << done.err;
  const json r = Report(done);
  EXPECT_GT(r["coinsAfter"].get<int>(), r["coinsBefore"].get<int>());
  EXPECT_EQ(Coins(FileHolds(db)), r["coinsAfter"].get<int>());  // every coin of the first run kept

  // Once the first has quit, the save is free again.
  const Ended next = RunGame({PayingRun(db, "1")});
  EXPECT_EQ(next.exit, 0) << next.err;
}

// Another program holding the file at start-up (a backup tool, the sqlite3 shell in a
// transaction) is waited for a few seconds: the game then starts with the coins in the file, not
// with an empty save. Held for longer, the game says so and does not start.
TEST(HeldSave, AtStartUpABriefHoldIsWaitedOutAndALongOneRefused) {
  prefstest::ScratchDir dir;
  const auto db = dir / "prefs.db";
  ASSERT_EQ(RunGame({{"--prefs", db.string(), "prefs", "set", "Currency", "4321"}}).exit, 0);
  for (const double heldFor : {1.5, 8.0}) {
    SCOPED_TRACE("held for " + std::to_string(heldFor) + " s");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::duration<double>(heldFor));
      sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    });
    const Ended e = RunGame({{"--headless", "--prefs", db.string(), "--seconds", "0.1", "--report", "-"}});
    release.join();
    if (heldFor < 5) {
      ASSERT_EQ(e.exit, 0) << e.err;
      EXPECT_EQ(Report(e)["prefs"]["Currency"]["value"], 4321);
    } else {
      EXPECT_EQ(e.exit, 2);
      EXPECT_NE(e.err.find("cannot be used: another program has it locked"), std::string::npos) << e.err;
    }
  }
  EXPECT_EQ(Coins(FileHolds(db)), 4321);
}

// A save that cannot be written — a read-only file, a read-only folder, a full disk — is told to
// the player once, on screen and in the log; the run ends with status 1 and a report that says
// "saved": false; the file keeps its last good save.
TEST(UnwritableSave, ThePlayerIsToldOnceAndTheRunSaysItWasNotSaved) {
  struct Case {
    const char* what;
    mode_t fileMode, folderMode;
    long fileSizeLimit;
  };
  const Case cases[] = {
      {"a read-only file", 0444, 0777, -1},
      {"a read-only folder", 0666, 0555, -1},
      {"a full disk", 0644, 0755, 1024},  // no write may reach past the first KiB of any file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefstest::ScratchDir dir;
    const auto db = dir / "prefs.db";
    ASSERT_EQ(RunGame({PayingRun(db, "1")}).exit, 0);
    const json before = FileHolds(db);
    chmod(db.c_str(), c.fileMode);
    chmod(dir.path().c_str(), c.folderMode);
    Launch run{PayingRun(db)};
    run.withoutRoot = true;
    run.fileSizeLimit = c.fileSizeLimit;
    const Ended e = RunGame(run);
    chmod(dir.path().c_str(), 0755);
    chmod(db.c_str(), 0644);

    EXPECT_EQ(e.exit, 1) << e.err;
    const json r = Report(e);
    EXPECT_EQ(r["saved"], false);
    EXPECT_FALSE(r.value("saveProblem", "").empty());
    EXPECT_EQ(r["texts"].value("SaveNotice", "").rfind("Progress is not being saved: ", 0), 0u) << r["texts"].dump();
    EXPECT_EQ(apptest::LinesWith(e.err, "Progress is not being saved"), 1) << e.err;
    EXPECT_NE(e.err.find("lanerunner: progress was not saved"), std::string::npos) << e.err;
    EXPECT_GT(Coins(r["prefs"]), Coins(before));  // what the run earned, which the file does not hold
    EXPECT_EQ(FileHolds(db), before);
  }
}
