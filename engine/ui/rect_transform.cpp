/*
 * Works out an element's rectangle and pivot position from its parent's and keeps the Transform in
 * step. Position and corner accessors first sync the chain from the topmost RectTransform down, so
 * they read current values, while sizes are derived from the fields on demand. Parent and canvas
 * lookups go through links cached per hierarchy version. The sync state is mutable because const
 * getters update it; it lets a direct move of the Transform be told from a layout change.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {
Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vector2 Mul2(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 XY(Vector3 v) { return {v.x, v.y}; }
}  // namespace

const RectTransform::Links& RectTransform::links() const {
  const uint64_t version = Engine::Get().hierarchyVersion();
  if (links_.version == version) return links_;
  links_.version = version;
  const Transform* p = transform()->parent();
  links_.parent = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
  const Canvas* here = GetComponent<Canvas>();
  links_.rootHere = here && here->enabled() && here->isRootCanvas() ? here : nullptr;
  links_.canvas = nullptr;
  links_.groupCount = 0;
  links_.groupsComplete = true;
  for (const Transform* t = transform(); t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    // Overwritten on the way up, so the topmost enabled canvas wins.
    if (Canvas* c = go->GetComponent<Canvas>(); c && c->enabled()) links_.canvas = c;
    if (const CanvasGroup* g = go->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
      if (links_.groupCount < Links::kMaxGroups) {
        links_.groups[links_.groupCount++] = g;
      } else {
        links_.groupsComplete = false;
      }
    }
  }
  return links_;
}

RectTransform* RectTransform::parentRect() const { return links().parent; }

Canvas* RectTransform::canvas() const { return links().canvas; }

const Canvas* RectTransform::RootCanvasHere() const { return links().rootHere; }

Rect RectTransform::ParentRect() const {
  const RectTransform* p = parentRect();
  // Without a parent rectangle the anchors add nothing and the size is sizeDelta alone.
  return p ? p->rect() : Rect{};
}

Rect RectTransform::RectIn(const Rect& p) const {
  // A parent 800 wide with anchors 0 to 1 and sizeDelta -20 gives 780; a pivot of 0.5 then puts
  // the left edge at -390.
  const Vector2 size = Mul2(anchorMax - anchorMin, p.size()) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  if (const Canvas* c = RootCanvasHere()) {
    // A root canvas ignores anchors and sizeDelta: 1920 pixels at scale 2 make 960 units.
    const Vector2 size = ScreenSize() / c->scaleFactor();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  }
  return RectIn(ParentRect());
}

void RectTransform::SyncWith(const Rect& p) const {
  Transform* t = transform();
  if (const Canvas* c = RootCanvasHere()) {
    // The root covers the screen: its pivot sits at the matching screen point, unrotated.
    const float s = c->scaleFactor();
    const Vector2 screen = ScreenSize();
    const Vector3 pos{pivot.x * screen.x, pivot.y * screen.y, 0};
    if (t->position() != pos) t->SetPosition(pos);
    if (t->localScale() != Vector3{s, s, 1}) t->SetLocalScale({s, s, 1});
    if (t->localRotation() != Quaternion::identity()) t->SetLocalRotation(Quaternion::identity());
    synced_ = true;
    syncedParent_ = t->parent();
    return;
  }
  const Vector2 a0 = Vector2{p.x, p.y} + Mul2(anchorMin, p.size());
  const Vector2 a1 = Vector2{p.x, p.y} + Mul2(anchorMax, p.size());
  const Vector2 ref = Lerp2(a0, a1, pivot);
  const Vector3 local = t->localPosition();
  // Subtracting the old reference tells the two causes apart. With reference 150 and local 160 the
  // offset is 10; if the parent grows and ref becomes 200, 160 - 150 is still 10 and the element
  // goes to 210. If code moved it to 180, the offset becomes 30. The first sync skips this, so the
  // stored offset places the element.
  if (synced_) {
    // Whatever moved the Transform since (code, a re-parent) moved the anchored position too.
    anchored_ = XY(local) - (t->parent() == syncedParent_ ? reference_ : ref);
  }
  const Vector3 want{ref.x + anchored_.x, ref.y + anchored_.y, local.z};
  if (want != local) t->SetLocalPosition(want);
  reference_ = ref;
  syncedParent_ = t->parent();
  synced_ = true;
}

// Parents go first because a child's reference point needs the parent's rectangle, which is handed
// down as the return value.
Rect RectTransform::SyncChain() const {
  const RectTransform* parent = parentRect();
  const Rect p = parent ? parent->SyncChain() : Rect{};
  SyncWith(p);
  return RootCanvasHere() ? rect() : RectIn(p);
}

void RectTransform::Sync() const { SyncChain(); }

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  // Brings reference_ up to date first. The Transform must then be written too, or the next sync
  // would work the old offset out of it again.
  Sync();
  anchored_ = v;
  const Vector3 local = transform()->localPosition();
  const Vector3 want{reference_.x + v.x, reference_.y + v.y, local.z};
  if (want != local) transform()->SetLocalPosition(want);
}

// The lower-left corner sits at anchoredPosition - sizeDelta * pivot from the lower anchor, the
// upper-right one at anchoredPosition + sizeDelta * (1 - pivot) from the upper anchor.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul2(sizeDelta, pivot); }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + Mul2(sizeDelta, Vector2{1, 1} - pivot); }

void RectTransform::SetOffsetMin(Vector2 v) {
  // Read before sizeDelta changes, since it depends on it. With upper 50, v -30 and pivot 0.5, the
  // size becomes 80 and the position 10, so the corners land on -30 and 50.
  const Vector2 upper = offsetMax();
  sizeDelta = upper - v;
  SetAnchoredPosition(v + Mul2(sizeDelta, pivot));
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 lower = offsetMin();
  sizeDelta = v - lower;
  SetAnchoredPosition(lower + Mul2(sizeDelta, pivot));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Rect p = ParentRect();
  if (axis == Axis::Horizontal) {
    sizeDelta.x = size - p.width * (anchorMax.x - anchorMin.x);
  } else {
    sizeDelta.y = size - p.height * (anchorMax.y - anchorMin.y);
  }
  Sync();
}

void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // Insets of 10 left and 30 right give -40; with pivot 0.5 the position is 10 - 20 = -10.
  sizeDelta = {-left - right, -bottom - top};
  SetAnchoredPosition(Vector2{left, bottom} + Mul2(sizeDelta, pivot));
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  Sync();
  const Rect r = rect();
  const Transform* t = transform();
  corners[0] = t->TransformPoint({r.xMin(), r.yMin(), 0});
  corners[1] = t->TransformPoint({r.xMin(), r.yMax(), 0});
  corners[2] = t->TransformPoint({r.xMax(), r.yMax(), 0});
  corners[3] = t->TransformPoint({r.xMax(), r.yMin(), 0});
}

Rect RectTransform::screenRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::screenPosition() const {
  Sync();
  return XY(transform()->position());
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
  Sync();
  // Only the plane's 2D part matters: invert the 2x2 linear part and the translation.
  const Matrix4x4& m = transform()->localToWorldMatrix();
  const float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
  const float det = a * d - b * c;
  // A zero scale on either axis flattens the element and leaves no inverse; `local` is then not
  // written.
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
  const float x = screen.x - m(0, 3), y = screen.y - m(1, 3);
  local = {(d * x - b * y) / det, (-c * x + a * y) / det};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 p;
  if (!ScreenPointToLocal(screen, p)) return false;
  const Rect r = rect();
  // Tested in local space, so a rotated element is hit by its true shape, not its screen bounds.
  // Edges count as inside.
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

}  // namespace engine::ui
