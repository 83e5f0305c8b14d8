/*
 * Maps a pointer position along a track to a number and shows that number through the anchors of a
 * fill and a handle rect. Pointer input goes through UpdateDrag, which turns the position into a
 * fraction of the track. Every change of the stored value ends in Set, which clamps it, updates
 * the visuals and raises the callback last. The visuals are also worked out again each frame.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
bool Horizontal(Slider::Direction d) { return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft; }
bool Reversed(Slider::Direction d) { return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom; }
}  // namespace

float Slider::Clamp(float v) const {
  // Sorted because std::clamp needs its low bound first; a range of 10 down to 0 still works.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN would pass through std::clamp unchanged. Infinities of either sign also become the lower
  // limit.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return Clamp(value_); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // Read through Clamp, so a cut made by a changed range is not reported. With value_ 8 and
  // maxValue lowered to 5, before is 5, and setting 9 stores 5 and raises nothing.
  const float before = value();
  value_ = Clamp(v);
  UpdateVisuals();
  if (notify && value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (minValue == maxValue) return 0;
  // Holds for a reversed range too: minimum 10, maximum 0 and value 7 give -3 / -10 = 0.3.
  return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  UpdateVisuals();  // the range fields may have changed from code
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const int axis = Horizontal(direction) ? 0 : 1;
  const bool rev = Reversed(direction);
  if (RectTransform* fill = fillRect.get()) {
    Vector2 lo{0, 0}, hi{1, 1};
    Image* img = fill->GetComponent<Image>();
    if (img && img->type == Image::Type::Filled) {
      img->fillAmount = t;  // a filled image shows the value itself
    } else if (rev) {
      // The fill grows from the far end: at t 0.3 it covers 0.7 to 1.
      lo[axis] = 1 - t;
    } else {
      hi[axis] = t;
    }
    // This runs every frame, so Sync is called only when an anchor really moved.
    if (fill->anchorMin != lo || fill->anchorMax != hi) {
      fill->anchorMin = lo;
      fill->anchorMax = hi;
      fill->Sync();
    }
  }
  if (RectTransform* handle = handleRect.get()) {
    Vector2 lo{0, 0}, hi{1, 1};
    // Equal anchors pin the handle to one point along the axis, while 0 and 1 on the other axis
    // span the parent.
    lo[axis] = hi[axis] = rev ? 1 - t : t;
    if (handle->anchorMin != lo || handle->anchorMax != hi) {
      handle->anchorMin = lo;
      handle->anchorMax = hi;
      handle->Sync();
    }
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // The track is the handle's (or else the fill's) parent; without either, the slider itself.
  const RectTransform* track = nullptr;
  if (const RectTransform* h = handleRect.get()) track = h->parentRect();
  if (!track)
    if (const RectTransform* f = fillRect.get()) track = f->parentRect();
  if (!track) track = GetComponent<RectTransform>();
  if (!track) return;
  Vector2 local;
  if (!track->ScreenPointToLocal(e.position, local)) return;
  local -= grabOffset_;
  const Rect r = track->rect();
  const int axis = Horizontal(direction) ? 0 : 1;
  const float size = axis == 0 ? r.width : r.height;
  if (size <= 0) return;
  // With r.x -100, width 200 and local.x 50, t is 150 / 200 = 0.75, or 0.25 once reversed.
  float t = ((axis == 0 ? local.x - r.x : local.y - r.y)) / size;
  if (Reversed(direction)) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  // OnDrag subtracts this for the whole drag, so an offset left from an earlier press must not
  // survive into a press on the track.
  grabOffset_ = {};
  const RectTransform* h = handleRect.get();
  if (h && h->gameObject()->activeInHierarchy() && h->ContainsScreenPoint(e.position)) {
    // Grabbed by the handle: keep the offset between the pointer and the handle's centre.
    Vector2 local;
    if (h->ScreenPointToLocal(e.position, local)) {
      const Rect hr = h->rect();
      const Vector2 centreOffset = local - hr.center();
      // Offsets are measured in the track's units; the handle is its child, unscaled in common use.
      grabOffset_ = centreOffset;
    }
  } else {
    UpdateDrag(e);
  }
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine::ui
