/*
 * Small, independent menu effects: a sliding panel, a delayed hide, a button recolour, two
 * turntables and a vibration call. Only the panel depends on an order of calls: Awake records
 * where it starts, Update eases it to finalPosition, and OnDisable puts it back so that the next
 * showing slides again.
 */
#include "career/menu_behaviours.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

// ---- sliding panel ----

Vector3 AnimScript::Position() const {
  // SetPosition makes the same choice, so positions are read and written in the same coordinates.
  if (auto* rt = GetComponent<ui::RectTransform>()) {
    const Vector2 p = rt->anchoredPosition();
    return {p.x, p.y, 0};
  }
  return transform()->localPosition();
}

void AnimScript::SetPosition(Vector3 p) {
  if (auto* rt = GetComponent<ui::RectTransform>()) {
    rt->SetAnchoredPosition({p.x, p.y});
  } else {
    transform()->SetLocalPosition(p);
  }
}

void AnimScript::Awake() { start_ = Position(); }

void AnimScript::Update() {
  const Vector3 p = Position();
  // Covers a tenth of the remaining distance per frame: from 0 towards 100 it goes 10, 19, 27.1,
  // so the pace follows the frame rate.
  SetPosition(p + (finalPosition - p) * 0.1f);
}

void AnimScript::OnDisable() { SetPosition(start_); }

// ---- self-hiding image ----

void TROVA_AnimationEventExtension::OnEnable() { StartCoroutine(HideLater()); }

Routine TROVA_AnimationEventExtension::HideLater() {
  co_await WaitForSeconds(kDelay);
  if (Img) Img->SetActive(false);
}

// ---- button recolour ----

const MethodTable* TROVA_BUTTONCOLORCHANGE::methods() const {
  static const MethodTable t = MethodTable().Message("changebuttoncolor", &TROVA_BUTTONCOLORCHANGE::changebuttoncolor);
  return &t;
}

void TROVA_BUTTONCOLORCHANGE::changebuttoncolor() {
  if (!button1) return;
  // Editing a copy keeps the block's other settings.
  ui::ColorBlock colors = button1->colors;
  colors.normalColor = colors.highlightedColor = colors.pressedColor = wantedcolor;
  button1->colors = colors;
}

// ---- turntables ----

void TROVA_TouchRotate::Update() {
  if (Input::touchCount() < 1) return;
  const Touch t = Input::GetTouch(0);
  // The movement is already per frame, so no time factor is needed: 20 units at a modifier of 0.5
  // turn it 10 degrees.
  if (t.phase == TouchPhase::Moved) transform()->Rotate({0, t.deltaPosition.x * roatateSpeedModifier, 0}, Space::World);
}

void TROVA_Rotate::Update() { transform()->Rotate({0, rotatespeed, 0}, Space::World); }

// ---- vibration ----

const MethodTable* TROVA_Vibrate::methods() const {
  static const MethodTable t = MethodTable().Message("vibration", &TROVA_Vibrate::vibration);
  return &t;
}

void TROVA_Vibrate::vibration() { Handheld::Vibrate(); }
