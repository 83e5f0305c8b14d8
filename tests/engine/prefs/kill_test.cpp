// A writer saving in a loop is killed with SIGKILL at random moments; every time, the file must
// open cleanly and hold exactly the last save that completed (or the one in flight, if it
// committed before the kill landed), never a mix.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "tests/engine/prefs/kill_steps.h"
#include "tests/engine/prefs/prefs_test_util.h"

extern char** environ;

namespace {

struct Child {
  pid_t pid = -1;
  int out = -1;  // read end of its standard output
};

Child Spawn(const std::string& path) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  const char* argv[] = {LR_KILL_CHILD, path.c_str(), nullptr};
  Child c;
  if (posix_spawn(&c.pid, LR_KILL_CHILD, &fa, nullptr, const_cast<char**>(argv), environ) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  c.out = fds[0];
  return c;
}

// Every step the child reported, the last one kept; waits up to `waitMs` for the first report.
bool ReadReports(int fd, int waitMs, int32_t& last) {
  bool any = false;
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, any ? 0 : waitMs) > 0) {
    int32_t step = 0;
    const ssize_t n = read(fd, &step, sizeof step);
    if (n != sizeof step) break;  // end of output (or a report cut by the kill)
    last = step;
    any = true;
  }
  return any;
}

}  // namespace

TEST(PrefsKill, EveryKillLeavesTheLastCompletedSaveWhole) {
  prefstest::ScratchDir dir;
  const std::string path = (dir / "prefs.db").string();
  std::random_device rd;
  const unsigned seed = rd();
  std::mt19937 rng(seed);
  RecordProperty("seed", static_cast<int>(seed));
  SCOPED_TRACE("seed " + std::to_string(seed));

  constexpr int kRounds = 60;
  int32_t verified = 0;  // the step the file was last seen to hold
  int hotJournals = 0, beforeFirstSave = 0;
  for (int round = 0; round < kRounds; ++round) {
    Child c = Spawn(path);
    ASSERT_GT(c.pid, 0);
    // Most kills land in the save loop; every fifth lands wherever start-up happens to be.
    int32_t reported = verified;
    const bool early = round % 5 == 0;
    if (!early) {
      ASSERT_TRUE(ReadReports(c.out, 10000, reported)) << "the writer never saved (round " << round << ")";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, early ? 30000 : 8000)(rng)));
    kill(c.pid, SIGKILL);
    int status = 0;
    waitpid(c.pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status << " (round " << round << ")";
    ReadReports(c.out, 0, reported);
    close(c.out);
    if (reported == verified) ++beforeFirstSave;
    if (std::filesystem::exists(path + "-journal")) ++hotJournals;

    engine::LogCapture cap;
    const engine::PrefMap m = engine::PrefsStore::Open(path)->values();
    ASSERT_TRUE(cap.lines().empty()) << "round " << round << ": " << cap.lines()[0].text;
    const auto it = m.find("step");
    const int32_t step = it == m.end() ? 0 : std::get<int32_t>(it->second);
    ASSERT_TRUE(step == reported || step == reported + 1) << "round " << round << ": file holds step " << step
                                                           << ", last reported save " << reported;
    ASSERT_EQ(m, killsteps::After(step)) << "round " << round << ": step " << step << " is not whole";
    verified = step;
  }
  EXPECT_TRUE(prefstest::FilesWith(dir.path(), "corrupt").empty());
  std::printf("%d kills, %d saves in all, %d kills left a journal to roll back, %d before the round's first save\n", kRounds,
              verified, hotJournals, beforeFirstSave);
}
