#pragma once
// One game per save: an exclusive lock on "<file>.lock" beside the preference file, held for the
// life of the process (the system drops it when the process ends, however it ends, so a killed
// game never leaves a stale lock). The holder writes its process id into the lock file, so a
// second instance can say who has the save.
//
// An flock on a file of its own, not on the database: SQLite's own locks on the database are
// POSIX record locks, which a second descriptor of the same file would disturb.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class PrefsLock {
 public:
  enum class Status {
    Held,   // `lock` holds it
    InUse,  // another process holds it (`detail`: "by process 1234")
    None,   // no lock file can be made (a read-only folder: no save can be written either)
  };
  struct Result {
    Status status = Status::None;
    std::unique_ptr<PrefsLock> lock;
    std::string detail;
  };

  // Tries for up to `waitSeconds` (an instance that is quitting lets go within moments).
  static Result Acquire(const std::filesystem::path& prefsFile, double waitSeconds);
  static std::filesystem::path LockFileOf(const std::filesystem::path& prefsFile);

  ~PrefsLock();
  PrefsLock(const PrefsLock&) = delete;
  PrefsLock& operator=(const PrefsLock&) = delete;

 private:
  explicit PrefsLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
