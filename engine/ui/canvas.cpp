/*
 * Works out how canvases relate to the screen and to each other, and what the groups above an
 * element allow. A canvas takes its scale from the CanvasScaler beside it and registers with the
 * event system while enabled. A CanvasGroup records itself on its RectTransform, and GroupsAbove
 * combines such groups from the element upwards.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// At least one pixel each way, so the scale computation never takes the logarithm of zero.
Vector2 ScreenSize() {
  return {static_cast<float>(std::max(1, Screen::width())), static_cast<float>(std::max(1, Screen::height()))};
}

// ---- Canvas ----

float Canvas::scaleFactor() const {
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  const float s = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(ScreenSize()) : 1.0f;
  // A zero, negative, tiny or non-finite scale, such as a constant factor of 0, falls back to 1.
  return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

bool Canvas::isRootCanvas() const {
  for (const Transform* p = transform()->parent(); p; p = p->parent())
    if (const Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // The walk goes on to the top, so the highest enabled canvas wins; disabled ones are passed
  // over.
  for (const Transform* p = transform()->parent(); p; p = p->parent())
    if (Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() { EventSystem::current().Register(this); }

void Canvas::OnDisable() {
  if (EventSystem* es = EventSystem::Find()) es->Unregister(this);
}

// ---- CanvasScaler ----

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  const float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
  const float fx = screen.x / rw, fy = screen.y / rh;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(fx, fy);
    case ScreenMatchMode::Shrink:
      return std::max(fx, fy);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // This equals fx^(1-t) * fy^t. An 800x600 reference on a 1600x600 screen has fx 2 and fy 1, so t
  // = 0.5 gives about 1.41.
  return std::exp2(std::log2(fx) * (1 - t) + std::log2(fy) * t);
}

// ---- CanvasGroup ----

void CanvasGroup::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void CanvasGroup::OnEnable() {
  if (RectTransform* rt = GetComponent<RectTransform>()) rt->group_ = this;
}

void CanvasGroup::OnDisable() {
  // Cleared only if it still points here, so another group's registration survives.
  if (RectTransform* rt = GetComponent<RectTransform>(); rt && rt->group_ == this) rt->group_ = nullptr;
}

GroupState GroupsAbove(const Component& element) {
  GroupState s;
  // Returns false when the chain ends. The group is applied first, so one that ignores its parents
  // still counts itself. Two nested alphas of 0.5 give 0.25.
  auto add = [&s](const CanvasGroup& g) {
    s.alpha *= std::clamp(g.alpha, 0.0f, 1.0f);
    s.interactable = s.interactable && g.interactable;
    s.blocksRaycasts = s.blocksRaycasts && g.blocksRaycasts;
    return !g.ignoreParentGroups;
  };
  // An interface element knows the groups above it until the hierarchy changes.
  if (const RectTransform* rt = element.GetComponent<RectTransform>()) {
    const RectTransform::Links& l = rt->links();
    if (l.groupsComplete) {
      // Stopping early relies on the links listing the nearest group first.
      for (int i = 0; i < l.groupCount; ++i)
        if (!add(*l.groups[i])) break;
      return s;
    }
  }
  // Taken when there is no RectTransform or its list of groups is incomplete. Inactive groups
  // neither count nor end the chain.
  for (const Transform* t = element.transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>();
    if (g && g->isActiveAndEnabled() && !add(*g)) break;
  }
  return s;
}

}  // namespace engine::ui
