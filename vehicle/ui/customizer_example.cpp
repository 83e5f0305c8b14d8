/*
 * Runs the tuning screen as two states, open and closed, with SetCustomizationMode as the place
 * that switches between them. Opening freezes the vehicle, hides the driving controls and fills
 * the widgets; closing puts back what was saved on opening. In between, the handlers carry values
 * from the widgets through Vehicle() to the Tune functions, and CheckUIs carries the vehicle's
 * figures back to the widgets. Update keeps the driver's seat taken and clears old status
 * messages.
 */
#include "vehicle/ui/customizer_example.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/math/mathf.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "vehicle/customization.h"
#include "vehicle/gvm.h"
#include "vehicle/lights/light.h"
#include "vehicle/settings/ground_materials.h"
#include "vehicle/wheel_collider.h"

using namespace engine;
namespace Tune = TROVA_GVM_Customization;
using WheelType = TROVA_GVM_CarControllerV3::WheelType;

const MethodTable* TROVA_GVM_CustomizerExample::methods() const {
  // The static table is built on the first call and shared by every instance, so the returned
  // pointer stays valid after the call.
  static const MethodTable table = MethodTable()
                                       .Message("CloseAllMenus", &TROVA_GVM_CustomizerExample::CloseAllMenus)
                                       .Message("RepairCar", &TROVA_GVM_CustomizerExample::RepairCar)
                                       .Message("SaveStats", &TROVA_GVM_CustomizerExample::SaveStats)
                                       .Message("LoadStats", &TROVA_GVM_CustomizerExample::LoadStats)
                                       .Message("ResetStats", &TROVA_GVM_CustomizerExample::ResetStats)
                                       .Message("CheckUIs", &TROVA_GVM_CustomizerExample::CheckUIs)
                                       .Message("Close", &TROVA_GVM_CustomizerExample::Close);
  return &table;
}

void TROVA_GVM_CustomizerExample::OnEnable() { instance_.Claim(*this); }

// Closing here keeps a screen that is disabled while open from leaving the vehicle frozen, its
// seat taken and the driving controls hidden.
void TROVA_GVM_CustomizerExample::OnDisable() {
  instance_.Release(*this);
  if (open_) Close();
}

void TROVA_GVM_CustomizerExample::Start() {
  // Both objects follow open_ instead of assuming a closed screen, so one opened before Start runs
  // stays open.
  if (GameObject* w = workshop) w->SetActive(open_);
  if (GameObject* b = openButton) b->SetActive(!open_);
  CheckUIs();
}

// An explicitly set vehicle wins. Otherwise the player's vehicle is looked up afresh on each call,
// so the result can change while the screen is open; closing therefore relies on held_ instead.
TROVA_GVM_CarControllerV3* TROVA_GVM_CustomizerExample::Vehicle() const {
  if (TROVA_GVM_CarControllerV3* v = vehicle) return v;
  const TROVA_GVM_SceneManager* m = FindObjectOfType<TROVA_GVM_SceneManager>();
  return m ? m->activePlayerVehicle.get() : nullptr;
}

// Looks at input fields found in the scene, not just this screen's three, so typing the toggle
// key's letter into a field does not open or close the screen.
bool TROVA_GVM_CustomizerExample::FieldFocused() const {
  for (const ui::InputField* f : FindObjectsOfType<ui::InputField>())
    if (f->isFocused()) return true;
  return false;
}

void TROVA_GVM_CustomizerExample::Update() {
  if (toggleKey != KeyCode::None && Input::GetKeyDown(toggleKey) && !FieldFocused()) SetCustomizationMode(!open_);
  if (open_) {
    // The smoke preview takes the seat while it runs; once it lets go the screen holds it again.
    TROVA_GVM_CarControllerV3* car = held_;
    if (car && car->seat.empty()) {
      car->seat.Take(*this);
      // Whoever just left the seat may have left a pedal pressed, so the inputs are cleared again.
      Idle(*car);
    }
  }
  if (ui::Text* s = statusText; s && !s->text.empty() && Time::unscaledTime() >= statusUntil_) s->text.clear();
}

// A new message replaces the old one and restarts its time: shown at 10 s with statusSeconds 2.5,
// it goes at the first Update at or after 12.5 s. Unscaled time lets it expire even while game
// time stands still.
void TROVA_GVM_CustomizerExample::ShowStatus(const std::string& text) {
  ui::Text* s = statusText;
  if (!s) return;
  s->text = text;
  statusUntil_ = Time::unscaledTime() + statusSeconds;
}

// ---- opening and closing ----

void TROVA_GVM_CustomizerExample::Open(TROVA_GVM_CarControllerV3* bus) {
  // Closing must come first. It releases the vehicle held so far and clears `vehicle`, so doing it
  // after the assignment would lose `bus`; without it, the call below would find the screen
  // already open and only refill the controls.
  if (open_) Close();
  vehicle = bus;
  SetCustomizationMode(true);
}

void TROVA_GVM_CustomizerExample::Close() { SetCustomizationMode(false); }

// The pedals, steering and handbrake rest at 0, but the boost input is set to 1.
void TROVA_GVM_CustomizerExample::Idle(TROVA_GVM_CarControllerV3& car) {
  car.gasInput = car.brakeInput = car.steerInput = car.handbrakeInput = 0;
  car.boostInput = 1;
}

// Saves before it changes: the velocities are read before the body turns kinematic, and canControl
// before SetCustomizationMode puts the vehicle into customization mode. With no body the saved
// motion is zero, and Unhold skips it.
void TROVA_GVM_CustomizerExample::Hold(TROVA_GVM_CarControllerV3& car) {
  held_ = &car;
  heldControl_ = car.canControl;
  RigidBody* body = car.rigid();
  heldKinematic_ = body && body->isKinematic;
  heldVelocity_ = body ? body->velocity() : Vector3{};
  heldAngularVelocity_ = body ? body->angularVelocity() : Vector3{};
  if (body) body->isKinematic = true;
  car.seat.Take(*this);
  Idle(car);
}

// Undoes Hold. The kinematic flag goes back before the velocities, so that they are given to a
// body in its former mode; a vehicle frozen at velocity (0, 0, 12) gets (0, 0, 12) back.
void TROVA_GVM_CustomizerExample::Unhold(TROVA_GVM_CarControllerV3& car) {
  car.seat.Leave(*this);
  car.canControl = heldControl_;
  if (RigidBody* body = car.rigid()) {
    body->isKinematic = heldKinematic_;
    body->SetVelocity(heldVelocity_);
    body->SetAngularVelocity(heldAngularVelocity_);
  }
  held_ = nullptr;
}

// Asking for the present state switches nothing, so a second open cannot save the frozen vehicle's
// zeroed motion over the real one, and a second close cannot restore twice. A repeated open still
// refreshes the controls.
void TROVA_GVM_CustomizerExample::SetCustomizationMode(bool state) {
  if (state == open_) {
    if (state) CheckUIs();
    return;
  }
  // Closing works on the vehicle that was frozen, even if the player's active vehicle has changed
  // since. If it is null by then, only the screen and the hidden objects are put back.
  TROVA_GVM_CarControllerV3* car = state ? Vehicle() : held_.get();
  if (state) {
    // Leaves before open_ is set, so with no vehicle the screen stays closed and a later attempt
    // starts from the beginning.
    if (!car) {
      Tune::SetCustomizationMode(nullptr, true);  // says what is missing
      return;
    }
    open_ = true;
    Hold(*car);
    Tune::SetCustomizationMode(car, true);
    // Records only the objects that were active at this moment, so closing does not switch on
    // something that was already off. With three listed and one of them off, two are hidden and
    // the same two return.
    hidden_.clear();
    for (const auto& h : hideWhileOpen) {
      GameObject* g = h;
      if (g && g->activeSelf()) {
        g->SetActive(false);
        hidden_.emplace_back(g);
      }
    }
    if (GameObject* w = workshop) w->SetActive(true);
    if (GameObject* b = openButton) b->SetActive(false);
    CheckUIs();
    return;
  }
  open_ = false;
  CloseAllMenus();
  if (car) {
    // Customization mode ends before Unhold, so the saved control state and motion are written
    // last and win over whatever this call sets.
    Tune::SetCustomizationMode(car, false);
    Unhold(*car);
  }
  for (const auto& h : hidden_)
    if (GameObject* g = h) g->SetActive(true);
  hidden_.clear();
  if (GameObject* w = workshop) w->SetActive(false);
  if (GameObject* b = openButton) b->SetActive(true);
  // Forgets the vehicle given to Open, so the next plain opening goes to the player's active
  // vehicle.
  vehicle = nullptr;
}

// ---- menus ----

void TROVA_GVM_CustomizerExample::OpenMenu(GameObject* menu) {
  if (!menu) return;
  // Choosing the menu that is already open closes it.
  if (menu->activeSelf()) {
    menu->SetActive(false);
    return;
  }
  // Closing the others first keeps at most one of the four menus open.
  CloseAllMenus();
  menu->SetActive(true);
}

void TROVA_GVM_CustomizerExample::CloseAllMenus() {
  for (const auto* h : {&wheelsMenu, &configurationMenu, &steeringAssistancesMenu, &colorsMenu})
    if (GameObject* m = *h) m->SetActive(false);
}

// ---- handlers ----

void TROVA_GVM_CustomizerExample::SetFrontCambersBySlider(ui::Slider* s) {
  if (s) Tune::SetFrontCambers(Vehicle(), s->value());
}
void TROVA_GVM_CustomizerExample::SetRearCambersBySlider(ui::Slider* s) {
  if (s) Tune::SetRearCambers(Vehicle(), s->value());
}

void TROVA_GVM_CustomizerExample::TogglePreviewSmokeByToggle(ui::Toggle* t) {
  if (!t) return;
  TROVA_GVM_CarControllerV3* car = Vehicle();
  // Must run before the freeze below; the other way round, ending the preview would undo it.
  Tune::SetSmokeParticle(car, t->isOn());
  // The preview lets the body go when it ends; the open screen keeps holding it.
  if (car && open_ && !t->isOn())
    if (RigidBody* body = car->rigid()) body->isKinematic = true;
}

void TROVA_GVM_CustomizerExample::TogglePreviewExhaustFlameByToggle(ui::Toggle* t) {
  if (t) Tune::SetExhaustFlame(Vehicle(), t->isOn());
}

void TROVA_GVM_CustomizerExample::SetSmokeColorByColorPicker(TROVA_GVM_ColorPickerBySliders* picker) {
  if (picker) Tune::SetSmokeColor(Vehicle(), 0, picker->Read());
}

void TROVA_GVM_CustomizerExample::SetHeadlightColorByColorPicker(TROVA_GVM_ColorPickerBySliders* picker) {
  if (picker) Tune::SetHeadlightsColor(Vehicle(), picker->Read());
}

// The slider's value is cut down to a catalogue index, so 2.9 picks entry 2. NaN, infinity and
// negative values are refused before the cast, because converting a float that size_t cannot hold
// is undefined. An index past the end or an entry without a wheel changes nothing.
void TROVA_GVM_CustomizerExample::ChangeWheelsBySlider(ui::Slider* s) {
  if (!s) return;
  const auto catalogue = TROVA_GVM_ChangableWheels::Instance();
  const float v = s->value();
  if (!catalogue || !std::isfinite(v) || v < 0) return;
  const auto index = static_cast<size_t>(v);
  if (index >= catalogue->wheels.size() || !catalogue->wheels[index].wheel) return;
  Tune::ChangeWheels(Vehicle(), *catalogue->wheels[index].wheel);
}

void TROVA_GVM_CustomizerExample::SetFrontSuspensionTargetsBySlider(ui::Slider* s) {
  if (s) Tune::SetFrontSuspensionsTargetPos(Vehicle(), s->value());
}
void TROVA_GVM_CustomizerExample::SetRearSuspensionTargetsBySlider(ui::Slider* s) {
  if (s) Tune::SetRearSuspensionsTargetPos(Vehicle(), s->value());
}
void TROVA_GVM_CustomizerExample::SetAllSuspensionTargetsByButton(float strength) {
  Tune::SetAllSuspensionsTargetPos(Vehicle(), strength);
  CheckUIs();  // the two ride-height sliders follow
}
void TROVA_GVM_CustomizerExample::SetFrontSuspensionDistancesBySlider(ui::Slider* s) {
  if (s) Tune::SetFrontSuspensionsDistances(Vehicle(), s->value());
}
void TROVA_GVM_CustomizerExample::SetRearSuspensionDistancesBySlider(ui::Slider* s) {
  if (s) Tune::SetRearSuspensionsDistances(Vehicle(), s->value());
}

// With the default range of 0.5 to 0.95, a slider at 1 applies 0.95, and the slider keeps showing
// 1 until CheckUIs next runs.
void TROVA_GVM_CustomizerExample::SetGearShiftingThresholdBySlider(ui::Slider* s) {
  if (s)
    Tune::SetGearShiftingThreshold(Vehicle(),
                                   Mathf::Clamp(s->value(), gearShiftingThresholdRange.x, gearShiftingThresholdRange.y));
}
void TROVA_GVM_CustomizerExample::SetClutchThresholdBySlider(ui::Slider* s) {
  if (s) Tune::SetClutchThreshold(Vehicle(), Mathf::Clamp(s->value(), clutchThresholdRange.x, clutchThresholdRange.y));
}

void TROVA_GVM_CustomizerExample::SetDriveTrainModeByDropdown(ui::Dropdown* d) {
  if (!d) return;
  // CheckUIs sets the caption by casting _wheelTypeChoise to int, so the two agree only while the
  // enum numbers FWD, RWD and AWD as 0, 1 and 2. Reordering the entries or the enum means changing
  // both places.
  switch (d->value()) {
    case 0: Tune::SetDrivetrainMode(Vehicle(), WheelType::FWD); break;
    case 1: Tune::SetDrivetrainMode(Vehicle(), WheelType::RWD); break;
    case 2: Tune::SetDrivetrainMode(Vehicle(), WheelType::AWD); break;
    default:
      // Not a choice here: the caption goes back to what the bus drives with.
      if (const TROVA_GVM_CarControllerV3* car = Vehicle()) d->SetValueWithoutNotify(static_cast<int>(car->_wheelTypeChoise));
      break;
  }
}

void TROVA_GVM_CustomizerExample::SetCounterSteeringByToggle(ui::Toggle* t) {
  if (t) Tune::SetCounterSteering(Vehicle(), t->isOn());
}
void TROVA_GVM_CustomizerExample::SetNOSByToggle(ui::Toggle* t) {
  if (t) Tune::SetNOS(Vehicle(), t->isOn());
}
void TROVA_GVM_CustomizerExample::SetTurboByToggle(ui::Toggle* t) {
  if (t) Tune::SetTurbo(Vehicle(), t->isOn());
}
void TROVA_GVM_CustomizerExample::SetExhaustFlameByToggle(ui::Toggle* t) {
  if (t) Tune::SetUseExhaustFlame(Vehicle(), t->isOn());
}
void TROVA_GVM_CustomizerExample::SetRevLimiterByToggle(ui::Toggle* t) {
  if (t) Tune::SetRevLimiter(Vehicle(), t->isOn());
}
void TROVA_GVM_CustomizerExample::SetClutchMarginByToggle(ui::Toggle* t) {
  if (t) Tune::SetClutchMargin(Vehicle(), t->isOn());
}
void TROVA_GVM_CustomizerExample::SetESP(ui::Toggle* t) {
  if (t) Tune::SetESP(Vehicle(), t->isOn());
}
void TROVA_GVM_CustomizerExample::SetABS(ui::Toggle* t) {
  if (t) Tune::SetABS(Vehicle(), t->isOn());
}
void TROVA_GVM_CustomizerExample::SetTCS(ui::Toggle* t) {
  if (t) Tune::SetTCS(Vehicle(), t->isOn());
}
void TROVA_GVM_CustomizerExample::SetSH(ui::Toggle* t) {
  if (t) Tune::SetSH(Vehicle(), t->isOn());
}

// With the default range, 150000 is applied as 100000 and 5000 as 10000. A vehicle with stiffer
// springs needs a wider springForceRange, or the first move of the slider softens them.
void TROVA_GVM_CustomizerExample::SetFrontSuspensionsSpringForceBySlider(ui::Slider* s) {
  if (s) Tune::SetFrontSuspensionsSpringForce(Vehicle(), Mathf::Clamp(s->value(), springForceRange.x, springForceRange.y));
}
void TROVA_GVM_CustomizerExample::SetRearSuspensionsSpringForceBySlider(ui::Slider* s) {
  if (s) Tune::SetRearSuspensionsSpringForce(Vehicle(), Mathf::Clamp(s->value(), springForceRange.x, springForceRange.y));
}
// Front and rear dampers share springDamperRange; by default 500 is raised to 1000.
void TROVA_GVM_CustomizerExample::SetFrontSuspensionsSpringDamperBySlider(ui::Slider* s) {
  if (s) Tune::SetFrontSuspensionsSpringDamper(Vehicle(), Mathf::Clamp(s->value(), springDamperRange.x, springDamperRange.y));
}
void TROVA_GVM_CustomizerExample::SetRearSuspensionsSpringDamperBySlider(ui::Slider* s) {
  if (s) Tune::SetRearSuspensionsSpringDamper(Vehicle(), Mathf::Clamp(s->value(), springDamperRange.x, springDamperRange.y));
}

float TROVA_GVM_CustomizerExample::StringToFloat(std::string_view text, float defaultValue) {
  // engine::ParseFloat reads the whole text with from_chars (no locale) and refuses what is not
  // a finite float: "nan", "inf", and a number no float holds.
  return engine::ParseFloat(text).value_or(defaultValue);
}

// Writes without raising the change event, so a field's handler can correct its own text without
// being called again.
void TROVA_GVM_CustomizerExample::ShowNumber(ui::InputField* field, float value) {
  if (field) field->SetTextWithoutNotify(engine::ToString(value));
}

// Unreadable text does not keep the old figure: "abc" asks for the default of 200. The field is
// then rewritten from the vehicle, so it shows the figure in force and not the text typed.
void TROVA_GVM_CustomizerExample::SetMaximumSpeedByInputField(ui::InputField* f) {
  if (!f) return;
  TROVA_GVM_CarControllerV3* car = Vehicle();
  Tune::SetMaximumSpeed(car, StringToFloat(f->text(), kDefaultMaxSpeed));
  if (car) ShowNumber(f, car->maxspeed);
}
// Takes the same path as the speed field, with 2000 as the fallback and engineTorque as the figure
// shown afterwards.
void TROVA_GVM_CustomizerExample::SetMaximumTorqueByInputField(ui::InputField* f) {
  if (!f) return;
  TROVA_GVM_CarControllerV3* car = Vehicle();
  Tune::SetMaximumTorque(car, StringToFloat(f->text(), kDefaultMaxTorque));
  if (car) ShowNumber(f, car->engineTorque);
}
void TROVA_GVM_CustomizerExample::SetMaximumBrakeByInputField(ui::InputField* f) {
  if (!f) return;
  TROVA_GVM_CarControllerV3* car = Vehicle();
  Tune::SetMaximumBrake(car, StringToFloat(f->text(), kDefaultMaxBrake));
  if (car) ShowNumber(f, car->brakeTorque);
}

void TROVA_GVM_CustomizerExample::SetSHStrength(ui::Slider* s) {
  if (!s) return;
  Tune::SetSHStrength(Vehicle(), s->value());
  // The toggle is read back from the vehicle in case the new strength switched the helper on or
  // off, and set silently so that SetSH is not raised in turn.
  if (ui::Toggle* t = SH; t && Vehicle()) t->SetIsOnWithoutNotify(Vehicle()->steeringHelper);
}

// Takes no vehicle: CheckUIs reads this choice back from TROVA_GVM_Settings, so it does not belong
// to one car.
void TROVA_GVM_CustomizerExample::SetTransmission(ui::Toggle* t) {
  if (t) Tune::SetTransmission(t->isOn());
}

void TROVA_GVM_CustomizerExample::RepairCar() {
  TROVA_GVM_CarControllerV3* car = Vehicle();
  Tune::Repair(car);
  if (car) ShowStatus("Repairing the body");
}

void TROVA_GVM_CustomizerExample::SaveStats() {
  TROVA_GVM_CarControllerV3* car = Vehicle();
  Tune::SaveStats(car);
  if (car) ShowStatus("Set-up saved");
}

void TROVA_GVM_CustomizerExample::LoadStats() {
  TROVA_GVM_CarControllerV3* car = Vehicle();
  Tune::LoadStats(car);
  // Must follow the load, or the controls would go on showing the figures from before it.
  CheckUIs();
  if (car) ShowStatus("Saved set-up loaded");
}

// Changes nothing on the vehicle. It only sets the controls back to the vehicle's present figures,
// so tuning already applied stays.
void TROVA_GVM_CustomizerExample::ResetStats() {
  CheckUIs();
  if (Vehicle()) ShowStatus("Controls show the bus as it is");
}

// ---- filling the controls ----

void TROVA_GVM_CustomizerExample::CheckUIs() {
  TROVA_GVM_CarControllerV3* car = Vehicle();
  // With no vehicle the controls keep what they last showed.
  if (!car) return;
  // Both helpers skip a handle that is not set, so a screen may leave out some of these controls.
  auto slider = [](const Handle<ui::Slider>& h, float v) {
    if (ui::Slider* s = h) s->SetValueWithoutNotify(v);
  };
  auto toggle = [](const Handle<ui::Toggle>& h, bool on) {
    if (ui::Toggle* t = h) t->SetIsOnWithoutNotify(on);
  };
  // The left wheel stands for its whole axle, so a right wheel with other figures does not show.
  const TROVA_GVM_WheelCollider* fl = car->FrontLeftWheelCollider;
  const TROVA_GVM_WheelCollider* rl = car->RearLeftWheelCollider;
  // Camber sits on the vehicle's own wheel component and the suspension figures on the physics
  // wheel behind it. That one is checked separately, since it can be null while the component
  // exists.
  WheelCollider* flp = car->FrontLeftWheelCollider ? car->FrontLeftWheelCollider->wheelCollider() : nullptr;
  WheelCollider* rlp = car->RearLeftWheelCollider ? car->RearLeftWheelCollider->wheelCollider() : nullptr;
  if (fl) slider(frontCamber, fl->camber);
  if (rl) slider(rearCamber, rl->camber);
  if (flp) {
    slider(frontSuspensionDistances, flp->suspensionDistance);
    slider(frontSuspensionDampers, flp->suspensionSpring.damper);
    slider(frontSuspensionSprings, flp->suspensionSpring.spring);
    // The slider runs opposite to the spring's target position: a target of 0.3 shows as 0.7.
    slider(frontSuspensionTargets, 1 - flp->suspensionSpring.targetPosition);
  }
  if (rlp) {
    slider(rearSuspensionDistances, rlp->suspensionDistance);
    slider(rearSuspensionDampers, rlp->suspensionSpring.damper);
    slider(rearSuspensionSprings, rlp->suspensionSpring.spring);
    slider(rearSuspensionTargets, 1 - rlp->suspensionSpring.targetPosition);
  }
  slider(gearShiftingThreshold, car->gearShiftingThreshold);
  // The clutch threshold control shows the vehicle's clutchInertia.
  slider(clutchThreshold, car->clutchInertia);
  slider(steeringHelperStrength, car->steerHelperLinearVelStrength);

  toggle(TCS, car->TCS);
  toggle(ABS, car->ABS);
  toggle(ESP, car->ESP);
  toggle(SH, car->steeringHelper);
  toggle(counterSteering, car->applyCounterSteering);
  toggle(NOS, car->useNOS);
  toggle(turbo, car->useTurbo);
  toggle(exhaustFlame, car->useExhaustFlame);
  toggle(revLimiter, car->useRevLimiter);
  toggle(clutchMargin, car->useClutchMarginAtFirstGear);
  if (const auto settings = TROVA_GVM_Settings::InstanceOrDefaults()) toggle(transmission, settings->useAutomaticGear);

  ShowNumber(maxSpeed, car->maxspeed);
  ShowNumber(maxBrake, car->brakeTorque);
  ShowNumber(maxTorque, car->engineTorque);

  if (ui::Dropdown* d = drivetrainMode) d->SetValueWithoutNotify(static_cast<int>(car->_wheelTypeChoise));

  // The rear left wheel supplies the smoke colour; if it has none to give, the picker keeps its
  // present one.
  if (TROVA_GVM_ColorPickerBySliders* p = smokeColorPicker; p && rl)
    if (const auto c = rl->ParticleStartColor()) p->Show(*c);
  if (TROVA_GVM_ColorPickerBySliders* p = headlightColorPicker) {
    // The first headlight that has a Light decides the colour, and the loop ends there. Other
    // kinds of light, and headlights without a Light, are passed over.
    for (const TROVA_GVM_Light* l : car->GetComponentsInChildren<TROVA_GVM_Light>(true)) {
      if (l->lightType != TROVA_GVM_Light::LightType::HeadLight) continue;
      // _light may not be set yet, so the component is then looked up on the object itself.
      const Light* light = l->_light ? l->_light.get() : l->GetComponent<Light>();
      if (!light) continue;
      p->Show(light->color);
      break;
    }
  }
}
