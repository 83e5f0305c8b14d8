/*
 * Gives static access to the engine's TimeState, checks the values that callers may set, and does
 * the arithmetic that bounds a frame's game time and physics steps. RealClock measures frame
 * lengths from the steady clock.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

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
  // Zero, negative and non-finite steps leave the old value in place. Other values are clamped:
  // 0.5 becomes 0.1.
  if (!std::isfinite(s) || s <= 0.0f) {
    Debug::LogError("Fixed time step must be a positive number of seconds");
    return;
  }
  if (s < kMinFixedDeltaTime || s > kMaxFixedDeltaTime) {
    const float bounded = std::clamp(s, kMinFixedDeltaTime, kMaxFixedDeltaTime);
    Debug::LogWarning(fmt::format("Fixed time step {} s is outside {} to {} s; using {} s", s, kMinFixedDeltaTime,
                                  kMaxFixedDeltaTime, bounded));
    s = bounded;
  }
  T().fixedDeltaTime = s;
}
float Time::time() { return static_cast<float>(T().inFixedTimeStep ? T().fixedTime : T().time); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
// Subtracts in double before narrowing to float, which keeps small differences exact late in a
// long session. It reads the frame's game time even inside a physics step, unlike time().
float Time::timeSinceLevelLoad() { return static_cast<float>(T().time - T().sceneLoadTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtime); }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float s) {
  if (!std::isfinite(s) || s < 0.0f) {
    Debug::LogError("Time scale must be a finite number of at least 0");
    return;
  }
  if (s > kMaxTimeScale) {
    Debug::LogWarning(fmt::format("Time scale {} is above the most the engine runs, {}; using {}", s, kMaxTimeScale, kMaxTimeScale));
    s = kMaxTimeScale;
  }
  T().timeScale = s;
}
int Time::frameCount() { return T().frameCount; }
bool Time::inFixedTimeStep() { return T().inFixedTimeStep; }

double ScaledFrameDelta(const TimeState& t, double unscaled) {
  // At scale 5 a frame of 0.1 s asks for 0.5 game seconds and gets the default cap of about 0.333.
  return std::min(unscaled * static_cast<double>(t.timeScale), static_cast<double>(t.maximumDeltaTime));
}

int MaxPhysicsStepsPerFrame(const TimeState& t) {
  const double step = std::max(static_cast<double>(t.fixedDeltaTime), static_cast<double>(Time::kMinFixedDeltaTime));
  // With a 0.05 s step, 0.333 / 0.05 is 6.67, rounded up to 7, plus 1 for the time left over from
  // earlier frames: 8 steps.
  return static_cast<int>(std::ceil(static_cast<double>(t.maximumDeltaTime) / step)) + 1;
}

double RealClock::FrameDelta() {
  const auto now = std::chrono::steady_clock::now();
  // The first call has no earlier reading to measure from, so it reports a sixtieth of a second.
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
