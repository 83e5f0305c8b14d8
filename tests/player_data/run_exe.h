/*
 * Starts the program with its standard output and error each tied to a pipe, reads both until they
 * close, then collects the exit status. Reading goes on while the child runs, because a child that
 * fills a pipe nobody reads would block and never exit.
 */
#pragma once
// Runs the lanerunner executable as a player or a tool would, collecting what it prints.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace prefstest {

struct Ran {
  // Stays -1 when a pipe or the spawn fails, and is also -1 when a signal ended the program.
  int exit = -1;
  std::string out, err;
};

// `env` entries ("NAME=value") are added to this process's environment.
inline Ran RunLanerunner(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  int out[2], err[2];
  Ran r;
  if (pipe(out) != 0 || pipe(err) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&fa, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addclose(&fa, err[0]);
  std::vector<char*> argv{const_cast<char*>(LR_EXE)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStore(env);
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  std::vector<char*> envp;
  // Pointers are taken only once envStore is complete, since growing it could move the strings.
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, LR_EXE, &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent must drop its write ends, or the reads below would never see end of file and poll
  // would wait forever.
  close(out[1]);
  close(err[1]);
  if (rc == 0) {
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sink[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0 && poll(p, 2, -1) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        const ssize_t n = read(p[i].fd, buf, sizeof buf);
        if (n > 0) {
          sink[i]->append(buf, static_cast<size_t>(n));
        } else {
          // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
          p[i].fd = -1;
          --open;
        }
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(out[0]);
  close(err[0]);
  return r;
}

}  // namespace prefstest
