#pragma once
#include "app/options.h"

namespace app {

// Sets up the engine from the options, runs the game, writes the outputs; returns the exit code.
int Run(const Options& options);

}  // namespace app
