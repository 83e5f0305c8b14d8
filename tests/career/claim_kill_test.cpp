// A daily-reward claim killed at each point between paying and saving, as a crash or a power cut
// would, and the game started again: the day is claimed exactly once and its coins credited
// exactly once, whichever instant the kill landed on.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/prefs_store.h"
#include "player_data/pref_keys.h"
#include "tests/engine/prefs/prefs_test_util.h"

extern char** environ;

namespace {

constexpr long long kNoon = 20514LL * 86400 + 12 * 3600;

struct Ended {
  bool killed = false;
  int status = -1;  // exit status when not killed
};

// Runs the claim child on `path` at `utc`, killed at `faultPoint` (none when empty).
Ended RunClaim(const std::string& path, long long utc, const std::string& faultPoint) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("LR_FAULT_POINT=", 0) != 0) env.emplace_back(*e);
  if (!faultPoint.empty()) env.push_back("LR_FAULT_POINT=" + faultPoint);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  const std::string when = std::to_string(utc);
  const char* argv[] = {LR_CLAIM_CHILD, path.c_str(), when.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, LR_CLAIM_CHILD, nullptr, nullptr, const_cast<char**>(argv), envp.data()) != 0) return {};
  int ws = 0;
  waitpid(pid, &ws, 0);
  Ended out;
  out.killed = WIFSIGNALED(ws) && WTERMSIG(ws) == SIGKILL;
  out.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
  return out;
}

struct Saved {
  int coins = -1;
  int lastDay = -1;
  bool claimed = false;
};
Saved Read(const std::string& path) {
  auto store = engine::PrefsStore::Open(path);
  Saved s;
  auto get = [&](std::string_view key) {
    const engine::PrefValue* v = store->Find(key);
    return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : -1;
  };
  s.coins = get(PrefKeys::Currency);
  s.lastDay = get(PrefKeys::DailyRewardsLastDay);
  s.claimed = store->Find(std::string(PrefKeys::DailyRewardsLastClaim) + "_lowBits") != nullptr;
  return s;
}

}  // namespace

TEST(ClaimKill, AKilledClaimAndARestartPayTheDayExactlyOnce) {
  struct Row {
    const char* faultPoint;
    bool savedBeforeKill;  // the kill came after the claim's one save
  };
  const Row rows[] = {
      {"daily-reward-credited", false},  // coins added in memory, claim not yet recorded
      {"daily-reward-recorded", false},  // both in memory, not yet saved
      {"daily-reward-saved", true},      // both saved
      {"", true},                        // no crash at all
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.faultPoint[0] ? r.faultPoint : "no kill");
    prefstest::ScratchDir dir;
    const std::string path = (dir / "prefs.db").string();
    {
      auto store = engine::PrefsStore::Open(path);
      store->Set(PrefKeys::Currency, int32_t{1000});
      ASSERT_TRUE(store->Save());
    }
    const Ended first = RunClaim(path, kNoon, r.faultPoint);
    EXPECT_EQ(first.killed, r.faultPoint[0] != 0);
    if (!r.faultPoint[0]) {
      EXPECT_EQ(first.status, 0);
    }
    const Saved afterKill = Read(path);
    // Never half: either the coins and the record are both on disk, or neither is.
    EXPECT_EQ(afterKill.coins, r.savedBeforeKill ? 1100 : 1000);
    EXPECT_EQ(afterKill.claimed, r.savedBeforeKill);

    // The game again, the same day: it pays only when the first one's claim did not reach the disk.
    const Ended again = RunClaim(path, kNoon + 600, "");
    EXPECT_FALSE(again.killed);
    EXPECT_EQ(again.status, r.savedBeforeKill ? 10 : 0);
    // And once more, for good measure: nothing.
    EXPECT_EQ(RunClaim(path, kNoon + 1200, "").status, 10);
    const Saved last = Read(path);
    EXPECT_EQ(last.coins, 1100);
    EXPECT_EQ(last.lastDay, 1);
    EXPECT_TRUE(last.claimed);
  }
}
