/*
 * Owns coroutine frames from start to destruction and decides in which frame phase each one goes
 * on. A co_await stores a RoutineWait in the coroutine's promise; the scheduler reads it in the
 * matching Resume pass and calls Step when the condition holds. Finish marks a routine done and
 * destroys its frame, while Sweep later drops the list entry, so stopping never shifts the list
 * under a running loop. The list holds the shared states, and a Coroutine refers to one only
 * weakly.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

// Rethrows the current exception just to learn its type for the log. The coroutine then goes on to
// its final suspend point, so Step sees done() and cleans up as after a normal return.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Routine stopped by an exception: ") + e.what());
  } catch (...) {
    Debug::LogError("Routine stopped by an exception");
  }
}

// A Routine owns its frame until release() hands it over, so the frame held before the assignment
// is destroyed first.
Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

// An expired state counts as not running, so awaiting a default-made or long finished Coroutine
// doesn't suspend at all.
bool Coroutine::running() const {
  const auto s = state_.lock();
  return s && !s->finished;
}

void Coroutine::await_suspend(Routine::Handle h) const {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Other;
  w.other = state_;
  h.promise().wait = std::move(w);
}

namespace {
detail::WaitAwaiter Make(RoutineWait::Kind k, double until = 0) {
  RoutineWait w;
  w.kind = k;
  w.until = until;
  return {std::move(w)};
}
}  // namespace

// The deadline is fixed when this is called, not when it is awaited: at game time 12.0,
// WaitForSeconds(0.5f) is due from 12.5 on.
detail::WaitAwaiter WaitForSeconds(float s) { return Make(RoutineWait::Kind::GameSeconds, Engine::Get().time.time + s); }
detail::WaitAwaiter WaitForSecondsRealtime(float s) {
  return Make(RoutineWait::Kind::RealSeconds, Engine::Get().time.realtime + s);
}
detail::WaitAwaiter NextFrame() { return Make(RoutineWait::Kind::NextFrame); }
detail::WaitAwaiter WaitForEndOfFrame() { return Make(RoutineWait::Kind::EndOfFrame); }
detail::WaitAwaiter WaitForFixedUpdate() { return Make(RoutineWait::Kind::PhysicsStep); }
detail::WaitAwaiter WaitUntil(std::function<bool()> p) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Until;
  w.predicate = std::move(p);
  return {std::move(w)};
}
detail::WaitAwaiter WaitWhile(std::function<bool()> p) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::While;
  w.predicate = std::move(p);
  return {std::move(w)};
}

// RoutineState holds a bare handle and has no destructor that frees it, so the frames must be
// destroyed before the list goes.
RoutineScheduler::~RoutineScheduler() { StopAll(); }

Coroutine RoutineScheduler::Start(Component* owner, Routine routine, std::string name) {
  auto s = std::make_shared<RoutineState>();
  s->handle = routine.release();
  // A moved-from or default Routine has no frame; nothing is listed and the caller gets an empty
  // Coroutine.
  if (!s->handle) return Coroutine{};
  s->owner = owner;
  s->hasOwner = owner != nullptr;
  if (owner) owner->ranRoutines_ = true;
  if (owner) s->ownerAlive = static_cast<const Object*>(owner)->lifeToken();
  s->name = std::move(name);
  // Listed before the first Step, so that a stop or count made inside the routine's opening
  // stretch already finds it.
  list_.push_back(s);
  Step(s);
  return Coroutine(s);
}

// Can be called again without effect. A routine that stops itself is still inside resume(), where
// its frame must not be destroyed, so it is only marked here and Step destroys it once resume()
// returns.
void RoutineScheduler::Finish(RoutineState& s) {
  if (s.finished) return;
  s.finished = true;
  if (!s.running && s.handle) {
    // Destroying the frame runs its locals' destructors; keep the handle cleared first so a
    // destructor that stops routines does not see it again.
    auto h = s.handle;
    s.handle = {};
    h.destroy();
  }
}

void RoutineScheduler::Step(const std::shared_ptr<RoutineState>& s) {
  if (s->finished || !s->handle) return;
  s->running = true;
  // Clears the old wait first: a suspension that sets none leaves Kind::None, which resumes on the
  // next frame.
  s->handle.promise().wait = RoutineWait{};
  s->handle.resume();
  s->running = false;
  const Engine& e = Engine::Get();
  // Stamped after resume() with the frame and pass in which the new wait began; the Resume passes
  // compare against both.
  s->waitFrame = e.time.frameCount;
  s->waitSerial = serial_;
  if (s->handle.done() || s->finished) {
    s->finished = false;  // let Finish destroy the frame now that it is not running
    Finish(*s);
  }
}

void RoutineScheduler::Stop(const Coroutine& c) {
  if (auto s = c.state().lock()) Finish(*s);
}

// The stops below copy a routine's state (keeping it alive while its frame is destroyed) only
// for the routines they stop.
void RoutineScheduler::StopNamed(const Component* owner, std::string_view name) {
  if (owner && !owner->ranRoutines_) return;
  // Goes by index because destroying a frame runs destructors that may start routines and so grow
  // the list. A null owner matches the routines started without one.
  for (size_t i = 0; i < list_.size(); ++i) {
    if (list_[i]->owner != owner || list_[i]->name != name) continue;
    auto s = list_[i];
    Finish(*s);
  }
}

void RoutineScheduler::StopPrefixed(const Component* owner, std::string_view prefix) {
  if (owner && !owner->ranRoutines_) return;
  for (size_t i = 0; i < list_.size(); ++i) {
    // substr stops at the end of the name, so a name shorter than the prefix doesn't match: with
    // "fade", "fadeIn" is stopped and "fa" is not.
    if (list_[i]->owner != owner || std::string_view(list_[i]->name).substr(0, prefix.size()) != prefix) continue;
    auto s = list_[i];
    Finish(*s);
  }
}

void RoutineScheduler::StopOwner(const Component* owner) {
  if (owner && !owner->ranRoutines_) return;  // most components never start one
  for (size_t i = 0; i < list_.size(); ++i) {
    // The hasOwner test makes a null owner stop nothing, where StopNamed would match ownerless
    // routines.
    if (list_[i]->owner != owner || !list_[i]->hasOwner) continue;
    auto s = list_[i];
    Finish(*s);
  }
}

void RoutineScheduler::StopAll() {
  for (size_t i = 0; i < list_.size(); ++i) {
    auto s = list_[i];
    Finish(*s);
  }
  Sweep();
}

int RoutineScheduler::Count(const Component* owner) const {
  int n = 0;
  // A null owner counts all unfinished routines here, but only the ownerless ones in CountNamed.
  for (const auto& s : list_)
    if (!s->finished && (!owner || s->owner == owner)) ++n;
  return n;
}

int RoutineScheduler::CountNamed(const Component* owner, std::string_view name) const {
  int n = 0;
  for (const auto& s : list_)
    if (!s->finished && s->owner == owner && s->name == name) ++n;
  return n;
}

void RoutineScheduler::Sweep() {
  // Running entries stay even when finished, because Step still has to destroy their frame.
  list_.erase(std::remove_if(list_.begin(), list_.end(), [](const auto& s) { return s->finished && !s->running; }),
              list_.end());
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready ready) {
  ++serial_;
  // Routines started during the pass lie beyond n and wait for a later one. The second bound in
  // the loop covers a StopAll from inside a routine, whose Sweep shortens the list.
  const size_t n = list_.size();
  for (size_t i = 0; i < n && i < list_.size(); ++i) {
    // The copy keeps the state alive if the resumed routine makes the list grow or shrink.
    auto s = list_[i];
    if (s->finished || s->running) continue;
    if (s->hasOwner && s->ownerAlive.expired()) {
      Finish(*s);
      continue;
    }
    if (ready(*s)) Step(s);
  }
  Sweep();
}

void RoutineScheduler::ResumeAfterPhysicsStep() {
  // This is the value serial_ takes inside ResumeWhere. With serial_ at 4 the phase is 5: a wait
  // stamped 4 resumes, one begun during this pass is stamped 5 and stays.
  const long phase = serial_ + 1;
  ResumeWhere([phase](RoutineState& s) {
    return s.handle.promise().wait.kind == RoutineWait::Kind::PhysicsStep && s.waitSerial < phase;
  });
}

void RoutineScheduler::ResumeEndOfFrame() {
  const long phase = serial_ + 1;
  ResumeWhere([phase](RoutineState& s) {
    return s.handle.promise().wait.kind == RoutineWait::Kind::EndOfFrame && s.waitSerial < phase;
  });
}

void RoutineScheduler::ResumeAfterUpdate() {
  const Engine& e = Engine::Get();
  const int frame = e.time.frameCount;
  const double now = e.time.time, real = e.time.realtime;
  ResumeWhere([&](RoutineState& s) {
    // A wait begun in frame 10 is first tested in frame 11, even if its condition already holds.
    if (s.waitFrame >= frame) return false;
    RoutineWait& w = s.handle.promise().wait;
    switch (w.kind) {
      case RoutineWait::Kind::None:
      case RoutineWait::Kind::NextFrame: return true;
      case RoutineWait::Kind::GameSeconds: return now >= w.until;
      case RoutineWait::Kind::RealSeconds: return real >= w.until;
      // An empty predicate counts as met, for Until and While alike, so it can't hang the routine.
      case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
      case RoutineWait::Kind::While: return !w.predicate || !w.predicate();
      case RoutineWait::Kind::Other: {
        const auto o = w.other.lock();
        // A state that is gone belonged to a routine that ended, so the waiting one goes on.
        return !o || o->finished;
      }
      default: return false;
    }
  });
}

}  // namespace engine
