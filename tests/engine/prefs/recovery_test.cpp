// Damaged, foreign, locked, read-only and full: the store never crashes, never loses what is in
// memory, and never leaves a half-written file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "tests/engine/prefs/prefs_test_util.h"

using namespace engine;
using prefstest::ReadFile;
using prefstest::ScratchDir;
using prefstest::WriteFile;

namespace {

// A file of the game's with enough in it to span many pages.
void WriteGoodFile(const std::filesystem::path& path) {
  // Every ASSERT in this helper returns from the helper alone, so a caller goes on even when the
  // file was not fully written.
  auto s = PrefsStore::Open(path);
  ASSERT_TRUE(s->Set("Currency", 1000));
  // With Currency this makes 201 entries, the count the read-only test expects. The 200 strings of
  // 100 bytes come to 20,000 bytes, so a file cut in half, or one with bytes 4096 to 8191
  // overwritten, has lost real content.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(s->Set(fmt::format("key{}", i), std::string(100, static_cast<char>('a' + i % 26))));
  ASSERT_TRUE(s->Save());
}

// Goes to SQLite directly, around PrefsStore, so a test can put into the file what the store
// itself would not write. A missing file is created by sqlite3_open.
void RawSql(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Runs `body` in a child process; its return value is the child's exit status (-1: killed).
int InChild(const std::function<int()>& body) {
  // The child gets a copy of the process, so limits, user ids and signal settings changed in
  // `body` never touch the test runner. A failed EXPECT there would be lost with the child's
  // memory, which is why bodies return a number for each check. _exit skips the exit handlers and
  // static destructors copied from the parent.
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // Only the low 8 bits of an exit status survive, so the codes must stay between 0 and 255; -1
  // can then not be mistaken for one of them.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Each row spoils a good file in its own folder, so no moved file or journal from one row can be
// seen by the next.
TEST(PrefsRecovery, DamagedOrForeignFilesAreMovedAsideAndTheGameStartsFresh) {
  struct Row {
    const char* what;
    std::function<void(const std::filesystem::path&)> spoil;
  };
  const Row rows[] = {
      {"garbage", [](const auto& p) { WriteFile(p, std::string(5000, '\x5a').append("not a database")); }},
      {"truncated to half", [](const auto& p) { WriteFile(p, ReadFile(p).substr(0, ReadFile(p).size() / 2)); }},
      {"only the header left", [](const auto& p) { WriteFile(p, ReadFile(p).substr(0, 100)); }},
      {"a page overwritten", [](const auto& p) {
         std::string b = ReadFile(p);
         // Bytes 4096 to 8191 get a repeating pattern: 4096 * 7 is 28672, whose low byte is 0, and
         // the next bytes are 7 and 14. The first 4096 bytes, SQLite's header among them, stay
         // intact, so checking the header alone would not find this damage.
         for (size_t i = 4096; i < 8192 && i < b.size(); ++i) b[i] = static_cast<char>(i * 7);
         WriteFile(p, b);
       }},
      {"another program's database", [](const auto& p) {
         // The good file goes first, otherwise the new table would be added to the game's own and
         // the row would repeat "an extra table".
         std::filesystem::remove(p);
         RawSql(p, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('x', 1);");
       }},
      {"a newer layout", [](const auto& p) { RawSql(p, "PRAGMA user_version = 2"); }},
      {"an extra table", [](const auto& p) { RawSql(p, "CREATE TABLE extra(x)"); }},
      {"a value of the wrong kind", [](const auto& p) {
         RawSql(p, "PRAGMA ignore_check_constraints = ON; INSERT INTO prefs VALUES('bad', 'int', 'text');");
       }},
      {"garbage with a stale journal beside it", [](const auto& p) {
         // SQLite takes a file named like the database plus "-journal" as its rollback journal. If
         // it stayed behind, it would sit beside the fresh database under the very name SQLite
         // looks for.
         WriteFile(p, std::string(4096, '\x01'));
         WriteFile(p.string() + "-journal", std::string(1024, '\x02'));
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ScratchDir dir;
    const auto path = dir / "prefs.db";
    WriteGoodFile(path);
    r.spoil(path);
    // Taken after the spoiling and before the open, because the open moves the file away from this
    // path.
    const std::string damaged = ReadFile(path);

    LogCapture cap;
    auto s = PrefsStore::Open(path);
    ASSERT_EQ(cap.lines().size(), 1u);
    const LogLine& line = cap.lines()[0];
    EXPECT_EQ(line.level, LogLevel::Warning);
    EXPECT_NE(line.text.find("was damaged"), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("moved it to " + s->movedAsideTo().string() + " and starting from first-start defaults"),
              std::string::npos)
        << line.text;
    EXPECT_TRUE(s->values().empty());
    EXPECT_TRUE(s->unavailableReason().empty());

    // The old file is kept as it was, under a name that says what happened.
    EXPECT_EQ(s->movedAsideTo().parent_path(), dir.path());
    // rfind with start position 0 can only match at the very front, so a result of 0 means the
    // name begins with the prefix.
    EXPECT_EQ(s->movedAsideTo().filename().string().rfind("prefs.db.corrupt-", 0), 0u) << s->movedAsideTo();
    EXPECT_EQ(ReadFile(s->movedAsideTo()), damaged);
    // Nothing of the old file is left beside the new one to be played back into it.
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-journal"));

    // The fresh file is a good one: it saves and reopens quietly.
    ASSERT_TRUE(s->Set("Currency", 1000));
    ASSERT_TRUE(s->Save());
    // The store is closed and the earlier warning cleared, so the next open is judged on the file
    // and on its own log lines alone.
    s.reset();
    cap.Clear();
    EXPECT_EQ(PrefsStore::Open(path)->values(), (PrefMap{{"Currency", int32_t{1000}}}));
    EXPECT_TRUE(cap.lines().empty()) << cap.lines()[0].text;
  }
}

// SQLite treats a file of zero bytes as an empty database, so this is no damage: nothing is logged
// and nothing is moved.
TEST(PrefsRecovery, AnEmptyFileIsLaidOutWhereItIs) {
  ScratchDir dir;
  const auto path = dir / "prefs.db";
  WriteFile(path, "");
  LogCapture cap;
  auto s = PrefsStore::Open(path);
  EXPECT_TRUE(cap.lines().empty());
  EXPECT_TRUE(s->movedAsideTo().empty());
  ASSERT_TRUE(s->Set("a", 1));
  EXPECT_TRUE(s->Save());
  EXPECT_EQ(prefstest::FilesWith(dir.path(), "corrupt").size(), 0u);
}

TEST(PrefsRecovery, AFileThatCannotBeOpenedIsLeftAloneAndSavesFailLoudly) {
  ScratchDir dir;
  const auto path = dir / "prefs.db";
  std::filesystem::create_directory(path);  // a folder where the file should be
  LogCapture cap;
  auto s = PrefsStore::Open(path);
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(cap.Contains("cannot be opened"));
  EXPECT_FALSE(s->unavailableReason().empty());
  EXPECT_TRUE(s->movedAsideTo().empty());
  EXPECT_TRUE(std::filesystem::is_directory(path));

  // Set works on memory, so it succeeds with no usable file; the failure shows up at Save, and the
  // value is still readable afterwards.
  ASSERT_TRUE(s->Set("Currency", 5));
  cap.Clear();
  EXPECT_FALSE(s->Save());
  EXPECT_EQ(cap.lines().size(), 1u);
  EXPECT_TRUE(cap.Contains("PlayerPrefs.Save"));
  EXPECT_EQ(s->values().at("Currency"), PrefValue(int32_t{5}));
}

TEST(PrefsRecovery, ALockedFileIsNeverTakenForDamageAndASaveWaitsItsTurn) {
  ScratchDir dir;
  const auto path = dir / "prefs.db";
  WriteGoodFile(path);
  // Opened before the lock is taken, so this store has its values loaded and meets the lock only
  // when it saves.
  auto mine = PrefsStore::Open(path);

  // Another instance of the game in the middle of its own save.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // EXCLUSIVE takes the lock at once instead of at the first write, so both the open and the save
  // below run into it.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture cap;
  auto blocked = PrefsStore::Open(path);
  EXPECT_TRUE(blocked->movedAsideTo().empty());
  EXPECT_FALSE(blocked->unavailableReason().empty());
  EXPECT_TRUE(cap.Contains("cannot be opened"));

  ASSERT_TRUE(mine->Set("Currency", 42));
  cap.Clear();
  EXPECT_FALSE(mine->Save());
  EXPECT_TRUE(cap.Contains("PlayerPrefs.Save failed"));
  EXPECT_TRUE(mine->hasUnsavedChanges());

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // No second Set is needed: the failed save left the change marked as unsaved, and this one
  // writes it.
  EXPECT_TRUE(mine->Save());
  EXPECT_EQ(PrefsStore::Open(path)->values().at("Currency"), PrefValue(int32_t{42}));
  EXPECT_EQ(prefstest::FilesWith(dir.path(), "corrupt").size(), 0u);
}

TEST(PrefsRecovery, AReadOnlyFileLoadsAndEverySaveFailsLoudlyKeepingMemory) {
  ScratchDir dir;
  const auto path = dir / "prefs.db";
  WriteGoodFile(path);
  const std::string before = ReadFile(path);
  const int status = InChild([&] {
    // Root ignores file modes, so the child gives up root; anyone else loses the write bits.
    if (geteuid() == 0) {
      // The group has to go first: after setuid the process no longer has the right to change it.
      if (setgid(65534) != 0 || setuid(65534) != 0) return 90;
    } else {
      chmod(path.c_str(), 0444);
      // Without write permission on the folder, no journal can be created beside the file and the
      // file cannot be renamed.
      chmod(dir.path().c_str(), 0555);
    }
    LogCapture cap;
    auto s = PrefsStore::Open(path);
    if (!s->movedAsideTo().empty()) return 10;
    if (s->values().size() != 201) return 11;
    if (!s->Set("Currency", 5)) return 12;
    if (s->Save()) return 13;
    if (!cap.Contains("PlayerPrefs.Save failed")) return 14;
    if (s->values().at("Currency") != PrefValue(int32_t{5})) return 15;
    // The last line's text must have been logged at least twice, once for each failed save.
    if (s->Save() || cap.Count(cap.lines().back().text) < 2) return 16;  // and again, as loudly
    return 0;
  });
  // The modes changed by the child are on disk and outlive it. They are restored before any check,
  // so the scratch folder can be deleted whatever the outcome.
  chmod(dir.path().c_str(), 0755);
  chmod(path.c_str(), 0644);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(path), before);
}

TEST(PrefsRecovery, AFullDiskFailsTheSaveKeepsTheLastGoodOneAndTheNextSaveCatchesUp) {
  ScratchDir dir;
  const auto path = dir / "prefs.db";
  WriteGoodFile(path);
  const int status = InChild([&] {
    // A file size limit stands in for a full disk: writes past it fail as they would.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    LogCapture cap;
    auto s = PrefsStore::Open(path);
    rlimit tight = saved;
    // The soft limit equals the present size, so existing bytes can be rewritten but the file
    // cannot grow. The hard limit is untouched, which is what allows the soft one to be raised
    // again later.
    tight.rlim_cur = std::filesystem::file_size(path);
    setrlimit(RLIMIT_FSIZE, &tight);

    // The 300,000 byte string cannot fit without growing the file, while Currency alone might;
    // saving them together shows whether a failed save leaves half of its changes behind.
    if (!s->Set("Currency", 5) || !s->Set("big", std::string(300000, 'x'))) return 10;
    if (s->Save()) return 11;
    if (!cap.Contains("PlayerPrefs.Save failed")) return 12;
    if (!s->Find("big") || s->values().at("Currency") != PrefValue(int32_t{5})) return 13;
    // A second store reads the disk while the limit still holds: Currency is 1000 from the last
    // good save, and "big" is absent.
    const PrefMap onDisk = PrefsStore::Open(path)->values();
    if (onDisk.count("big") || onDisk.at("Currency") != PrefValue(int32_t{1000})) return 14;

    setrlimit(RLIMIT_FSIZE, &saved);  // space again
    if (!s->Save()) return 15;
    return 0;
  });
  ASSERT_EQ(status, 0);
  const PrefMap m = PrefsStore::Open(path)->values();
  EXPECT_EQ(m.at("Currency"), PrefValue(int32_t{5}));
  EXPECT_EQ(m.at("big"), PrefValue(std::string(300000, 'x')));
  // The 201 entries of the good file plus "big"; Currency was replaced, not added.
  EXPECT_EQ(m.size(), 202u);
}

TEST(PrefsRecovery, AGamesHoldOnItsSaveLastsAsLongAsItsStore) {
  ScratchDir dir;
  const auto path = dir / "prefs.db";
  WriteGoodFile(path);
  std::string inUse;
  auto mine = PrefsStore::OpenExclusive(path, 0, 0, inUse);
  ASSERT_TRUE(mine) << inUse;
  EXPECT_EQ(mine->values().at("Currency"), PrefValue(int32_t{1000}));

  std::string why;
  EXPECT_FALSE(PrefsStore::OpenExclusive(path, 0.2, 0, why));
  // The holder named is this very process, so the hold works between two stores of one process
  // too.
  EXPECT_EQ(why, "it is in use by another Lane Runner (by process " + std::to_string(getpid()) + ")");
  // Looking needs no hold, and reads what was last saved.
  ASSERT_TRUE(mine->Set("Currency", 5));
  ASSERT_TRUE(mine->Save());
  std::string error;
  const auto look = PrefsStore::OpenForReading(path, error);
  ASSERT_TRUE(look) << error;
  EXPECT_EQ(look->values().at("Currency"), PrefValue(int32_t{5}));
  EXPECT_FALSE(look->Save());  // a store opened for reading never writes

  // Destroying the store is what lets go of the file, with no separate release call.
  mine.reset();
  EXPECT_TRUE(PrefsStore::OpenExclusive(path, 0, 0, why)) << why;
}
