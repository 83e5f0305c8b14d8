/*
 * Takes an exclusive flock on a file beside the preference file, trying again every 50 ms until a
 * deadline. Acquire ends with a PrefsLock that owns the descriptor, or with a status and a text
 * saying why not. The lock lasts as long as that object, whose destructor closes the descriptor.
 * The process id in the file only serves messages; the flock alone decides who holds the save.
 */
#include "engine/prefs/prefs_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

namespace engine {

namespace {
// "by process 1234", from what the holder wrote; empty when it wrote nothing readable.
std::string Holder(int fd) {
  char buf[32] = {};
  const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return {};
  std::string_view s(buf, static_cast<size_t>(n));
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
  if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return {};
  return "by process " + std::string(s);
}
}  // namespace

std::filesystem::path PrefsLock::LockFileOf(const std::filesystem::path& prefsFile) {
  return prefsFile.string() + ".lock";
}

PrefsLock::Result PrefsLock::Acquire(const std::filesystem::path& prefsFile, double waitSeconds) {
  Result r;
  const std::filesystem::path path = LockFileOf(prefsFile);
  bool writable = true;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // flock needs no write access, so an existing lock file still works read-only; only the process
  // id goes unwritten.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);  // one left by an earlier run
  }
  if (fd < 0) {
    r.detail = std::string("cannot make ") + path.string() + ": " + std::strerror(errno);
    return r;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    // The deadline is checked after a failed try, so a wait of 0 still makes one attempt.
    if ((e != EWOULDBLOCK && e != EINTR) || std::chrono::steady_clock::now() >= until) {
      r.status = e == EWOULDBLOCK ? Status::InUse : Status::None;
      r.detail = r.status == Status::InUse ? Holder(fd) : std::string("cannot lock ") + path.string() + ": " + std::strerror(e);
      close(fd);
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (writable) {
    const std::string pid = std::to_string(getpid()) + "\n";
    // Emptied first: "123" written over "45678" would leave the old tail behind, and Holder would
    // reject the text.
    if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, pid.data(), pid.size(), 0);
  }
  r.status = Status::Held;
  r.lock.reset(new PrefsLock(fd));
  return r;
}

PrefsLock::~PrefsLock() { close(fd_); }

}  // namespace engine
