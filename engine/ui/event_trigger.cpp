/*
 * Finds or makes the entry for an event type when a listener is added, and invokes the callbacks
 * of matching entries when a pointer event of that type arrives.
 */
#include "engine/ui/event_trigger.h"

namespace engine::ui {

// The returned reference survives later appends, because a deque does not move its elements when
// it grows at the end.
EventTrigger::Entry& EventTrigger::EntryFor(EventTriggerType type) {
  for (Entry& e : triggers)
    if (e.eventID == type) return e;
  triggers.emplace_back();
  triggers.back().eventID = type;
  return triggers.back();
}

int EventTrigger::AddListener(EventTriggerType type, UiEvent<PointerEventData&>::Fn fn) {
  return EntryFor(type).callback.AddListener(std::move(fn));
}

int EventTrigger::AddListener(EventTriggerType type, const Object* owner, UiEvent<PointerEventData&>::Fn fn) {
  return EntryFor(type).callback.AddListener(owner, std::move(fn));
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
  // By index: a listener may add entries while we walk them.
  for (size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i].eventID == type) triggers[i].callback.Invoke(e);
}

}  // namespace engine::ui
