#pragma once
// Pointer events and the interfaces that receive them. A component takes an event by deriving
// from the matching handler; the event system finds handlers on the object under the pointer or,
// failing that, on the nearest parent that has one (so a press on a button's label reaches the
// button). Only components that are enabled on active objects receive events.
#include "engine/core/math/vector.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

enum class PointerButton { Left, Right, Middle };

// Ids of the pointers that are not fingers (fingers use their touch id, 0 and up).
inline constexpr int kMousePointerId = -1;
inline constexpr int kScriptPointerId = -100;  // presses made by Input::Press (scripts, tests)

struct PointerEventData {
  int pointerId = kMousePointerId;
  PointerButton button = PointerButton::Left;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 delta;          // pixels moved since the previous frame
  Vector2 pressPosition;  // where the press began
  bool dragging = false;  // moved past the drag threshold since the press
  // Drags begin only past the event system's threshold; a handler of the potential drag may
  // clear this so dragging begins with the first movement (sliders do).
  bool useDragThreshold = true;
  bool eligibleForClick = false;
  int clickCount = 0;     // presses in quick succession on one object
  double clickTime = 0;   // real time of the last click, s
  Handle<GameObject> pointerEnter;    // object under the pointer
  Handle<GameObject> pointerPress;    // object that took the press (receives the release)
  Handle<GameObject> rawPointerPress; // object hit at the press, before looking for a handler
  Handle<GameObject> pointerDrag;     // object that takes the drag events
  bool used = false;

  void Use() { used = true; }
  void Reset() { used = false; }
};

struct PointerEnterHandler {
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct PointerExitHandler {
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct PointerDownHandler {
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct PointerUpHandler {
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct PointerClickHandler {
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct InitializePotentialDragHandler {
  virtual ~InitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct BeginDragHandler {
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct DragHandler {
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
// Sent on every release of a press that found a drag handler, whether or not the pointer moved
// far enough to begin a drag (`dragging` tells which), so a control that lets go on end-drag is
// also let go by a tap.
struct EndDragHandler {
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Selection: one object at a time is selected (the last control pressed, or set from code).
struct SelectHandler {
  virtual ~SelectHandler() = default;
  virtual void OnSelect(PointerEventData& e) = 0;
};
struct DeselectHandler {
  virtual ~DeselectHandler() = default;
  virtual void OnDeselect(PointerEventData& e) = 0;
};
// Every frame, in the input phase, to the selected object (typing into an input field).
struct UpdateSelectedHandler {
  virtual ~UpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(PointerEventData& e) = 0;
};

}  // namespace engine::ui
