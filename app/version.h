#pragma once
// The game's version, from the build (cmake/LaneRunnerVersion.cmake): the project's version, and
// the git commit it was built from when there was one, "0.1+g1a2b3c4d5e". --version, the
// window's title and the --report say it.

namespace app {

const char* Version();

}  // namespace app
