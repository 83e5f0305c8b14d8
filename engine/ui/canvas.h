#pragma once
// Canvases: the roots of the interface, drawn over the 3D scene (screen-space overlay), and the
// two helpers that sit next to them or below them.
//
// Only a canvas with no canvas above it is a root: it covers the whole screen and scales with it.
// A canvas below another canvas is laid out like any element (its sorting order is not used).
// Root canvases draw in ascending sorting order (equal orders: the one enabled first below), and
// the last one drawn is the first one hit by a pointer.
#include "engine/core/component.h"
#include "engine/core/math/vector.h"

namespace engine::ui {

class RectTransform;

// The screen the interface lays itself out on, pixels (the window, or the off-screen picture).
Vector2 ScreenSize();

class Canvas final : public Component {
 public:
  int sortingOrder = 0;

  // Canvas units to pixels: from the CanvasScaler next to it (1 without one).
  float scaleFactor() const;
  bool isRootCanvas() const;
  // The root canvas at or above this one.
  Canvas* rootCanvas() const;
  RectTransform* rectTransform() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class EventSystem;
  int enableSequence_ = 0;  // tie-break for equal sorting orders
};

// How a root canvas's units relate to pixels.
class CanvasScaler final : public Component {
 public:
  enum class ScaleMode {
    ConstantPixelSize,   // `scaleFactor` pixels per canvas unit
    ScaleWithScreenSize  // a layout made for `referenceResolution` fills any screen
  };
  enum class ScreenMatchMode {
    MatchWidthOrHeight,  // blend of width and height fit by `matchWidthOrHeight`
    Expand,              // the whole reference area stays visible (the smaller scale)
    Shrink               // the reference area fills the screen (the larger scale)
  };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;                     // pixels per canvas unit, ConstantPixelSize
  Vector2 referenceResolution{800, 600};     // canvas units the layout was made for
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 fits the width, 1 the height; blended on a log scale so 0.5 treats a screen twice as wide
  // and half as tall as the reference like the reference itself.
  float matchWidthOrHeight = 0;

  // Pixels per canvas unit on a screen of `screen` pixels.
  float ComputeScaleFactor(Vector2 screen) const;
};

// Fades and locks a whole subtree: alpha multiplies every graphic below; a group that is not
// interactable makes every control below non-interactable; one that does not block raycasts lets
// pointers through everything below. A group that ignores parent groups starts the chain afresh.
class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// What the groups above an element (itself included) allow.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupsAbove(const Component& element);

}  // namespace engine::ui
