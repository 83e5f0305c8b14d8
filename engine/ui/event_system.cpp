/*
 * Turns touches, the mouse and scripted presses into events on interface objects, and keeps the
 * layout they are hit-tested against. Canvases register themselves; Layout flattens them into
 * nodes_ in drawing order and reuses that list until a recorded input differs. ProcessInput
 * refreshes the layout first, then feeds each device pointer through ProcessPointer, which hovers
 * or presses, drags and releases using the pointer's own slot. RaycastNodes reads nodes_ as it
 * stands, so Layout has to run before it. Press sends its events from a local event record and
 * takes no slot.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/execute.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_draw.h"

namespace engine::ui {

using detail::Execute;
using detail::ExecuteAbove;
using detail::HandlerAbove;
using detail::HasHandler;

namespace {
// Kept outside any instance so it can be set before an event system exists. Only the constructor
// calls it, so setting it later does not affect a system already made.
EventSystem::OverlayInstaller g_overlayInstaller = nullptr;

// The object that takes a pointer's drag events: the nearest one that handles dragging or the
// end of a drag (a control may only care about being let go).
GameObject* DragTargetAbove(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (HasHandler<DragHandler>(t->gameObject()) || HasHandler<EndDragHandler>(t->gameObject())) return t->gameObject();
  return nullptr;
}

// Takes a screen point into the element's own plane by subtracting the translation and inverting
// the upper left 2x2 of its world matrix; z is ignored. With scale 2 and translation (100, 50),
// the point (140, 70) gives offsets 40 and 20, det 4, and local (20, 10).
bool LocalPoint(const RectTransform& rt, Vector2 screen, Vector2& local) {
  const Matrix4x4& m = rt.transform()->localToWorldMatrix();
  const float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
  const float det = a * d - b * c;
  // An element scaled to zero on an axis has no inverse; returning false makes it impossible to
  // hit instead of dividing by zero.
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
  const float x = screen.x - m(0, 3), y = screen.y - m(1, 3);
  local = {(d * x - b * y) / det, (-c * x + a * y) / det};
  return true;
}
}  // namespace

EventSystem& EventSystem::current() {
  Engine& e = Engine::Get();
  return e.services.GetOrAdd<EventSystem>(e);
}

// Unlike current(), this creates nothing, so it can be used during shutdown without bringing an
// event system back.
EventSystem* EventSystem::Find() { return Engine::Exists() ? Engine::Get().services.Get<EventSystem>() : nullptr; }

void EventSystem::SetOverlayInstaller(OverlayInstaller installer) { g_overlayInstaller = installer; }

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
  // This callback and the press handler below both capture this, so the destructor has to detach
  // both.
  inputSubscription_ = engine_.inputHandled.Add([this] { ProcessInput(); });
  engine_.input.pressHandler = [this](GameObject& go) { return Press(go); };
  nodes_.reserve(256);
  inputs_.reserve(256);
  if (g_overlayInstaller) g_overlayInstaller(engine_);
}

EventSystem::~EventSystem() {
  engine_.inputHandled.Remove(inputSubscription_);
  engine_.input.pressHandler = nullptr;
}

UiDrawer& EventSystem::drawer() {
  if (!drawer_) drawer_ = std::make_unique<UiDrawer>();
  return *drawer_;
}

// ---- canvases and layout ----

void EventSystem::Register(Canvas* c) {
  // Registering twice keeps the first entry and its sequence number. A canvas that unregisters and
  // comes back gets a new number, which puts it above others of equal sorting order.
  if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end()) return;
  c->enableSequence_ = ++enableCounter_;
  canvases_.push_back(c);
  canvasesChanged_ = true;
}

void EventSystem::Unregister(Canvas* c) {
  std::erase(canvases_, c);
  // nodes_ still holds raw pointers to this canvas; the flag makes the next Layout rebuild before
  // LayoutHolds follows any of them.
  canvasesChanged_ = true;
}

void EventSystem::SortCanvases() {
  // Insertion sort: the list is short, nearly always sorted already, and this must not allocate.
  auto before = [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->enableSequence_ < b->enableSequence_;
  };
  for (size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    size_t j = i;
    // Larger entries shift right until c fits: for orders 0, 5, 3 the 5 moves up one place and 3
    // lands between, giving 0, 3, 5.
    for (; j > 0 && before(c, canvases_[j - 1]); --j) canvases_[j] = canvases_[j - 1];
    canvases_[j] = c;
  }
}

const std::vector<UiNode>& EventSystem::Layout() {
  if (LayoutHolds()) return nodes_;
  nodes_.clear();
  SortCanvases();
  for (Canvas* c : canvases_) LayoutCanvas(c);
  inputs_.clear();
  // Recorded after the whole pass, so the values compared later are those left once the elements
  // were synced. inputs_[i] describes nodes_[i], and LayoutHolds relies on that pairing.
  for (const UiNode& n : nodes_) inputs_.push_back(InputsOf(n));
  laidOutVersion_ = engine_.hierarchyVersion();
  laidOutScreen_ = ScreenSize();
  canvasesChanged_ = false;
  return nodes_;
}

// Records what LayoutHolds compares. Position is left out on purpose of the cache: localRect is
// relative to the pivot and hit tests read the world matrix afresh, so moving an element needs no
// new layout.
EventSystem::NodeInputs EventSystem::InputsOf(const UiNode& n) {
  const RectTransform& rt = *n.rect;
  NodeInputs in;
  in.anchorMin = rt.anchorMin;
  in.anchorMax = rt.anchorMax;
  in.pivot = rt.pivot;
  in.sizeDelta = rt.sizeDelta;
  if (const CanvasGroup* g = rt.group_) {
    in.group = g;
    in.groupAlpha = g->alpha;
    in.groupInteractable = g->interactable;
    in.groupBlocks = g->blocksRaycasts;
    in.groupIgnoresParents = g->ignoreParentGroups;
  }
  // Scale and sorting order belong to the canvas, so they are recorded once, on its root element,
  // rather than on each node.
  if (rt.RootCanvasHere() == n.canvas) {
    in.root = true;
    in.scale = n.canvas->scaleFactor();
    in.sortingOrder = n.canvas->sortingOrder;
  }
  return in;
}

bool EventSystem::LayoutHolds() const {
  // The hierarchy first: while it is unchanged every laid-out element is still alive, and each
  // is still a root canvas or not as it was.
  if (canvasesChanged_ || laidOutVersion_ != engine_.hierarchyVersion() || !(ScreenSize() == laidOutScreen_)) return false;
  const size_t n = nodes_.size();
  for (size_t i = 0; i < n; ++i) {
    const UiNode& node = nodes_[i];
    const RectTransform& rt = *node.rect;
    const NodeInputs& in = inputs_[i];
    if (!(rt.anchorMin == in.anchorMin) || !(rt.anchorMax == in.anchorMax) || !(rt.pivot == in.pivot) ||
        !(rt.sizeDelta == in.sizeDelta) || rt.group_ != in.group)
      return false;
    // The group pointer was just found equal to the element's current one, so it can be followed
    // here to compare its settings.
    if (const CanvasGroup* g = in.group)
      if (g->alpha != in.groupAlpha || g->interactable != in.groupInteractable || g->blocksRaycasts != in.groupBlocks ||
          g->ignoreParentGroups != in.groupIgnoresParents)
        return false;
    if (in.root && (node.canvas->scaleFactor() != in.scale || node.canvas->sortingOrder != in.sortingOrder)) return false;
  }
  return true;
}

void EventSystem::LayoutCanvas(Canvas* canvas) {
  RectTransform* rt = canvas->rectTransform();
  // A canvas under another canvas is an ordinary element of its root's tree.
  if (!rt || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) return;
  // Sync comes before rect() is read, because the children are laid out from the resulting
  // rectangle.
  rt->Sync();
  UiNode node;
  node.rect = rt;
  node.graphic = rt->graphic_;
  node.canvas = canvas;
  node.localRect = rt->rect();
  if (const CanvasGroup* g = rt->group_) {
    node.alpha = std::clamp(g->alpha, 0.0f, 1.0f);
    node.interactable = g->interactable;
    node.blocksRaycasts = g->blocksRaycasts;
  }
  // A parent is added before its children, which makes nodes_ run from back to front within a
  // canvas.
  nodes_.push_back(node);
  LayoutChildren(canvas, *rt, node.localRect, node.alpha, node.interactable, node.blocksRaycasts);
}

// Walks the tree depth first, handing each child its parent's rectangle and the group state
// accumulated so far. nodes_ may reallocate during the recursion, so values are passed from the
// local node, not from a reference into the vector.
void EventSystem::LayoutChildren(Canvas* canvas, RectTransform& parent, const Rect& parentRect, float alpha,
                                 bool interactable, bool blocks) {
  const std::vector<Transform*>& children = parent.transform()->children();
  for (size_t i = 0; i < children.size(); ++i) {
    GameObject* go = children[i]->gameObject();
    // activeSelf is enough here: the walk starts at an active canvas and never descends through an
    // inactive object.
    if (!go->activeSelf()) continue;
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) continue;  // not an interface object: nothing below it is laid out
    rt->SyncWith(parentRect);
    UiNode node;
    node.rect = rt;
    node.graphic = rt->graphic_;
    node.canvas = canvas;
    node.localRect = rt->RectIn(parentRect);
    node.alpha = alpha;
    node.interactable = interactable;
    node.blocksRaycasts = blocks;
    if (const CanvasGroup* g = rt->group_) {
      const float a = std::clamp(g->alpha, 0.0f, 1.0f);
      // A group of alpha 0.5 inside another of 0.5 gives 0.25, and either one can switch off
      // interaction. With ignoreParentGroups the inner group starts afresh, giving 0.5 and its own
      // flags.
      if (g->ignoreParentGroups) {
        node.alpha = a;
        node.interactable = g->interactable;
        node.blocksRaycasts = g->blocksRaycasts;
      } else {
        node.alpha *= a;
        node.interactable = node.interactable && g->interactable;
        node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts;
      }
    }
    nodes_.push_back(node);
    LayoutChildren(canvas, *rt, node.localRect, node.alpha, node.interactable, node.blocksRaycasts);
  }
}

GameObject* EventSystem::Raycast(Vector2 screen) {
  Layout();
  return RaycastNodes(screen);
}

GameObject* EventSystem::RaycastNodes(Vector2 screen) const {
  // Runs backwards through the drawing order, so the first match is the top-most one. interactable
  // is not tested: a control that is switched off still takes the hit and covers what lies behind
  // it.
  for (size_t i = nodes_.size(); i-- > 0;) {
    const UiNode& n = nodes_[i];
    if (!n.graphic || !n.graphic->raycastTarget || !n.blocksRaycasts) continue;
    Vector2 p;
    if (!LocalPoint(*n.rect, screen, p)) continue;
    const Rect& r = n.localRect;
    if (p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax()) return n.rect->gameObject();
  }
  return nullptr;
}

// ---- selection ----

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // selecting_ blocks re-entry: a select or deselect handler that tries to change the selection is
  // ignored, which prevents endless recursion.
  if (selecting_ || go == selected_.get()) return;
  selecting_ = true;
  PointerEventData d;
  if (GameObject* old = selected_.get()) Execute<DeselectHandler>(old, [&](DeselectHandler& h) { h.OnDeselect(d); });
  // Switched between the two events, so OnDeselect still finds the old object selected and
  // OnSelect finds the new one.
  selected_ = go;
  if (go) Execute<SelectHandler>(go, [&](SelectHandler& h) { h.OnSelect(d); });
  selecting_ = false;
}

// ---- pointers ----

EventSystem::PointerState* EventSystem::Slot(int id, bool create) {
  PointerState* free = nullptr;
  for (PointerState& p : pointers_) {
    if (p.inUse && p.data.pointerId == id) return &p;
    if (!p.inUse && !free) free = &p;
  }
  // With all slots taken a new finger gets none, and its touches are ignored until it is lifted
  // and pressed again.
  if (!create || !free) return nullptr;
  *free = PointerState{};
  free->inUse = true;
  free->data.pointerId = id;
  return free;
}

// The result points into a reusable slot, so it should not be kept across frames: another pointer
// may occupy the slot later.
const PointerEventData* EventSystem::pointer(int id) const {
  for (const PointerState& p : pointers_)
    if (p.inUse && p.data.pointerId == id) return &p.data;
  return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int id) const {
  // Answers from the last processed hover and makes no hit test of its own. A lifted finger has no
  // slot left, so the answer is false.
  const PointerEventData* d = pointer(id);
  return d && d->pointerEnter.get() != nullptr;
}

void EventSystem::ProcessInput() {
  // Hit tests need the layout; with no finger, no mouse and no pointer still held there is
  // nothing to test (a headless run lays nothing out unless something asks).
  bool pointers = !Input::touches().empty() || (processMouse && Input::mousePresent());
  for (PointerState& p : pointers_) {
    pointers = pointers || p.inUse;
    // Cleared for every slot, then set by the loops below for pointers the devices report; the
    // final loop lets go of those still unset.
    p.seen = false;
  }
  if (pointers) Layout();

  for (const Touch& t : Input::touches()) {
    const bool began = t.phase == TouchPhase::Began;
    PointerState* p = Slot(t.fingerId, began);
    if (!p) continue;  // a finger that went down before we were watching
    // Starting from the touch's own position makes the first delta zero instead of a jump from the
    // origin.
    if (began) p->data.position = t.position;
    p->seen = true;
    const bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    ProcessPointer(*p, t.position, began, lifted, t.phase == TouchPhase::Canceled);
    if (lifted) {
      Hover(*p, nullptr);
      p->inUse = false;
    }
  }

  if (processMouse && Input::mousePresent()) {
    // Has to be read before Slot, which creates the entry and would make the mouse look known
    // already.
    const bool fresh = pointer(kMousePointerId) == nullptr;
    if (PointerState* p = Slot(kMousePointerId, true)) {
      const Vector2 at = Input::mousePosition();
      if (fresh) p->data.position = at;
      p->seen = true;
      const bool held = Input::GetMouseButton(0);
      // A window may report the left button as a finger as well (mouse as touch); that finger
      // then does the pressing and the mouse only hovers, so one click is not taken twice.
      if (Input::GetMouseButtonDown(0) && !p->down) {
        // A finger that began within 2 pixels counts as the same click, since 4 is the squared
        // distance. With the mouse at (100, 100), a touch at (101, 101) gives 2 and matches, while
        // (103, 100) gives 9 and does not.
        p->mirrored = false;
        for (const Touch& t : Input::touches())
          if (t.phase == TouchPhase::Began && (t.position - at).sqrMagnitude() <= 4) p->mirrored = true;
      }
      if (!held) p->mirrored = false;
      const bool pressed = Input::GetMouseButtonDown(0) && !p->down && !p->mirrored;
      // Uses p->down from before this frame's press, so a press is released in a later frame at
      // the earliest.
      const bool released = p->down && !held;
      ProcessPointer(*p, at, pressed, released, false);
    }
  }

  // A pointer the devices stopped reporting (a finger lost without a lift, the mouse leaving the
  // window) lets go without a click.
  for (PointerState& p : pointers_) {
    if (!p.inUse || p.seen) continue;
    if (p.down) Release(p, nullptr, true);
    Hover(p, nullptr);
    p.inUse = false;
  }

  // Runs every frame, with or without pointers, and after them, so an object selected by this
  // frame's press is already updated.
  if (GameObject* sel = selected_.get()) {
    PointerEventData d;
    Execute<UpdateSelectedHandler>(sel, [&](UpdateSelectedHandler& h) { h.OnUpdateSelected(d); });
  }
}

void EventSystem::ProcessPointer(PointerState& p, Vector2 position, bool pressed, bool released, bool canceled) {
  PointerEventData& d = p.data;
  d.delta = position - d.position;
  d.position = position;
  // Every pointer is tested anew each frame, even while captured: the hit drives hovering and
  // decides about the click, while the capture decides who gets the release.
  GameObject* hit = RaycastNodes(position);
  const bool finger = d.pointerId >= 0;
  if (pressed) {
    PressPointer(p, hit);
  } else if (!finger || p.down) {
    Hover(p, hit);
  }
  // Dragging comes before the release so that the last movement reaches the drag handler ahead of
  // OnEndDrag, and a drag that starts now can still cancel the click.
  if (p.down) Drag(p);
  if (released && p.down) Release(p, hit, canceled);
}

void EventSystem::PressPointer(PointerState& p, GameObject* hit) {
  PointerEventData& d = p.data;
  d.eligibleForClick = true;
  // With no movement, the Drag call that follows in this same frame cannot begin a drag, even if
  // the handler turns the threshold off.
  d.delta = {};
  d.dragging = false;
  // Reset before OnInitializePotentialDrag is sent, so a handler can clear it to make its drag
  // begin at the first movement.
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  d.used = false;
  Hover(p, hit);
  // Pressing anything but the selected object takes the selection away from it (an input field
  // ends its edit when the player taps elsewhere).
  if (HandlerAbove<SelectHandler>(hit) != selected_.get()) SetSelectedGameObject(nullptr);
  GameObject* press = ExecuteAbove<PointerDownHandler>(hit, [&](PointerDownHandler& h) { h.OnPointerDown(d); });
  // An object that only handles clicks still has to be captured here, or Release would have
  // nothing to click.
  if (!press) press = HandlerAbove<PointerClickHandler>(hit);
  const double now = engine_.time.realtime;
  // Each press is timed against the one before it, not the first: with the default 0.3 seconds,
  // presses on one object at 0, 0.2 and 0.4 count 1, 2, 3. A press that nothing takes restarts at
  // 1.
  d.clickCount = press && press == p.lastPress.get() && now - d.clickTime < multiClickTime ? d.clickCount + 1 : 1;
  d.clickTime = now;
  // Kept apart from pointerPress, which Release clears before the next press can be compared.
  p.lastPress = press;
  d.pointerPress = press;
  d.rawPointerPress = hit;
  d.pointerDrag = DragTargetAbove(hit);
  if (GameObject* drag = d.pointerDrag.get())
    Execute<InitializePotentialDragHandler>(drag, [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
  p.down = true;
}

void EventSystem::Drag(PointerState& p) {
  PointerEventData& d = p.data;
  GameObject* drag = d.pointerDrag.get();
  if (!drag) return;
  const bool moved = d.delta.sqrMagnitude() > 0;
  if (!d.dragging) {
    const float dist2 = (d.position - d.pressPosition).sqrMagnitude();
    // Compares squares to avoid a root: at the default 10 pixels, a move of (6, 8) gives 100 and
    // just begins the drag.
    const bool start = d.useDragThreshold ? dist2 >= pixelDragThreshold * pixelDragThreshold : moved;
    if (!start) return;
    Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(d); });
    d.dragging = true;
    // A drag taken by something else than the pressed object (a list scrolled from one of its
    // buttons) cancels the press.
    if (GameObject* press = d.pointerPress.get(); press && press != drag) {
      Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(d); });
      d.eligibleForClick = false;
      // Already sent its up event, the object is forgotten so that Release does not send a second
      // one.
      d.pointerPress = nullptr;
      d.rawPointerPress = nullptr;
    }
  }
  if (moved) Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(PointerState& p, GameObject* hit, bool canceled) {
  PointerEventData& d = p.data;
  GameObject* press = d.pointerPress.get();
  if (press) Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(d); });
  // The click needs the pointer to be back over the pressed object or something below it whose
  // nearest click handler it is. Sliding off before letting go gives an up event but no click.
  if (press && !canceled && d.eligibleForClick && press == HandlerAbove<PointerClickHandler>(hit))
    Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(d); });
  // Sent even when no drag ever began, as after a plain tap; d.dragging is cleared only
  // afterwards, so a handler can tell the two apart.
  if (GameObject* drag = d.pointerDrag.get()) Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(d); });
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  d.pointerDrag = nullptr;
  d.dragging = false;
  p.down = false;
}

void EventSystem::Hover(PointerState& p, GameObject* hit) {
  PointerEventData& d = p.data;
  // Nothing to do while the top object is unchanged. The extra test of hit matters when the
  // hovered object is gone and nothing is under the pointer: both sides are null, yet its parents
  // still need their exit events.
  if (p.hoveredCount > 0 ? p.hovered[0].get() == hit && hit : hit == nullptr) return;
  // The new chain: the object under the pointer and its parents.
  std::array<GameObject*, kMaxHoverDepth> chain{};
  int n = 0;
  // The chain starts at the hit object. Ancestors beyond kMaxHoverDepth are left out and get no
  // enter or exit events.
  for (Transform* t = hit ? hit->transform() : nullptr; t && n < kMaxHoverDepth; t = t->parent()) chain[static_cast<size_t>(n++)] = t->gameObject();
  auto inChain = [&](const GameObject* g) { return std::find(chain.begin(), chain.begin() + n, g) != chain.begin() + n; };
  d.pointerEnter = hit;
  for (int i = 0; i < p.hoveredCount; ++i) {
    GameObject* old = p.hovered[static_cast<size_t>(i)].get();
    // Objects in both chains get neither event: moving between two buttons of one panel exits the
    // first and enters the second, while the panel notices nothing.
    if (old && !inChain(old)) Execute<PointerExitHandler>(old, [&](PointerExitHandler& h) { h.OnPointerExit(d); });
  }
  // The old chain is copied because p.hovered is overwritten before the enter events go out, and
  // those need to know who was hovered already.
  std::array<Handle<GameObject>, kMaxHoverDepth> before = p.hovered;
  const int beforeCount = p.hoveredCount;
  for (int i = 0; i < n; ++i) p.hovered[static_cast<size_t>(i)] = chain[static_cast<size_t>(i)];
  for (int i = n; i < kMaxHoverDepth; ++i) p.hovered[static_cast<size_t>(i)] = nullptr;
  p.hoveredCount = n;
  for (int i = 0; i < n; ++i) {
    GameObject* g = chain[static_cast<size_t>(i)];
    bool was = false;
    for (int j = 0; j < beforeCount && !was; ++j) was = before[static_cast<size_t>(j)].get() == g;
    if (!was) Execute<PointerEnterHandler>(g, [&](PointerEnterHandler& h) { h.OnPointerEnter(d); });
  }
}

// ---- scripted presses ----

bool EventSystem::Press(GameObject& target) {
  if (!target.alive() || !target.activeInHierarchy()) return false;
  // Brings sizes up to date before the target's screen centre is read below.
  Layout();
  GameObject* down = HandlerAbove<PointerDownHandler>(&target);
  GameObject* click = HandlerAbove<PointerClickHandler>(&target);
  // As with a real pointer, a press handler is preferred, and the nearest click handler is used
  // only when there is none.
  GameObject* taker = down ? down : click;
  if (!taker) return false;
  // Only an enabled control that is not interactable refuses the press; a disabled Selectable does
  // not stop it here.
  if (const Selectable* s = taker->GetComponent<Selectable>(); s && s->isActiveAndEnabled() && !s->IsInteractable()) return false;

  PointerEventData d;
  d.pointerId = kScriptPointerId;
  if (const RectTransform* rt = target.GetComponent<RectTransform>()) d.position = rt->screenRect().center();
  d.pressPosition = d.position;
  d.eligibleForClick = true;
  d.clickCount = 1;
  d.clickTime = engine_.time.realtime;
  d.pointerEnter = &target;
  d.rawPointerPress = &target;
  if (HandlerAbove<SelectHandler>(&target) != selected_.get()) SetSelectedGameObject(nullptr);
  if (down) Execute<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(d); });
  d.pointerPress = taker;
  d.pointerDrag = DragTargetAbove(&target);
  if (GameObject* drag = d.pointerDrag.get())
    Execute<InitializePotentialDragHandler>(drag, [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
  Execute<PointerUpHandler>(taker, [&](PointerUpHandler& h) { h.OnPointerUp(d); });
  // If a child takes the press and a parent handles the click, the two differ and no click is
  // sent, as in Release. The result is still true.
  if (click && click == taker) Execute<PointerClickHandler>(taker, [&](PointerClickHandler& h) { h.OnPointerClick(d); });
  if (GameObject* drag = d.pointerDrag.get()) Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(d); });
  return true;
}

}  // namespace engine::ui
