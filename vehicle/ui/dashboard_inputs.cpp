/*
 * Copies the player vehicle's state to the screen instruments once a frame. Update first checks
 * the settings, then the vehicle, then shows or hides gauges, mirrors the figures and finally
 * turns the needles with the angle helpers and Point.
 */
#include "vehicle/ui/dashboard_inputs.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "vehicle/gvm.h"
#include "vehicle/settings/gvm_settings.h"

using namespace engine;

void TROVA_GVM_DashboardInputs::Awake() { settings_ = TROVA_GVM_Settings::InstanceOrDefaults(); }

void TROVA_GVM_DashboardInputs::Point(GameObject* needle, float rotation) {
  if (!needle) return;
  const Vector3 e = needle->transform()->eulerAngles();
  // Only Z is replaced, so a tilted needle keeps its X and Y; 7000 rpm gives 140 degrees, written
  // as -140.
  needle->transform()->SetEulerAngles({e.x, e.y, -rotation});
}

void TROVA_GVM_DashboardInputs::Update() {
  if (!settings_) settings_ = TROVA_GVM_Settings::InstanceOrDefaults();
  if (settings_ && settings_->uiType == TROVA_GVM_Settings::UIType::None) {
    gameObject()->SetActive(false);
    // Disabled as well as hidden, so reactivating the object alone does not restart the updates.
    SetEnabled(false);
    return;
  }
  const TROVA_GVM_CarControllerV3* v = TROVA_GVM_SceneManager::Instance()->activePlayerVehicle;
  if (!v || !v->canControl || v->externalController) return;

  auto gauge = [](GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
  };
  gauge(NOSGauge, v->useNOS);
  gauge(turboGauge, v->useTurbo);
  gauge(heatGauge, v->useEngineHeat);
  gauge(fuelGauge, v->useFuelConsumption);

  RPM = v->engineRPM;
  KMH = v->speed;
  direction = v->direction;
  Gear = static_cast<float>(v->currentGear);
  changingGear = v->changingGear;
  NGear = v->NGear;
  // The lamps follow the aids' ABSAct and ESPAct, not the ABS and ESP switches.
  ABS = v->ABSAct;
  ESP = v->ESPAct;
  Park = v->handbrakeInput > 0.1f;
  Headlights = v->lowBeamHeadLightsOn || v->highBeamHeadLightsOn;
  indicators = v->indicatorsOn;

  // Without settings the dial reads km/h. Only the needle converts: at 100 km/h it turns 62
  // degrees in mph, while KMH stays 100.
  const bool mph = settings_ && settings_->units == TROVA_GVM_Settings::Units::MPH;
  RPMNeedleRotation = RPMAngle(v->engineRPM);
  KMHNeedleRotation = SpeedAngle(v->speed, mph);
  BoostNeedleRotation = TurboAngle(v->turboBoost);
  NoSNeedleRotation = NoSAngle(v->NoS);
  heatNeedleRotation = HeatAngle(v->engineHeat);
  fuelNeedleRotation = FuelAngle(v->fuelTank, v->fuelTankCapacity);
  Point(RPMNeedle, RPMNeedleRotation);
  Point(KMHNeedle, KMHNeedleRotation);
  Point(turboNeedle, BoostNeedleRotation);
  Point(NoSNeedle, NoSNeedleRotation);
  Point(heatNeedle, heatNeedleRotation);
  Point(fuelNeedle, fuelNeedleRotation);
}
