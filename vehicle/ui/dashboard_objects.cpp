/*
 * Drives cockpit dials and lamps from the vehicle above this object. Awake records each dial's
 * modelled rotation, and Update turns the dials from those poses and sets the lamps' brightness.
 */
#include "vehicle/ui/dashboard_objects.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "vehicle/car_controller.h"

using namespace engine;

void TROVA_GVM_DashboardObjects::Awake() {
  carController = GetComponentInParent<TROVA_GVM_CarControllerV3>(true);
  if (RPMMeterDial) RPMMeterDialRotation = RPMMeterDial->transform()->localRotation();
  if (speedOMeterDial) speedOMeterDialRotation = speedOMeterDial->transform()->localRotation();
  if (engineHeatDial) engineHeatDialRotation = engineHeatDial->transform()->localRotation();
  if (fuelDial) fuelDialRotation = fuelDial->transform()->localRotation();
}

void TROVA_GVM_DashboardObjects::Turn(GameObject* dial, const Quaternion& initial, float degrees) const {
  if (!dial) return;
  static constexpr Vector3 kAxes[] = {Vector3::right(), Vector3::up(), Vector3::forward()};
  // The enum value is the array index, so the axes must stay in X, Y, Z order.
  const Vector3 axis = kAxes[static_cast<int>(rotateAround)];
  // Starts from the recorded pose each time, so turns never add up across frames. Multiplying on
  // the right turns about the dial's own axis: 0.04 x 5000 rpm gives -200 degrees.
  dial->transform()->SetLocalRotation(initial * Quaternion::AngleAxis(-degrees, axis));
}

void TROVA_GVM_DashboardObjects::Update() {
  const TROVA_GVM_CarControllerV3* v = carController;
  if (!v) return;
  Turn(RPMMeterDial, RPMMeterDialRotation, RPMMeterDialMultiplier * v->engineRPM);
  Turn(speedOMeterDial, speedOMeterDialRotation, speedOMeterDialMultiplier * v->speed);
  Turn(engineHeatDial, engineHeatDialRotation, engineHeatDialMultiplier * v->engineHeat);
  Turn(fuelDial, fuelDialRotation, fuelDialMultiplier * v->fuelTank);
  const bool lit = v->lowBeamHeadLightsOn || v->highBeamHeadLightsOn;
  for (const Handle<Light>& h : dashboardLights) {
    Light* l = h;
    if (!l) continue;
    // Lamps go dark through zero intensity and stay enabled; one switched off elsewhere is enabled
    // again below.
    l->intensity = lit ? lightIntensity : 0.0f;
    if (!l->enabled()) l->SetEnabled(true);
  }
}
