#pragma once
// Where an interface element sits: a rectangle placed against its parent's rectangle.
//
// A RectTransform is a component next to the object's Transform, and the Transform stays the one
// truth for the pose: the RectTransform computes the Transform's local position from the anchors
// and the anchored position, so the usual transform operations (position, rotation about Z for a
// needle, scale for a pulse) work on interface objects too. World space for an interface object
// is screen pixels, origin bottom-left: the root canvas's Transform sits at the screen's centre
// with the canvas scale factor as its scale, so one local unit under a canvas is one canvas unit.
//
// Layout, per axis, with the parent's rectangle P (local to the parent, canvas units):
//   anchor points   a0 = P.min + anchorMin * P.size,   a1 = P.min + anchorMax * P.size
//   own size        size = (a1 - a0) + sizeDelta
//   pivot position  localPosition = a0 + (a1 - a0) * pivot + anchoredPosition
//   own rectangle   rect = (-pivot * size, size), relative to the pivot
//
// The anchored position is kept when the parent's rectangle changes (a window resize, a scaler
// change) and when anchors or pivot change; moving the Transform directly moves the anchored
// position with it; re-parenting keeps the world position (the anchored position is worked out
// again against the new parent). A new element starts at anchored position (0, 0).
#include "engine/core/component.h"
#include "engine/core/math/bounds.h"
#include "engine/core/math/vector.h"

namespace engine {
class Transform;
}

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
struct GroupState;

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Vector2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};      // fractions of the own rectangle
  Vector2 sizeDelta{100, 100};    // canvas units added to the anchors' span

  // Offset of the pivot from its anchor reference point, canvas units.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  // Lower-left and upper-right corner offsets from the anchors (the other way to size a box).
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Keeps the anchors and sets the size along one axis (canvas units).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Stretches to the parent's rectangle with the given insets (canvas units).
  void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // The own rectangle in local coordinates, relative to the pivot, canvas units.
  Rect rect() const;
  // The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  // Axis-aligned screen bounds of the corners, pixels.
  Rect screenRect() const;
  // Screen pixels of the pivot.
  Vector2 screenPosition() const;
  // A screen point in the local coordinates of `rect()`; false when the element is collapsed.
  bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  // The RectTransform of the parent object, or null.
  RectTransform* parentRect() const;
  // The root canvas above (or on) this object, or null when the element is outside any canvas
  // (canvases count from when they are added, even before the scene's builder finishes).
  Canvas* canvas() const;

  // Writes the Transform's local position (and, for a root canvas, its screen placement) from
  // the layout, for this element and the ones above it. The event system's layout (for hit
  // tests and drawing) does it for every element, parents first, whenever something changed;
  // every accessor above calls it too, so values read right after a change are current.
  void Sync() const;

 private:
  friend class Canvas;
  friend class CanvasGroup;
  friend class Graphic;
  friend class EventSystem;
  friend class UiDrawer;
  friend GroupState GroupsAbove(const Component& element);

  Rect ParentRect() const;
  // The canvas on this object when it is a root canvas (enabled, none above), else null.
  const Canvas* RootCanvasHere() const;
  // The own rectangle inside a parent rectangle (not for a root canvas).
  Rect RectIn(const Rect& parentRect) const;
  void SyncWith(const Rect& parentRect) const;
  // Syncs the ancestors (root first) and this element; returns this element's rect.
  Rect SyncChain() const;

  // What hangs around this element, found again whenever the engine's hierarchy changed (a
  // re-parent, an activation, a component added, removed, enabled or disabled).
  struct Links {
    static constexpr int kMaxGroups = 8;
    uint64_t version = 0;
    RectTransform* parent = nullptr;   // the RectTransform of the parent object
    const Canvas* rootHere = nullptr;  // the canvas on this object when it is a root canvas
    Canvas* canvas = nullptr;          // the root canvas at or above this object
    // The active and enabled canvas groups on this object and above, nearest first (their
    // fields are read when used); more than kMaxGroups leaves the search to GroupsAbove.
    const CanvasGroup* groups[kMaxGroups] = {};
    int groupCount = 0;
    bool groupsComplete = true;
  };
  const Links& links() const;

  mutable Links links_;
  mutable Vector2 anchored_{};
  mutable Vector2 reference_{};           // anchor reference point of the last sync, parent-local
  mutable const Transform* syncedParent_ = nullptr;
  mutable bool synced_ = false;
  // Components that live next to this one, registered while enabled.
  Graphic* graphic_ = nullptr;
  CanvasGroup* group_ = nullptr;
};

}  // namespace engine::ui
