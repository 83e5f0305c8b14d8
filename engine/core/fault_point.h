#pragma once
// Named points where a test can make the process die on the spot, as a crash or a power cut
// would, to show that what was saved before that instant is whole. Only test programs compiled
// with LR_FAULT_POINTS have them: there, a point whose name equals the environment variable
// LR_FAULT_POINT kills the process with SIGKILL (no destructors, no saves, no flushes). Everywhere
// else a point compiles to nothing.
//
//   LR_FAULT_POINT("daily-reward-credited");
#if defined(LR_FAULT_POINTS)
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace engine::fault {
inline void Point(const char* name) {
  const char* chosen = std::getenv("LR_FAULT_POINT");
  if (chosen && std::strcmp(chosen, name) == 0) std::raise(SIGKILL);
}
}  // namespace engine::fault
#define LR_FAULT_POINT(name) ::engine::fault::Point(name)
#else
#define LR_FAULT_POINT(name) static_cast<void>(0)
#endif
