#pragma once
// A class's operations reachable by name: messages (SendMessage / BroadcastMessage / Invoke) and
// routines started or stopped by name. Each class that offers any returns one static table from
// Component::methods().
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;

class MethodTable {
 public:
  using MessageFn = std::function<void(Component&)>;
  using RoutineFn = std::function<Routine(Component&)>;

  template <class T>
  MethodTable& Message(std::string name, void (T::*fn)()) {
    messages_.push_back({std::move(name), [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class T>
  MethodTable& Coroutine(std::string name, Routine (T::*fn)()) {
    routines_.push_back({std::move(name), [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  // Inherit a base class's table.
  MethodTable& Include(const MethodTable* base) {
    if (base) {
      messages_.insert(messages_.end(), base->messages_.begin(), base->messages_.end());
      routines_.insert(routines_.end(), base->routines_.begin(), base->routines_.end());
    }
    return *this;
  }

  const MessageFn* FindMessage(std::string_view name) const {
    for (const auto& m : messages_)
      if (m.name == name) return &m.fn;
    return nullptr;
  }
  const RoutineFn* FindRoutine(std::string_view name) const {
    for (const auto& r : routines_)
      if (r.name == name) return &r.fn;
    return nullptr;
  }

 private:
  struct M {
    std::string name;
    MessageFn fn;
  };
  struct R {
    std::string name;
    RoutineFn fn;
  };
  std::vector<M> messages_;
  std::vector<R> routines_;
};

}  // namespace engine
