/*
 * Chooses each frame between shown and hidden from the newest kind of input, then moves one shared
 * alpha towards that choice. The lists gathered in Start are what HardwareDrives polls; with no
 * input at all the last choice stands.
 */
#include "vehicle/ui/controls_visibility.h"

#include "engine/core/engine.h"
#include "engine/core/math/mathf.h"
#include "engine/input/input.h"
#include "vehicle/ui/dashboard_button.h"
#include "vehicle/ui/ui_controller.h"

using namespace engine;

void OnScreenControlsVisibility::Start() {
  if (groups.empty()) {
    auto* own = GetComponent<ui::CanvasGroup>();
    if (!own) own = gameObject()->AddComponent<ui::CanvasGroup>();
    groups.emplace_back(own);
  }
  for (TROVA_GVM_UIController* c : FindObjectsOfType<TROVA_GVM_UIController>(true)) controls_.emplace_back(c);
  for (GVM_UIDashboardButton* b : FindObjectsOfType<GVM_UIDashboardButton>(true)) switches_.emplace_back(b);
}

bool OnScreenControlsVisibility::HardwareDrives() const {
  for (const auto& c : controls_)
    if (c && c->isActiveAndEnabled() && c->heldByHardware()) return true;
  for (const auto& b : switches_)
    if (b && b->hotkey != KeyCode::None && Input::GetKeyDown(b->hotkey)) return true;
  return false;
}

void OnScreenControlsVisibility::Update() {
  // A press wins over hardware input in the same frame.
  bool touched = Input::GetMouseButtonDown(0);
  for (const Touch& t : Input::touches()) touched = touched || t.phase == TouchPhase::Began;
  if (touched) {
    hidden_ = false;
  } else if (HardwareDrives()) {
    hidden_ = true;
  }
  const float target = hidden_ ? 0.0f : 1.0f;
  // With fadeSeconds 0.25, a 0.05 s frame takes 0.2 off alpha, so the fade lasts five frames. The
  // floor of 1e-3 keeps a zero fadeSeconds from dividing by zero.
  alpha_ = hidden_ ? Mathf::MoveTowards(alpha_, target, Time::unscaledDeltaTime() / Mathf::Max(fadeSeconds, 1e-3f)) : target;
  for (const auto& g : groups)
    if (ui::CanvasGroup* group = g; group && group->alpha != alpha_) group->alpha = alpha_;
}
