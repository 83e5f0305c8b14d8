#include "engine/platform/quit_signals.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace engine {

namespace {
volatile sig_atomic_t g_signal = 0;

extern "C" void NoteQuitSignal(int signal) { g_signal = signal; }
}  // namespace

void InstallQuitSignals() {
  // SDL would turn these into a quit event of its own, and only while its video is up
  // (SDL_HINT_NO_SIGNAL_HANDLERS, read from the environment when SDL starts).
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  struct sigaction sa {};
  sa.sa_handler = NoteQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // the second one is not caught
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

int QuitSignal() { return g_signal; }

const char* QuitSignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: {
      static char buf[24];
      std::snprintf(buf, sizeof buf, "signal %d", signal);
      return buf;
    }
  }
}

}  // namespace engine
