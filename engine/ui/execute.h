#pragma once
// Sending one event to the handlers on an object: every enabled component of an active object
// that derives from the handler interface gets it, in component order. The handlers are
// collected first and re-checked before each call, because a handler may add or destroy
// components (a drop-down's click builds its list, a button's click may close its panel).
#include <array>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine::ui::detail {

template <class H>
bool HasHandler(const GameObject* go) {
  if (!go || !go->alive() || !go->activeInHierarchy()) return false;
  for (const auto& c : go->components())
    if (c->isActiveAndEnabled() && c->template As<H>()) return true;
  return false;
}

// The object itself or the nearest parent with a handler, or null.
template <class H>
GameObject* HandlerAbove(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (HasHandler<H>(t->gameObject())) return t->gameObject();
  return nullptr;
}

template <class H, class F>
bool Execute(GameObject* go, F&& call) {
  if (!go || !go->alive() || !go->activeInHierarchy()) return false;
  constexpr size_t kMax = 8;
  std::array<Handle<Component>, kMax> found;
  size_t n = 0;
  for (const auto& c : go->components())
    if (n < kMax && c->isActiveAndEnabled() && c->template As<H>()) found[n++] = c.get();
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    Component* c = found[i].get();
    if (!c || !c->isActiveAndEnabled()) continue;
    call(*c->template As<H>());
    any = true;
  }
  return any;
}

// Sends to the nearest object at or above `go` with a handler; returns that object.
template <class H, class F>
GameObject* ExecuteAbove(GameObject* go, F&& call) {
  GameObject* target = HandlerAbove<H>(go);
  if (target) Execute<H>(target, call);
  return target;
}

}  // namespace engine::ui::detail
