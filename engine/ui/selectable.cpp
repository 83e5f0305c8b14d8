/*
 * Turns pointer and selection events into a visual state and fades a graphic's tint to match. The
 * event handlers adjust two counters or a flag and then call Refresh, which evaluates the state
 * and starts a fade when the result differs from what was last applied. LateUpdate runs the same
 * check, so changes to public fields are picked up without an event. Button adds a click callback
 * behind the same active and interactable tests.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

Image* Selectable::image() const {
  Graphic* g = targetGraphic.get();
  return g ? g->As<Image>() : nullptr;
}

bool Selectable::IsInteractable() const { return interactable && GroupsAbove(*this).interactable; }

void Selectable::Select() {
  if (isActiveAndEnabled()) EventSystem::current().SetSelectedGameObject(gameObject());
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  inside_ = down_ = 0;
  // Read from the event system because selected_ otherwise changes only through OnSelect and
  // OnDeselect.
  selected_ = EventSystem::current().currentSelectedGameObject() == gameObject();
  Refresh(true);
}

void Selectable::OnDisable() {
  inside_ = down_ = 0;
  // Back to the plain colour, so a control switched off while pressed comes back clean.
  if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint) g->CrossFadeColor(Color::white(), 0, true, true);
  // Forces the next Refresh past its early return; otherwise enabling again in the same state
  // could leave the white set above.
  applied_ = false;
}

void Selectable::LateUpdate() { Refresh(false); }

Selectable::SelectionState Selectable::Evaluate() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // Both counts are needed: with down_ 1 and inside_ 0, a press dragged off the control stops
  // showing as Pressed.
  if (down_ > 0 && inside_ > 0) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (inside_ > 0) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::StateColor(SelectionState s) const {
  switch (s) {
    case SelectionState::Normal: return colors.normalColor * colors.colorMultiplier;
    case SelectionState::Highlighted: return colors.highlightedColor * colors.colorMultiplier;
    case SelectionState::Pressed: return colors.pressedColor * colors.colorMultiplier;
    case SelectionState::Selected: return colors.selectedColor * colors.colorMultiplier;
    case SelectionState::Disabled: return colors.disabledColor * colors.colorMultiplier;
  }
  return colors.normalColor;
}

void Selectable::Refresh(bool instant) {
  if (!isActiveAndEnabled()) return;
  const SelectionState s = Evaluate();
  Graphic* g = transition == Transition::ColorTint ? targetGraphic.get() : nullptr;
  // A new state, or the colours, the transition or the graphic changed from code since.
  if (applied_ && s == state_ && g == tinted_ && (!g || StateColor(s) == tintTarget_)) return;
  state_ = s;
  applied_ = true;
  tinted_ = g;
  if (!g) return;
  tintTarget_ = StateColor(s);
  g->CrossFadeColor(tintTarget_, instant ? 0 : colors.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (IsInteractable()) Select();
  // Counted even when not interactable; Evaluate tests Disabled first, so the press shows only if
  // the control becomes interactable while held.
  ++down_;
  Refresh(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // Enabling and disabling clear the count, so a release can arrive at zero. Without the floor it
  // would become -1 and the next press would only reach 0.
  down_ = std::max(0, down_ - 1);
  Refresh(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  ++inside_;
  Refresh(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  inside_ = std::max(0, inside_ - 1);
  Refresh(false);
}

void Selectable::OnSelect(PointerEventData&) {
  selected_ = true;
  Refresh(false);
}

void Selectable::OnDeselect(PointerEventData&) {
  selected_ = false;
  Refresh(false);
}

// ---- Button ----

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

}  // namespace engine::ui
