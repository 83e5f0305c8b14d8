#pragma once
// An on/off control (a check box, a tab, a radio button with a group) and the group that keeps
// at most one of its toggles on.
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Graphic;
class ToggleGroup;

class Toggle final : public Selectable, public PointerClickHandler {
 public:
  enum class ToggleTransition { None, Fade };

  // Shown while on (the check mark): faded in and out over 0.1 s of real time, or switched.
  Handle<Graphic> graphic;
  ToggleTransition toggleTransition = ToggleTransition::Fade;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the state and raises onValueChanged when it changes. In a group that does not allow
  // switching off, the last toggle on stays on.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return group_.get(); }
  // Joins `g` (or leaves any group with null); a toggle joining while on turns the group's other
  // toggles off.
  void SetGroup(ToggleGroup* g);

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic(bool instant);
  bool isOn_ = false;
  Handle<ToggleGroup> group_;
};

class ToggleGroup final : public Component {
 public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  // The first toggle that is on, or null.
  Toggle* ActiveToggle() const;
  void SetAllTogglesOff(bool sendCallback = true);
  const std::vector<Toggle*>& toggles() const { return toggles_; }

  void Start() override;

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  // `on` was switched on: every other toggle of the group goes off (notified).
  void NotifyToggleOn(Toggle* on, bool notify);
  std::vector<Toggle*> toggles_;
};

}  // namespace engine::ui
