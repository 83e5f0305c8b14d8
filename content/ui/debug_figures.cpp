// What the debug overlay (F1) shows of the driving: the player vehicle's live figures and the
// control panel's readings.
#include "content/ui/dashboard.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/debug/watch.h"
#include "vehicle/gvm.h"
#include "vehicle/settings/gvm_settings.h"
#include "vehicle/ui/mobile_buttons.h"

namespace content {

// Registers two groups of figures with the panel as owner. Nothing is read here: the lambdas run
// later, when the overlay asks for figures, so they show the state of that moment. The second one
// keeps the raw panel pointer, which is valid only because the watch ends with the panel.
void WatchDriving(TROVA_GVM_MobileButtons* panel) {
  using engine::debug::Figures;
  engine::debug::Watch(panel, "Player vehicle", [](Figures& f) {
    // Found, not made: the overlay draws during rendering, where no object may be created.
    const TROVA_GVM_SceneManager* m = engine::FindObjectOfType<TROVA_GVM_SceneManager>();
    // No manager and a manager with no active vehicle both end as null, so one check covers them.
    // Looking both up on each call lets the figures follow a change of vehicle.
    const TROVA_GVM_CarControllerV3* v = m ? m->activePlayerVehicle.get() : nullptr;
    if (!v) {
      f.Add("vehicle", "none");
      return;
    }
    f.Add("speed km/h", v->speed, "%.1f");
    f.Add("engine rpm", v->engineRPM, "%.0f");
    f.Add("gear", v->currentGear, "%.0f");
    f.Add("direction", v->direction, "%.0f");
    f.Add("changing gear", v->changingGear ? "yes" : "no");
    f.Add("engine", v->engineRunning ? "running" : "off");
    // Loss of control is tested first, so a vehicle with canControl off shows "none" even when
    // externalController is set.
    f.Add("control", !v->canControl ? "none" : v->externalController ? "external" : "player");
    const engine::Component* driver = v->seat.driver();
    // The order matters: null first, then the vehicle sitting in its own seat, then the panel by
    // its type. Any other component counts as "automatic".
    f.Add("driver", !driver                                                   ? "nobody"
                    : driver == v                                             ? "keyboard scheme"
                    : dynamic_cast<const TROVA_GVM_MobileButtons*>(driver) ? "on-screen controls"
                                                                              : "automatic");
    f.Add("gas", v->gasInput, "%.2f");
    f.Add("brake", v->brakeInput, "%.2f");
    f.Add("steer", v->steerInput, "%.2f");
    f.Add("handbrake", v->handbrakeInput, "%.2f");
    f.Add("boost", v->boostInput, "%.2f");
    f.Add("nitrous %", v->NoS, "%.0f");
    f.Add("aids acting", v->ABSAct ? (v->ESPAct ? "ABS ESP" : "ABS") : (v->ESPAct ? "ESP" : "-"));
    const engine::Vector3 p = v->transform()->position();
    f.Add("x m", p.x, "%.2f");
    f.Add("z m", p.z, "%.1f");
  });
  // The settings handle is captured once, at registration, but the layout is read through it on
  // each call.
  engine::debug::Watch(panel, "Driving controls", [panel, s = TROVA_GVM_Settings::InstanceOrDefaults()](Figures& f) {
    static const char* const kLayouts[] = {"touch buttons", "tilt", "wheel"};
    // The enum's number picks the name, so the table must keep the enum's order. The remainder
    // wraps values past the end: 4 would show "tilt".
    if (s) f.Add("layout", kLayouts[static_cast<int>(s->mobileController) % 3]);
    f.Add("gas", panel->gasInput, "%.2f");
    f.Add("brake", panel->brakeInput, "%.2f");
    // One signed figure, right positive: left 0.25 alone gives -0.25, and equal presses cancel to
    // +0.00.
    f.Add("left / right", panel->rightInput - panel->leftInput, "%+.2f");
    f.Add("wheel", panel->steeringWheelInput, "%+.2f");
    f.Add("tilt", panel->gyroInput, "%+.2f");
    f.Add("handbrake", panel->handbrakeInput, "%.2f");
    f.Add("nitrous", panel->NOSInput, "%.2f");
  });
}

}  // namespace content
