#pragma once
// The pieces of a run that live in their own files: the preference store set-up
// (prefs_setup.cpp), the window and off-screen rendering (window_run.cpp) and sound
// (audio_run.cpp).
#include <string>

#include "app/options.h"

namespace engine {
class Engine;
class ScriptPlayer;
}  // namespace engine

namespace app {

// `lanerunner prefs ...`: returns the exit code.
int RunPrefsCommand(const Options& options);
// Opens the store (--prefs or the user's data folder) and holds it, writes the first-start
// defaults, applies every --pref and saves them. False with `error` set when a --pref is
// malformed or another process has the save.
bool SetUpPreferences(engine::Engine& engine, const Options& options, std::string& error);

// --report's "coins": every change of the balance, with its game time and scene.
void TrackCoins(engine::Engine& engine);

// True when a display can take a window.
bool WindowAvailable();
// Runs frames in a window until quit or --seconds; returns the run clock.
double RunWindowed(engine::Engine& engine, const Options& options, engine::ScriptPlayer* script);
// Before and after a headless run: off-screen rendering for --screenshot.
bool SetUpHeadlessRendering(engine::Engine& engine, const Options& options, std::string& error);
bool FinishHeadlessRendering(engine::Engine& engine, const Options& options, std::string& error);

// Sound (audio_run.cpp): the OpenAL device in a window, nothing when headless, or the loopback
// device rendering the mix into --audio-out FILE.wav in step with game time.
bool SetUpAudio(engine::Engine& engine, const Options& options, bool windowed, std::string& error);
bool FinishAudio(engine::Engine& engine, const Options& options, std::string& error);

}  // namespace app
