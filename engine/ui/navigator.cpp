/*
 * Turns axis and button input into selection changes and presses on the event system. Update moves
 * at once on a new direction and on a timer while it is held, then handles Submit and Cancel. A
 * move scores the reachable controls by their screen positions, worked out afresh, so no links
 * between controls need setting up. keysDriving_ records whether keys or a pointer acted last and
 * decides whether the focus frame may show.
 */
#include "engine/ui/navigator.h"

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

namespace {
constexpr float kAxisOn = 0.5f;  // a stick counts as pushed past half way

Vector2 CentreOf(const Selectable& s) {
  const auto* rt = s.gameObject()->GetComponent<RectTransform>();
  return rt ? rt->screenRect().center() : Vector2{};
}

// Counts t itself as below root, so a control whose own graphic is hit passes.
bool Below(const Transform* t, const Transform* root) {
  for (; t; t = t->parent())
    if (t == root) return true;
  return false;
}

// The direction the devices push this frame: one axis at a time, the larger one.
Vector2 Pushed() {
  const float x = Input::GetAxisRaw("Horizontal"), y = Input::GetAxisRaw("Vertical");
  if (std::fabs(x) < kAxisOn && std::fabs(y) < kAxisOn) return {};
  // A tie goes to the horizontal axis: (0.7, 0.7) gives right.
  if (std::fabs(x) >= std::fabs(y)) return {x > 0 ? 1.0f : -1.0f, 0};
  return {0, y > 0 ? 1.0f : -1.0f};
}
}  // namespace

bool Navigator::Reachable(const Selectable& s) const {
  if (!s.isActiveAndEnabled() || !s.IsInteractable()) return false;
  if (root && !Below(s.transform(), root.get())) return false;
  EventSystem* events = EventSystem::Find();
  if (!events) return false;
  const GameObject* hit = events->Raycast(CentreOf(s));
  return hit && Below(hit->transform(), s.transform());
}

std::vector<Selectable*> Navigator::Candidates() const {
  std::vector<Selectable*> out;
  for (Selectable* s : FindObjectsOfType<Selectable>())
    if (Reachable(*s)) out.push_back(s);
  return out;
}

Selectable* Navigator::Neighbour(const Selectable* from, Vector2 dir) const {
  const std::vector<Selectable*> all = Candidates();
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::infinity();
  if (!from) {
    // The top-left control: highest first, then leftmost.
    for (Selectable* s : all) {
      const Vector2 c = CentreOf(*s);
      // The lowest score wins, and a pixel of height is worth four sideways: (100, 500) scores
      // -1900 and beats (0, 450) at -1800.
      const float score = -c.y * 4 + c.x;
      if (score < bestScore) bestScore = score, best = s;
    }
    return best;
  }
  const Vector2 at = CentreOf(*from);
  for (Selectable* s : all) {
    if (s == from) continue;
    const Vector2 v = CentreOf(*s) - at;
    const float along = v.x * dir.x + v.y * dir.y;
    // Leaves out controls behind or level with the start, with a pixel of margin for small
    // misalignments.
    if (along <= 1) continue;
    // The sideways distance, as dir has length 1. A control 200 straight ahead scores 200; one 100
    // ahead and 60 aside scores 100 + 150 = 250 and loses.
    const float across = std::fabs(v.x * dir.y - v.y * dir.x);
    // Straight on beats off to the side: a control in line wins over a nearer one beside it.
    const float score = along + across * 2.5f;
    if (score < bestScore) bestScore = score, best = s;
  }
  return best;
}

void Navigator::Move(Vector2 dir) {
  EventSystem& events = EventSystem::current();
  GameObject* selected = events.currentSelectedGameObject();
  Selectable* from = selected ? selected->GetComponent<Selectable>() : nullptr;
  if (from && !Reachable(*from)) from = nullptr;
  Selectable* to = from ? Neighbour(from, dir) : Neighbour(nullptr, dir);
  if (to) events.SetSelectedGameObject(to->gameObject());
}

void Navigator::PlaceFrame() {
  RectTransform* frame = focusFrame;
  if (!frame) return;
  EventSystem* events = EventSystem::Find();
  GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
  const Selectable* s = selected ? selected->GetComponent<Selectable>() : nullptr;
  const bool show = keysDriving_ && s && Reachable(*s);
  if (frame->gameObject()->activeSelf() != show) frame->gameObject()->SetActive(show);
  if (!show) return;
  // The frame's canvas may scale differently: place it by screen corners.
  const Rect r = s->gameObject()->GetComponent<RectTransform>()->screenRect();
  // A control 200 pixels wide under a frame scale of 2 needs 100 units, plus 12 of margin. This
  // counts on the frame's anchors being together, so that sizeDelta is the whole size. The
  // fallback to 1 avoids dividing by zero.
  const float scale = frame->transform()->lossyScale().x > 0 ? frame->transform()->lossyScale().x : 1.0f;
  frame->transform()->SetPosition({r.center().x, r.center().y, 0});
  frame->sizeDelta = {r.width / scale + 12, r.height / scale + 12};
}

void Navigator::OnDisable() {
  if (RectTransform* frame = focusFrame) frame->gameObject()->SetActive(false);
  // A direction still held on re-enabling then counts as a new push.
  held_ = {};
}

void Navigator::Update() {
  if (Input::touchCount() > 0 || Input::GetMouseButtonDown(0)) keysDriving_ = false;
  const float dt = Time::unscaledDeltaTime();
  const Vector2 dir = Pushed();
  if (dir.x != 0 || dir.y != 0) {
    if (dir.x != held_.x || dir.y != held_.y) {
      held_ = dir;
      heldFor_ = 0;
      nextRepeat_ = repeatDelay;
      keysDriving_ = true;
      Move(dir);
    } else {
      heldFor_ += dt;
      if (heldFor_ >= nextRepeat_) {
        // With the defaults, moves come at about 0, 0.4, 0.52 and 0.64 s. Raising the threshold
        // instead of restarting the timer keeps late frames from slowing the rate.
        nextRepeat_ += repeatRate;
        Move(dir);
      }
    }
  } else {
    held_ = {};
  }
  if (Input::GetButtonDown("Submit")) {
    EventSystem& events = EventSystem::current();
    GameObject* selected = events.currentSelectedGameObject();
    const Selectable* s = selected ? selected->GetComponent<Selectable>() : nullptr;
    if (s && Reachable(*s)) {
      keysDriving_ = true;
      events.Press(*selected);
    } else {
      Move({0, 1});  // Enter with nothing chosen picks the first control
    }
  }
  if (Input::GetButtonDown("Cancel")) onCancel.Invoke();
  // Comes last so the frame lands on the control selected this frame.
  PlaceFrame();
}

}  // namespace engine::ui
