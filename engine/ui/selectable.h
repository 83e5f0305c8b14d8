#pragma once
// Controls: the Selectable base (interactable flag, colour block, target graphic, the pressed /
// highlighted / selected / disabled states) and Button. Toggle, Slider, InputField and Dropdown
// derive from Selectable in their own files.
//
// State, worked out every frame: Disabled when not interactable (itself or a canvas group above);
// else Pressed while a pointer that pressed it is still over it; else Selected when it is the
// event system's selected object; else Highlighted while a pointer is over it; else Normal.
// With the ColorTint transition the target graphic's tint fades to the state's colour x the
// multiplier over `fadeDuration` seconds of real time (at once when the control is enabled).
#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Graphic;
class Image;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;  // scales the state colours (up to 5 brightens past white)
  float fadeDuration = 0.1f;  // seconds of real time
};

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  // The graphic the colour block tints; the object's own graphic when none is set.
  Handle<Graphic> targetGraphic;

  // The target graphic as an image (null when it is not one).
  Image* image() const;
  // Interactable, and no canvas group above forbids it.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const { return state_; }
  // Makes this the event system's selected object.
  void Select();
  bool isPointerInside() const { return inside_ > 0; }
  bool isPointerDown() const { return down_ > 0; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(PointerEventData& e) override;
  void OnDeselect(PointerEventData& e) override;

 protected:
  Selectable() = default;
  // Re-evaluates the state and starts the transition when it changed.
  void Refresh(bool instant);
  SelectionState Evaluate() const;

 private:
  Color StateColor(SelectionState s) const;
  SelectionState state_ = SelectionState::Normal;
  const Graphic* tinted_ = nullptr;  // the graphic the last tint went to (compared, never used)
  Color tintTarget_;
  int inside_ = 0, down_ = 0;  // pointers over it, pointers holding it
  bool selected_ = false;
  bool applied_ = false;
};

class Button : public Selectable, public PointerClickHandler {
 public:
  UiEvent<> onClick;

  // Clicks the button from code (as a tap would, if it is active and interactable).
  void Press();

  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine::ui
