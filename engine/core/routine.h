#pragma once
// Routines: C++20 coroutines stepped by the engine once per frame (or per physics step).
//
//   engine::Routine Blink() {
//     co_await engine::WaitForSeconds(0.5f);              // game time: stands still at time scale 0
//     co_await engine::WaitForSecondsRealtime(1.0f);      // real time
//     co_await engine::NextFrame();                       // after the next frame's updates
//     co_await engine::WaitUntil([&] { return ready; });
//   }
//   StartCoroutine(Blink());                              // runs to its first wait at once
//
// A routine belongs to the component that started it and stops for good when that component is
// disabled, its object deactivated or destroyed, or by StopCoroutine / StopAllCoroutines.
// Resume points in a frame: physics-step waits after each step's collision callbacks; next-frame,
// time and condition waits after all frame updates (never in the frame the wait began); end-of-frame
// waits after rendering.
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
struct RoutineState;

struct RoutineWait {
  enum class Kind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, PhysicsStep, Until, While, Other };
  Kind kind = Kind::None;
  double until = 0;
  std::function<bool()> predicate;
  std::weak_ptr<RoutineState> other;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

// What StartCoroutine hands back: a weak reference to the running routine. Awaiting it waits until
// that routine has finished or was stopped.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const;
  const std::weak_ptr<RoutineState>& state() const { return state_; }

  bool await_ready() const { return !running(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}

 private:
  std::weak_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const {}
};
}  // namespace detail

detail::WaitAwaiter WaitForSeconds(float seconds);
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter WaitForEndOfFrame();
detail::WaitAwaiter WaitForFixedUpdate();
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate);

struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  std::weak_ptr<const void> ownerAlive;
  bool hasOwner = false;
  std::string name;
  bool running = false;   // inside resume() right now
  bool finished = false;  // returned, threw or was stopped
  int waitFrame = 0;
  long waitSerial = 0;
};

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine to its first wait and keeps it if it is not finished by then.
  Coroutine Start(Component* owner, Routine routine, std::string name = {});
  void Stop(const Coroutine& c);
  void StopNamed(const Component* owner, std::string_view name);
  void StopPrefixed(const Component* owner, std::string_view prefix);
  void StopOwner(const Component* owner);
  void StopAll();
  int Count(const Component* owner = nullptr) const;
  int CountNamed(const Component* owner, std::string_view name) const;

  // Resume phases, called by the frame loop.
  void ResumeAfterPhysicsStep();
  void ResumeAfterUpdate();
  void ResumeEndOfFrame();

 private:
  void Step(const std::shared_ptr<RoutineState>& s);
  void Finish(RoutineState& s);
  void Sweep();
  template <class Ready>
  void ResumeWhere(Ready ready);

  std::vector<std::shared_ptr<RoutineState>> list_;
  long serial_ = 1;
};

}  // namespace engine
