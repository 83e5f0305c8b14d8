#pragma once
// The frame and physics clock. Game time is scaled by the time scale; real time is not.
// Inside a physics step, deltaTime equals the fixed step and time reads the physics clock.
#include <chrono>

namespace engine {

struct TimeState {
  double time = 0;           // game seconds at this frame
  double unscaledTime = 0;   // real seconds of frames so far
  double fixedTime = 0;      // game seconds of physics steps so far
  double realtime = 0;       // real seconds since start (the clock's, so headless runs are repeatable)
  double sceneLoadTime = 0;  // game time when the active scene finished loading
  double accumulator = 0;    // game time owed to the physics world
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // game seconds: no frame (a hitch, a large time scale) owes more physics
  int frameCount = 0;
  long physicsStepCount = 0;
  bool inFixedTimeStep = false;
};

namespace Time {
// The engine's bounds on game time (docs/engine.md). A time scale above kMaxTimeScale and a fixed
// step outside [kMinFixedDeltaTime, kMaxFixedDeltaTime] are brought within them, with a log line.
inline constexpr float kMaxTimeScale = 100.0f;
inline constexpr float kMinFixedDeltaTime = 0.001f;  // s: 1000 physics steps a second
inline constexpr float kMaxFixedDeltaTime = 0.1f;    // s: 10 physics steps a second

float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
void SetFixedDeltaTime(float seconds);
float time();
float unscaledTime();
float fixedTime();
float timeSinceLevelLoad();
float realtimeSinceStartup();
float timeScale();
// Negative or non-finite scales are refused (logged); 0 pauses game time and physics; above
// kMaxTimeScale runs at kMaxTimeScale.
void SetTimeScale(float scale);
int frameCount();
bool inFixedTimeStep();
}  // namespace Time

// Game seconds a frame of `unscaled` real seconds moves on: scaled first, then cut to
// maximumDeltaTime, so neither a hitch nor a large time scale owes the physics more than that.
double ScaledFrameDelta(const TimeState& t, double unscaled);
// The most physics steps one frame runs: what maximumDeltaTime holds at the current fixed step
// (18 at 0.02 s, 335 at the smallest step). Time owed beyond them is dropped, never carried.
int MaxPhysicsStepsPerFrame(const TimeState& t);

// Where frame lengths come from: the wall clock in a window, a fixed step when headless or in tests.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the previous call (the first call gives one nominal frame).
  virtual double FrameDelta() = 0;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(double step) : step_(step) {}
  double FrameDelta() override { return step_; }
  void SetStep(double s) { step_ = s; }

 private:
  double step_;
};

class RealClock final : public Clock {
 public:
  double FrameDelta() override;

 private:
  std::chrono::steady_clock::time_point last_{};
  bool started_ = false;
};

}  // namespace engine
