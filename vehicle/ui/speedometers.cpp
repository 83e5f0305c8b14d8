/*
 * Turns the controller's speed, revs and gear into needle rotations, digits and bar fills, and
 * writes nothing back to the vehicle. The needle gauges look up the vehicle and their tagged
 * needles afresh on each call, so they hold no reference between calls. The digital read-out keeps
 * its vehicle and searches again only while that handle is empty.
 */
#include "vehicle/ui/speedometers.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings/gvm_settings.h"

using namespace engine;

namespace {
// X and Y are read back and kept; a null needle is ignored, so callers can pass tag lookups
// unchecked.
void SetLocalZ(GameObject* g, float z) {
  if (!g) return;
  const Vector3 e = g->transform()->localEulerAngles();
  g->transform()->SetLocalEulerAngles({e.x, e.y, z});
}
}  // namespace

void TROVA_MeterNeedle::Update() {
  if (!settings_) settings_ = TROVA_GVM_Settings::InstanceOrDefaults();
  const TROVA_GVM_Settings* settings = settings_.get();
  if (settings && settings->uiType == TROVA_GVM_Settings::UIType::None) {
    gameObject()->SetActive(false);
    return;
  }
  const TROVA_GVM_CarControllerV3* v = FindObjectOfType<TROVA_GVM_CarControllerV3>();
  if (!v || !v->canControl) return;
  const bool mph = settings && settings->units == TROVA_GVM_Settings::Units::MPH;
  SetLocalZ(GameObject::FindWithTag("light1"), RPMNeedleZ(v->engineRPM));
  // At 100 km/h this gives 10 degrees in km/h mode, -(150 - 160), and 98 in mph mode, -(62 - 160).
  SetLocalZ(GameObject::FindWithTag("light"), SpeedNeedleZ(v->speed, mph));
  SetLocalZ(canvasNeedle, CanvasNeedleZ(v->speed, mph));
}

void TROVA_Speedometers::FixedUpdate() {
  const TROVA_GVM_CarControllerV3* v = FindObjectOfType<TROVA_GVM_CarControllerV3>();
  GameObject* needle = GameObject::FindWithTag("light");
  if (!v || !needle) return;
  // At 90 km/h: 13 - 0.5 * 209 = -91.5 degrees. Nothing clamps it, so faster than 180 km/h swings
  // past endPosition.
  needle->transform()->SetLocalEulerAngles({NeedleX(v->speed), 0, 0});
}

void TROVA_speedometercarsnew::FixedUpdate() {
  if (!vehicle_) {
    vehicle_ = player ? player->GetComponent<TROVA_GVM_CarControllerV3>() : FindObjectOfType<TROVA_GVM_CarControllerV3>();
    if (!vehicle_) return;
  }
  const TROVA_GVM_CarControllerV3& v = *vehicle_;
  // The cast drops the fraction, so 59.9 reads 59.
  const int kmh = static_cast<int>(v.speed);
  if (speedText && kmh != shownSpeed_) {
    speedText->text = std::to_string(kmh);
    shownSpeed_ = kmh;
  }
  if (gearText && v.currentGear != shownGear_) {
    gearText->text = std::to_string(v.currentGear);
    shownGear_ = v.currentGear;
  }
  if (gearBar) gearBar->fillAmount = static_cast<float>(v.currentGear) / 6.0f;
  // The test on maxspeed avoids a division by zero; the bar then reads empty.
  if (speedBar) speedBar->fillAmount = v.maxspeed > 0 ? v.speed / v.maxspeed : 0.0f;
}
