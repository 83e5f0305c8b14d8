/*
 * Connects a component to its game object and to the engine's scheduler. Identity calls read the
 * owning object, and changes of the enabled flag go to Engine::EnableChanged, which runs the
 * callbacks. Timed invokes are ordinary routines under a marked name, so starting, cancelling and
 * querying them all go through Engine::routines.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// The marker gives Invoke("Fire") a different routine name from StartCoroutine("Fire"), so the two
// can be stopped separately.
constexpr std::string_view kInvokePrefix = "\x01invoke:";

std::string InvokeName(std::string_view method) { return std::string(kInvokePrefix) + std::string(method); }

// Takes `method` by value because the routine outlives the caller's string_view. With delay 2 and
// rate 0.5 the calls fall due near 2, 2.5 and 3 seconds.
Routine InvokeRoutine(Component* self, std::string method, float delay, float rate) {
  co_await WaitForSeconds(delay);
  for (;;) {
    // Looked up at each call, so an unknown name is reported only once the delay has passed.
    const MethodTable* t = self->methods();
    const auto* fn = t ? t->FindMessage(method) : nullptr;
    if (!fn) {
      Debug::LogError("Trying to Invoke method: " + self->name() + "." + method + " couldn't be called.");
      co_return;
    }
    (*fn)(*self);
    if (rate <= 0) co_return;
    co_await WaitForSeconds(rate);
  }
}
}  // namespace

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  // Stored before the engine is told, so OnEnable and OnDisable already see the new value.
  enabled_ = value;
  Engine::Get().EnableChanged(*this, value);
}

Coroutine Component::StartCoroutine(Routine routine) { return StartCoroutine(std::string{}, std::move(routine)); }

Coroutine Component::StartCoroutine(std::string name, Routine routine) {
  // Tests the object, not enabled(): a disabled component on an active object can still start a
  // routine.
  if (destroying_ || !gameObject_->activeInHierarchy()) {
    Debug::LogWarning("Coroutine couldn't be started because the game object '" + this->name() + "' is inactive!");
    return {};
  }
  return Engine::Get().routines.Start(this, std::move(routine), std::move(name));
}

Coroutine Component::StartCoroutine(std::string_view name) {
  const MethodTable* t = methods();
  const auto* fn = t ? t->FindRoutine(name) : nullptr;
  if (!fn) {
    Debug::LogError("Coroutine '" + std::string(name) + "' couldn't be started!");
    return {};
  }
  return StartCoroutine(std::string(name), (*fn)(*this));
}

void Component::StopCoroutine(const Coroutine& c) { Engine::Get().routines.Stop(c); }
void Component::StopCoroutine(std::string_view name) { Engine::Get().routines.StopNamed(this, name); }
void Component::StopAllCoroutines() { Engine::Get().routines.StopOwner(this); }

void Component::Invoke(std::string_view method, float delay) {
  StartCoroutine(InvokeName(method), InvokeRoutine(this, std::string(method), delay, 0));
}

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
  // Written as a negation so that NaN is refused too; a rate of 0 would make InvokeRoutine stop
  // after one call.
  if (!(rate > 0)) {
    Debug::LogError("InvokeRepeating needs a repeat rate above 0");
    return;
  }
  StartCoroutine(InvokeName(method), InvokeRoutine(this, std::string(method), delay, rate));
}

void Component::CancelInvoke(std::string_view method) { Engine::Get().routines.StopNamed(this, InvokeName(method)); }

void Component::CancelInvoke() {
  // Every routine of ours whose name marks an invoke.
  Engine::Get().routines.StopPrefixed(this, kInvokePrefix);
}

bool Component::IsInvoking(std::string_view method) const {
  return Engine::Get().routines.CountNamed(this, InvokeName(method)) > 0;
}

}  // namespace engine
