/*
 * Keeps an on/off flag, fades a graphic to match it and makes grouped toggles exclusive. Clicks
 * and code both reach Set, which asks the group whether the change is allowed, stores it, has the
 * group switch the others off and raises this toggle's callback last. Groups hold plain pointers,
 * so a toggle registers when enabled and unregisters when disabled or moved to another group.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/graphic.h"

namespace engine::ui {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group_.get();
  if (g && isActiveAndEnabled()) {
    // The group's last toggle on cannot go off unless the group allows it.
    if (!on && !g->allowSwitchOff && g->ActiveToggle() == this) return;
  }
  // Stored before the group is told, so listeners of the toggles going off already see this one
  // on.
  isOn_ = on;
  if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
  ShowGraphic(!isActiveAndEnabled());
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic(bool instant) {
  Graphic* gr = graphic.get();
  if (!gr) return;
  const bool fade = toggleTransition == ToggleTransition::Fade && !instant;
  gr->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, fade ? 0.1f : 0.0f, true);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.get()) old->Unregister(this);
  group_ = g;
  if (g && isActiveAndEnabled()) {
    g->Register(this);
    if (isOn_) g->NotifyToggleOn(this, true);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) {
    g->Register(this);
    // A toggle enabled while on wins over the one currently on in the group.
    if (isOn_) g->NotifyToggleOn(this, true);
  }
  ShowGraphic(true);
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.get()) g->Unregister(this);
  Selectable::OnDisable();
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

// ---- ToggleGroup ----

void ToggleGroup::Register(Toggle* t) {
  // Both OnEnable and SetGroup register, so a toggle already listed is not added twice.
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { std::erase(toggles_, t); }

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : toggles_)
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  // A copy: a listener may switch toggles, which can change the list.
  const std::vector<Toggle*> all = toggles_;
  for (Toggle* t : all) {
    // Tested at each toggle's turn, since an earlier listener may already have switched it off.
    if (t == on || !t->isOn_) continue;
    // Written directly because Set could refuse: with two toggles on for a moment, ActiveToggle
    // may still return this one.
    t->isOn_ = false;
    t->ShowGraphic(false);
    if (notify) t->onValueChanged.Invoke(false);
  }
}

// Goes past Set as well, so it clears the group even when allowSwitchOff is false.
void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const std::vector<Toggle*> all = toggles_;
  for (Toggle* t : all) {
    if (!t->isOn_) continue;
    t->isOn_ = false;
    t->ShowGraphic(false);
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::Start() {
  // A group that cannot be all off starts with its first toggle on.
  if (!allowSwitchOff && !toggles_.empty() && !AnyTogglesOn()) toggles_.front()->SetIsOn(true);
}

}  // namespace engine::ui
