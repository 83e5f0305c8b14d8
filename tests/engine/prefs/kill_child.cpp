// The program the kill test kills: it opens the store, carries on from the step the file holds,
// and changes, deletes and saves in a loop, reporting each completed save as a 4-byte step
// number on standard output. What each step writes is a pure function of the step
// (kill_steps.h), so the test can tell exactly what the file must hold.
#include <unistd.h>

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "tests/engine/prefs/kill_steps.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  engine::Engine e;
  engine::InstallPrefs(e, engine::PrefsStore::Open(argv[1]));
  engine::PrefsStore& store = *engine::PlayerPrefs::store();
  if (!store.unavailableReason().empty() || !store.movedAsideTo().empty()) return 3;
  for (int32_t step = engine::PlayerPrefs::GetInt("step") + 1;; ++step) {
    killsteps::Apply(store, step);
    if (!engine::PlayerPrefs::Save()) return 4;
    if (write(STDOUT_FILENO, &step, sizeof step) != sizeof step) return 5;
  }
}
