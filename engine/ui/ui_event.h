#pragma once
// The listener list behind every control's event (a button's click, a slider's value change).
// Listeners come from code (a function, optionally owned by an object so it goes when the object
// is destroyed) or from scene data (a component and the name of one of its messages, called
// through the component's method table). A listener may add or remove listeners while the event
// is raised; one removed is not called again, one added waits for the next raise.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine::ui {

template <class... Args>
class UiEvent {
 public:
  using Fn = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Fn fn) { return event_.Add(std::move(fn)); }
  // Dropped once `owner` is destroyed.
  int AddListener(const Object* owner, Fn fn) { return event_.Add(owner, std::move(fn)); }
  // Calls `target`'s message `method` (from its method table) with no arguments: how scene data
  // binds a button to a handler such as "OnClick". A method the table lacks is reported once, at
  // binding time, and the listener does nothing.
  int AddMessage(Component* target, std::string method) {
    if (!target) return 0;
    const MethodTable* table = target->methods();
    if (!table || !table->FindMessage(method)) {
      Debug::LogError("UI listener: " + target->name() + " has no message " + method);
      return 0;
    }
    // The binding lives here and the listener holds only its address, so raising the event
    // (which copies each listener) never allocates.
    bindings_.push_back(std::make_unique<Binding>(Binding{Handle<Component>(target), std::move(method)}));
    const Binding* b = bindings_.back().get();
    return event_.Add(target, [b](Args...) {
      if (Component* c = b->target.get())
        if (const MethodTable* t = c->methods())
          if (const auto* fn = t->FindMessage(b->method)) (*fn)(*c);
    });
  }
  void RemoveListener(int id) { event_.Remove(id); }
  void RemoveAllListeners() { event_.Clear(); }
  int listenerCount() const { return event_.count(); }

  void Invoke(Args... args) { event_.Raise(args...); }

 private:
  struct Binding {
    Handle<Component> target;
    std::string method;
  };
  Event<Args...> event_;
  std::vector<std::unique_ptr<Binding>> bindings_;
};

}  // namespace engine::ui
