#pragma once
// Menus by keyboard and game controller: the arrow keys (and W A S D), the d-pad or the left
// stick move the selection to the nearest control that way, Enter or the controller's A presses
// it as a tap would, Escape or B raises `onCancel`. Holding a direction repeats the move.
//
// Only controls a pointer could reach are candidates: active and interactable, under `root`
// (anywhere when unset), and the top-most graphic at their centre is theirs or their children's,
// so an open dialog over the menu keeps the selection inside the dialog. When nothing reachable
// is selected, the first move selects the top-left control.
//
// While keys drive, `focusFrame` (an element of the caller's, on a canvas above the controls) is
// laid over the selected control; a touch or a mouse press hides it again.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Navigator final : public Component {
 public:
  Handle<Transform> root;
  Handle<RectTransform> focusFrame;
  float repeatDelay = 0.4f;  // real seconds a held direction waits before repeating
  float repeatRate = 0.12f;  // real seconds between repeats
  UiEvent<> onCancel;

  // The control a move from `from` in direction `dir` (screen axes) lands on, or null.
  Selectable* Neighbour(const Selectable* from, Vector2 dir) const;
  // Reachable controls, as they are now.
  std::vector<Selectable*> Candidates() const;
  bool keysDriving() const { return keysDriving_; }

  void OnDisable() override;
  void Update() override;

 private:
  bool Reachable(const Selectable& s) const;
  void Move(Vector2 dir);
  void PlaceFrame();
  Vector2 held_{};
  float heldFor_ = 0, nextRepeat_ = 0;
  bool keysDriving_ = false;
};

}  // namespace engine::ui
