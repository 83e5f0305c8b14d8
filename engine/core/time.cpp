#include "engine/core/time.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
TimeState& T() { return Engine::Get().time; }
}  // namespace

float Time::deltaTime() { return T().inFixedTimeStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float s) {
  if (!std::isfinite(s) || s <= 0.0f) {
    Debug::LogError("Fixed time step must be a positive number of seconds");
    return;
  }
  T().fixedDeltaTime = s;
}
float Time::time() { return static_cast<float>(T().inFixedTimeStep ? T().fixedTime : T().time); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::timeSinceLevelLoad() { return static_cast<float>(T().time - T().sceneLoadTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtime); }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float s) {
  if (!std::isfinite(s) || s < 0.0f) {
    Debug::LogError("Time scale must be a finite number of at least 0");
    return;
  }
  T().timeScale = s;
}
int Time::frameCount() { return T().frameCount; }
bool Time::inFixedTimeStep() { return T().inFixedTimeStep; }

double RealClock::FrameDelta() {
  const auto now = std::chrono::steady_clock::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return 1.0 / 60.0;
  }
  const double d = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return d;
}

}  // namespace engine
