#pragma once
// SIGTERM, SIGINT and SIGHUP end a run the way closing the window does: the handler only notes
// the signal (an async-signal-safe flag), the frame loop sees it before its next frame and
// leaves, and the game quits with its save. A second such signal ends the process at once, as if
// there were no handler (the save file is never half-written either way).
namespace engine {

// Installs the handlers (and keeps SDL from installing its own) for the life of the process.
void InstallQuitSignals();
// The signal that asked the game to quit, or 0.
int QuitSignal();
// "SIGTERM", "SIGINT", "SIGHUP", or "signal N".
const char* QuitSignalName(int signal);

}  // namespace engine
