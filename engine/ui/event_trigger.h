#pragma once
// A hub that turns an object's pointer events into listener calls, for controls that are not
// buttons (a steering wheel, a pedal, a horn): each entry names an event and carries listeners
// that get the pointer's data (its screen position among it). Having a trigger on an object
// makes that object take every pointer event that reaches it.
#include <deque>

#include "engine/core/component.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

enum class EventTriggerType {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  InitializePotentialDrag,
  BeginDrag,
  Drag,
  EndDrag,
  Select,
  Deselect,
  UpdateSelected,
};

class EventTrigger final : public Component,
                           public PointerEnterHandler,
                           public PointerExitHandler,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler,
                           public InitializePotentialDragHandler,
                           public BeginDragHandler,
                           public DragHandler,
                           public EndDragHandler,
                           public SelectHandler,
                           public DeselectHandler,
                           public UpdateSelectedHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    UiEvent<PointerEventData&> callback;
  };
  std::deque<Entry> triggers;  // a deque: entries stay put when a listener adds one

  // Adds a listener to the entry for `type` (making the entry when there is none); returns its id.
  int AddListener(EventTriggerType type, UiEvent<PointerEventData&>::Fn fn);
  int AddListener(EventTriggerType type, const Object* owner, UiEvent<PointerEventData&>::Fn fn);

  void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Fire(EventTriggerType::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
  void OnSelect(PointerEventData& e) override { Fire(EventTriggerType::Select, e); }
  void OnDeselect(PointerEventData& e) override { Fire(EventTriggerType::Deselect, e); }
  void OnUpdateSelected(PointerEventData& e) override { Fire(EventTriggerType::UpdateSelected, e); }

 private:
  Entry& EntryFor(EventTriggerType type);
  void Fire(EventTriggerType type, PointerEventData& e);
};

}  // namespace engine::ui
