#pragma once
// The event system: one per engine, made by the first canvas or control that needs it.
//
// In the input phase of every frame (Engine::inputHandled, after the devices were read and
// before physics and updates) it hit-tests each pointer against the layout (laid out again only
// when something it depends on changed) and sends the pointer events, so a control pressed on
// screen is seen by the same frame's updates. Every
// finger (by touch id) and the mouse is a pointer of its own with its own capture: the release
// goes to the object that took the press, wherever the pointer is then, so two fingers can hold
// two controls at once. Nothing here reads game time: the interface works at time scale 0.
//
// Hit testing: root canvases from the highest sorting order down, and within a canvas the last
// drawn element first (later siblings over earlier ones, children over parents). The first
// graphic that is a raycast target, contains the point and is not under a group that lets
// pointers through takes the pointer, and events go to the nearest object at or above it that
// handles them. A transparent raycast target still blocks what is behind it.
//
// It also installs the handler behind Input::Press (a scripted {"press": "Name"}): the named
// object gets down, up, click and end-drag as from a tap at its centre, whatever covers it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/bounds.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Graphic;
class RectTransform;
class UiDrawer;

// One element as laid out for this frame, in drawing order.
struct UiNode {
  RectTransform* rect = nullptr;
  Graphic* graphic = nullptr;  // may be null (a plain container)
  Canvas* canvas = nullptr;    // its root canvas
  Rect localRect;              // canvas units, relative to the pivot
  float alpha = 1;             // product of the canvas groups above
  bool interactable = true;
  bool blocksRaycasts = true;
};

class EventSystem {
 public:
  // The engine's event system, made on first use.
  static EventSystem& current();
  // Null when none was made yet (or the engine is going away).
  static EventSystem* Find();

  explicit EventSystem(Engine& engine);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // Pixels a pressed pointer must travel before a drag begins.
  float pixelDragThreshold = 10;
  // Two clicks on one object within this many real seconds count as a double click.
  float multiClickTime = 0.3f;
  // Mouse as a pointer (windowed runs); fingers are always read.
  bool processMouse = true;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Deselects the old object and selects the new one (null for none).
  void SetSelectedGameObject(GameObject* go);
  // A pointer (finger id or kMousePointerId) is over an interface element that takes pointers.
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;
  // The state of a pointer that is down or hovering, or null.
  const PointerEventData* pointer(int pointerId) const;
  // The object of the top-most raycast target under a screen point (pixels), or null.
  GameObject* Raycast(Vector2 screen);

  // Taps `target` (see above). False when it is inactive, nothing on it or above it handles a
  // press or a click, or the control that would take it is not interactable.
  bool Press(GameObject& target);

  // Lays out every canvas and returns the elements in drawing order (valid until the next call).
  // The last layout is kept while nothing it was made from changed: the hierarchy (activations,
  // parents, components), the screen, and every element's anchors, pivot, size, canvas group and
  // canvas scale.
  const std::vector<UiNode>& Layout();
  // Root canvases in drawing order (after Layout).
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  UiDrawer& drawer();

  // The input phase (called from Engine::inputHandled).
  void ProcessInput();

  void Register(Canvas* c);
  void Unregister(Canvas* c);

  // Called for every new event system: how the drawing pass (in the GL half of the toolkit,
  // when it is linked) joins the renderer's overlays without this half knowing GL.
  using OverlayInstaller = void (*)(Engine&);
  static void SetOverlayInstaller(OverlayInstaller installer);

 private:
  static constexpr int kMaxPointers = 16;
  static constexpr int kMaxHoverDepth = 24;
  struct PointerState {
    bool inUse = false;
    bool down = false;
    bool seen = false;  // reported by the devices this frame
    bool mirrored = false;  // the mouse's press came as a finger too: the finger takes it
    PointerEventData data;
    std::array<Handle<GameObject>, kMaxHoverDepth> hovered;  // the object under it and its parents
    int hoveredCount = 0;
    Handle<GameObject> lastPress;  // for counting double clicks
  };

  PointerState* Slot(int pointerId, bool create);
  void ProcessPointer(PointerState& p, Vector2 position, bool pressed, bool released, bool canceled);
  void PressPointer(PointerState& p, GameObject* hit);
  void Drag(PointerState& p);
  void Release(PointerState& p, GameObject* hit, bool canceled);
  void Hover(PointerState& p, GameObject* hit);
  GameObject* RaycastNodes(Vector2 screen) const;
  // What one laid-out element was laid out from.
  struct NodeInputs {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta;
    const CanvasGroup* group = nullptr;
    float groupAlpha = 1;
    bool groupInteractable = true, groupBlocks = true, groupIgnoresParents = false;
    bool root = false;  // a root canvas: its scale and sorting order count too
    float scale = 1;
    int sortingOrder = 0;
  };
  static NodeInputs InputsOf(const UiNode& node);
  bool LayoutHolds() const;
  void SortCanvases();
  void LayoutCanvas(Canvas* canvas);
  void LayoutChildren(Canvas* canvas, RectTransform& parent, const Rect& parentRect, float alpha, bool interactable,
                      bool blocks);

  Engine& engine_;
  int inputSubscription_ = 0;
  std::vector<Canvas*> canvases_;
  std::vector<UiNode> nodes_;
  std::vector<NodeInputs> inputs_;  // one per node
  uint64_t laidOutVersion_ = 0;     // the engine's hierarchy version of the last layout
  Vector2 laidOutScreen_;
  bool canvasesChanged_ = true;
  std::array<PointerState, kMaxPointers> pointers_{};
  Handle<GameObject> selected_;
  bool selecting_ = false;
  int enableCounter_ = 0;
  std::unique_ptr<UiDrawer> drawer_;
};

}  // namespace engine::ui
