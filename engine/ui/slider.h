#pragma once
// A value between a minimum and a maximum, set by dragging along the slider (or from code).
// The fill rect grows from the start to the value and the handle rect sits at the value; a
// press anywhere on the slider moves the value there, and a press on the handle keeps the grab
// offset so the handle does not jump.
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class RectTransform;

class Slider final : public Selectable, public DragHandler, public InitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Handle<RectTransform> fillRect;    // stretched from the start to the value (or a filled image's amount)
  Handle<RectTransform> handleRect;  // placed at the value
  Direction direction = Direction::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;  // values snap to integers
  UiEvent<float> onValueChanged;

  // The value, kept inside [minValue, maxValue] (and whole when asked) even after the range
  // changes.
  float value() const;
  // Raises onValueChanged when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnEnable() override;
  void LateUpdate() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  // Moves the value to the pointer (in the track's rect).
  void UpdateDrag(const PointerEventData& e);
  float value_ = 0;
  Vector2 grabOffset_{};
};

}  // namespace engine::ui
