#pragma once
// The lanerunner executable as a separate process, the way a player, a launcher or a careless
// shell script treats it: started with flags and environment, sent signals at chosen moments,
// run under another user or with a file-size limit standing in for a full disk, and never waited
// on for ever.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace apptest {

struct Launch {
  std::vector<std::string> args;
  std::vector<std::string> env;  // "NAME=value", added to this process's environment
  // File modes do not bind root: as root, the game runs as "nobody" so a read-only file is one.
  bool withoutRoot = false;
  long fileSizeLimit = -1;       // bytes; writes past it fail as they would on a full disk
  double timeoutSeconds = 60;    // a run still going after this long is killed and called hung
};

struct Ended {
  int exit = -1;    // exit status, or -1 when a signal ended it
  int signal = 0;   // the signal that ended it
  bool hung = false;
  std::string out, err;
};

class GameProcess {
 public:
  explicit GameProcess(const Launch& launch) : timeout_(launch.timeoutSeconds) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    std::vector<std::string> envStore(launch.env);
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    std::vector<char*> argv{const_cast<char*>(LR_EXE)}, envp;
    for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    started_ = std::chrono::steady_clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      if (launch.fileSizeLimit >= 0) {
        signal(SIGXFSZ, SIG_IGN);  // the write fails instead of killing the writer, as on a full disk
        rlimit r{static_cast<rlim_t>(launch.fileSizeLimit), static_cast<rlim_t>(launch.fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &r);
      }
      if (launch.withoutRoot && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(120);
      execve(LR_EXE, argv.data(), envp.data());
      _exit(121);
    }
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~GameProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int s) {
    if (pid_ > 0 && !reaped_) kill(pid_, s);
  }
  // Reads what it prints for up to `seconds` (or until it closes its output).
  void Pump(double seconds) { Read(After(std::chrono::steady_clock::now(), seconds)); }
  const std::string& errSoFar() const { return ended_.err; }

  // Until it ends, or its time is up (then it is killed and called hung).
  Ended Finish() {
    const auto deadline = After(started_, timeout_);
    Read(deadline);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      while (std::chrono::steady_clock::now() < deadline && waitpid(pid_, &status, WNOHANG) == 0)
        usleep(2000);
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        ended_.hung = true;
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
    reaped_ = true;
    ended_.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return ended_;
  }

 private:
  static std::chrono::steady_clock::time_point After(std::chrono::steady_clock::time_point t, double seconds) {
    return t + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  }
  void Read(std::chrono::steady_clock::time_point until) {
    pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    std::string* sink[2] = {&ended_.out, &ended_.err};
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0 || (p[0].fd < 0 && p[1].fd < 0)) return;
      if (poll(p, 2, static_cast<int>(left)) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP))) continue;
        char buf[8192];
        const ssize_t n = read(p[i].fd, buf, sizeof buf);
        if (n > 0) {
          sink[i]->append(buf, static_cast<size_t>(n));
        } else {
          p[i].fd = -1;
        }
      }
    }
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  bool reaped_ = false;
  double timeout_;
  std::chrono::steady_clock::time_point started_;
  Ended ended_;
};

inline Ended RunGame(const Launch& launch) {
  GameProcess p(launch);
  return p.Finish();
}

// How many lines of `text` hold `part`.
inline int LinesWith(const std::string& text, const std::string& part) {
  int n = 0;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.find(part) != std::string::npos) ++n;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return n;
}

}  // namespace apptest
