/*
 * Changes a live vehicle's tuning and looks, and keeps that tuning in PlayerPrefs between
 * sessions. Each setter checks its vehicle, writes the new figure to the vehicle or to its wheels
 * and lamps, and in many cases ends with UpdateGVM to wake the vehicle. SaveStats reads the
 * figures back off the vehicle, taking one wheel or lamp to speak for its group, and stores them
 * under keys built from the object's name. LoadStats passes stored figures through the same
 * setters, so their limits and their spread over an axle apply to saved values too.
 */
#include "vehicle/customization.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math/mathf.h"
#include "engine/physics/wheel_collider.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "player_data/player_prefs_x.h"
#include "player_data/pref_keys.h"
#include "vehicle/gvm.h"
#include "vehicle/lights/exhaust.h"
#include "vehicle/lights/light.h"
#include "vehicle/wheel_collider.h"

using namespace engine;

namespace TROVA_GVM_Customization {

using Car = TROVA_GVM_CarControllerV3;
using WheelType = TROVA_GVM_CarControllerV3::WheelType;

namespace {

// Marks a wheel model fitted by ChangeWheels, so the next change removes it.
class FittedWheel final : public Component {};

// Guard for the setters: logs the error and returns true when there is nothing to work on. It
// stands first in each condition, so a null vehicle is reported even when the figure passed with
// it is also unusable.
bool VehicleMissing(const Car* vehicle) {
  if (vehicle) return false;
  Debug::LogError("Vehicle is missing!");
  return true;
}

// Turns away NaN and infinities before they reach the physics or the stored tuning. Setters drop
// such a figure silently and keep the old value.
bool FiniteFigure(float v) { return std::isfinite(v); }

// Null both when the handle is empty and when the wheel has no physics collider yet. The lists
// built below leave such wheels out, so code that walks them needs no null check.
WheelCollider* WheelPhysics(const Handle<TROVA_GVM_WheelCollider>& w) {
  TROVA_GVM_WheelCollider* g = w;
  return g ? g->wheelCollider() : nullptr;
}

// The two front wheels; the rear ones with the extra rear axles.
std::vector<WheelCollider*> FrontWheels(const Car& car) {
  std::vector<WheelCollider*> out;
  for (const auto* h : {&car.FrontLeftWheelCollider, &car.FrontRightWheelCollider})
    if (WheelCollider* w = WheelPhysics(*h)) out.push_back(w);
  return out;
}
std::vector<WheelCollider*> RearWheels(const Car& car) {
  std::vector<WheelCollider*> out;
  for (const auto* h : {&car.RearLeftWheelCollider, &car.RearRightWheelCollider})
    if (WheelCollider* w = WheelPhysics(*h)) out.push_back(w);
  for (const auto& h : car.ExtraRearWheelsCollider)
    if (WheelCollider* w = WheelPhysics(h)) out.push_back(w);
  return out;
}
// The four named wheels without the extra rear axles; a caller that wants those adds them itself,
// as SetAllSuspensionsTargetPos does.
std::vector<WheelCollider*> NamedFour(const Car& car) {
  std::vector<WheelCollider*> out;
  for (const auto* h : {&car.FrontLeftWheelCollider, &car.FrontRightWheelCollider, &car.RearLeftWheelCollider,
                        &car.RearRightWheelCollider})
    if (WheelCollider* w = WheelPhysics(*h)) out.push_back(w);
  return out;
}

// The figure is clamped, then turned round: 0.3 becomes a target position of 0.7, and 2 is held to
// 1 and becomes 0.
void TargetPos(const std::vector<WheelCollider*>& wheels, float t) {
  for (WheelCollider* w : wheels) w->suspensionSpring.targetPosition = 1 - Mathf::Clamp01(t);
}

// Zero and negative distances become 0.05 m, so no wheel is left without travel. Callers have
// already refused NaN, which would slip past this comparison.
void SetTravel(const std::vector<WheelCollider*>& wheels, float d) {
  if (d <= 0) d = 0.05f;
  for (WheelCollider* w : wheels) w->suspensionDistance = d;
}

// The spring of every wheel of an axle: `left`'s, with one figure replaced.
void SetAxleSpring(const std::vector<WheelCollider*>& wheels, WheelCollider* left, float JointSpring::*field, float value) {
  if (!left) return;
  JointSpring s = left->suspensionSpring;
  s.*field = value;
  for (WheelCollider* w : wheels) w->suspensionSpring = s;
}

// The radius of a wheel template's model (m): half the height of its first mesh.
float ModelRadius(const GameObject& copy) {
  for (const MeshFilter* f : copy.GetComponentsInChildren<MeshFilter>(true))
    if (f->sharedMesh) return f->sharedMesh->bounds.extents.y;
  return 0;
}

// These strings are the stored form of the mode and LoadStats compares against them, so changing
// one orphans the saves that hold it. A value outside the enum is written as RWD.
const char* DrivetrainName(WheelType mode) {
  switch (mode) {
    case WheelType::FWD: return "FWD";
    case WheelType::RWD: return "RWD";
    case WheelType::AWD: return "AWD";
    case WheelType::BIASED: return "BIASED";
  }
  return "RWD";
}

// The object's name is part of the key: vehicles with the same name share one tuning, and a
// renamed vehicle no longer finds its own.
std::string TuningKey(const Car& car, std::string_view suffix) { return PrefKeys::Vehicle(car.gameObject()->name, suffix); }

// The head lamps' engine lights, in the order the vehicle holds them.
std::vector<Light*> HeadLamps(const Car& car) {
  std::vector<Light*> out;
  for (TROVA_GVM_Light* l : car.GetComponentsInChildren<TROVA_GVM_Light>(true)) {
    if (l->lightType != TROVA_GVM_Light::LightType::HeadLight) continue;
    // `_light` can still be empty, so the component on the same object is tried next. A lamp with
    // neither is skipped.
    Light* light = l->_light;
    if (!light) light = l->GetComponent<Light>();
    if (light) out.push_back(light);
  }
  return out;
}

void ColourHeadLamps(const Car& car, Color color) {
  for (Light* l : HeadLamps(car)) l->color = color;
}

// ---- loading: each figure only when its key holds one ----

void LoadFloat(const Car& car, std::string_view suffix, float current, void (*apply)(Car*, float), Car* vehicle) {
  const std::string key = TuningKey(car, suffix);
  if (!PlayerPrefs::HasKey(key)) return;
  const float v = PlayerPrefs::GetFloat(key, current);
  if (FiniteFigure(v) && v != current) apply(vehicle, v);
}

// A missing key falls back to the current state, so nothing is applied. Of the stored numbers 1
// alone means true; 0, 2 or −1 all switch the feature off.
void LoadBool(const Car& car, std::string_view suffix, bool current, void (*apply)(Car*, bool), Car* vehicle) {
  const bool v = PlayerPrefs::GetInt(TuningKey(car, suffix), current ? 1 : 0) == 1;
  if (v != current) apply(vehicle, v);
}

// A colour stored by the codec, or nothing when its key is absent or does not hold four finite
// floats (the codec would read a damaged value as transparent black).
std::optional<Color> LoadColour(const Car& car, std::string_view suffix) {
  const std::string key = TuningKey(car, suffix);
  if (!PlayerPrefs::HasKey(key)) return std::nullopt;
  const std::vector<float> f = TROVA_GVM_PlayerPrefsX::GetFloatArray(key);
  // Fewer than four floats means no colour at all; further ones after the fourth are ignored.
  if (f.size() < 4) return std::nullopt;
  for (size_t i = 0; i < 4; ++i)
    if (!FiniteFigure(f[i])) return std::nullopt;
  return Color(f[0], f[1], f[2], f[3]);
}

// Reads one figure of the front left spring, chosen by member pointer. The 0 for a missing wheel
// looks like a real figure, so SaveStats and LoadStats test for the wheel before calling this or
// RearLeft.
float FrontLeft(const Car& car, float JointSpring::*field) {
  const WheelCollider* w = WheelPhysics(car.FrontLeftWheelCollider);
  return w ? w->suspensionSpring.*field : 0.0f;
}
float RearLeft(const Car& car, float JointSpring::*field) {
  const WheelCollider* w = WheelPhysics(car.RearLeftWheelCollider);
  return w ? w->suspensionSpring.*field : 0.0f;
}

}  // namespace

// Clears the sleeping flag. Setters call it after their change, so the new figure is in place when
// the vehicle is next simulated.
void UpdateGVM(Car* vehicle) {
  if (VehicleMissing(vehicle)) return;
  vehicle->isSleeping = false;
}

// Entering takes control away from the player and switches the dashboard to its customization
// page. Leaving ends the smoke and flame previews before control comes back, so they don't carry
// on into driving. With no scene manager or canvas the vehicle's part is still done.
void SetCustomizationMode(Car* vehicle, bool state) {
  if (!vehicle) {
    Debug::LogError(
        "Player vehicle is not selected for customization! Use GVM_Customization.SetCustomizationMode(playerVehicle, "
        "true/false); for enabling / disabling customization mode for player vehicle.");
    return;
  }
  using DT = TROVA_GVM_UIDashboardDisplay::DisplayType;
  TROVA_GVM_SceneManager* manager = FindObjectOfType<TROVA_GVM_SceneManager>();
  TROVA_GVM_UIDashboardDisplay* canvas = manager ? manager->activePlayerCanvas.get() : nullptr;
  if (state) {
    vehicle->canControl = false;
    if (canvas) canvas->SetDisplayType(DT::Customization);
  } else {
    SetSmokeParticle(vehicle, false);
    SetExhaustFlame(vehicle, false);
    vehicle->canControl = true;
    if (canvas) canvas->SetDisplayType(DT::Full);
  }
  UpdateGVM(vehicle);
}

void SetSmokeParticle(Car* vehicle, bool state) {
  if (VehicleMissing(vehicle)) return;
  vehicle->PreviewSmokeParticle(state);
  UpdateGVM(vehicle);
}

void SetExhaustFlame(Car* vehicle, bool state) {
  if (VehicleMissing(vehicle)) return;
  // Sets the preview flag on the exhausts, apart from `useExhaustFlame`, which is the tuning
  // choice that SaveStats stores.
  for (TROVA_GVM_Exhaust* e : vehicle->GetComponentsInChildren<TROVA_GVM_Exhaust>(true)) e->previewFlames = state;
  UpdateGVM(vehicle);
}

// The unnamed int is ignored; LoadStats passes 0. The colour goes on each wheel collider found
// under the vehicle, and SaveStats later reads it from the rear left one.
void SetSmokeColor(Car* vehicle, int, Color color) {
  if (VehicleMissing(vehicle)) return;
  for (TROVA_GVM_WheelCollider* w : vehicle->GetComponentsInChildren<TROVA_GVM_WheelCollider>(true)) w->SetParticleStartColor(color);
  UpdateGVM(vehicle);
}

// Switches the low beams on besides colouring the lamps. LoadStats must not do that, so it calls
// ColourHeadLamps directly.
void SetHeadlightsColor(Car* vehicle, Color color) {
  if (VehicleMissing(vehicle)) return;
  vehicle->lowBeamHeadLightsOn = true;
  ColourHeadLamps(*vehicle, color);
  UpdateGVM(vehicle);
}

void SetFrontCambers(Car* vehicle, float camberAngle) {
  if (VehicleMissing(vehicle) || !FiniteFigure(camberAngle)) return;
  for (const auto* h : {&vehicle->FrontLeftWheelCollider, &vehicle->FrontRightWheelCollider})
    if (TROVA_GVM_WheelCollider* w = *h) w->camber = camberAngle;
  UpdateGVM(vehicle);
}

void SetRearCambers(Car* vehicle, float camberAngle) {
  if (VehicleMissing(vehicle) || !FiniteFigure(camberAngle)) return;
  for (TROVA_GVM_WheelCollider* w : vehicle->GetComponentsInChildren<TROVA_GVM_WheelCollider>(true)) {
    // Whatever is not one of the two named front wheels counts as rear, so extra axles are
    // included even if they are missing from `ExtraRearWheelsCollider`.
    if (vehicle->FrontLeftWheelCollider == w || vehicle->FrontRightWheelCollider == w) continue;
    w->camber = camberAngle;
  }
  UpdateGVM(vehicle);
}

// Puts a copy of `wheel` under each wheel model, scaled to that wheel's physics radius. The
// original model is hidden rather than destroyed, because its transform still carries the copy.
// The physics wheels are not touched, so grip and ride height stay as they were.
void ChangeWheels(Car* vehicle, const Template& wheel) {
  if (VehicleMissing(vehicle)) return;
  for (TROVA_GVM_WheelCollider* w : vehicle->GetComponentsInChildren<TROVA_GVM_WheelCollider>(true)) {
    Transform* model = w->wheelModel;
    if (!model) continue;
    // Just the renderer goes off here: deactivating the whole object would hide the new wheel
    // beneath it as well.
    if (auto* r = model->gameObject()->GetComponent<MeshRenderer>()) r->SetEnabled(false);
    const std::vector<Transform*> children = model->children();  // a destroyed one leaves the list
    for (Transform* child : children) {
      if (child->gameObject()->GetComponent<FittedWheel>()) {
        // Destroyed at once, so repeated changes don't stack wheels on one hub. Children without
        // the marker belong to the original model and are merely switched off.
        DestroyImmediate(child->gameObject());
      } else {
        child->gameObject()->SetActive(false);
      }
    }
    GameObject* copy = Instantiate(wheel, model->position(), model->rotation(), model);
    copy->AddComponent<FittedWheel>();
    float scale = 1;
    const WheelCollider* wc = w->wheelCollider();
    const float radius = ModelRadius(*copy);
    // A template 0.35 m in radius on a 0.42 m collider is scaled by 1.2. Without a collider or a
    // mesh it keeps its own size.
    if (wc && radius > 0) scale = wc->radius / radius;
    // The side is read from the model's position under its own parent; x = 0 counts as left.
    const bool right = model->localPosition().x > 0;
    copy->transform()->SetLocalPosition(Vector3::zero());
    copy->transform()->SetLocalRotation(Quaternion::identity());
    // A negative x scale mirrors the copy on the right, so one template shows its outer face on
    // both sides: −1.2, 1.2, 1.2 in the example above.
    copy->transform()->SetLocalScale({right ? -scale : scale, scale, scale});
  }
  UpdateGVM(vehicle);
}

void SetFrontSuspensionsTargetPos(Car* vehicle, float t) {
  if (VehicleMissing(vehicle) || !FiniteFigure(t)) return;
  TargetPos(FrontWheels(*vehicle), t);
  UpdateGVM(vehicle);
}

void SetRearSuspensionsTargetPos(Car* vehicle, float t) {
  if (VehicleMissing(vehicle) || !FiniteFigure(t)) return;
  TargetPos(RearWheels(*vehicle), t);
  UpdateGVM(vehicle);
}

// Reaches the same wheels as the front and rear setters together, with one figure for all of them.
void SetAllSuspensionsTargetPos(Car* vehicle, float t) {
  if (VehicleMissing(vehicle) || !FiniteFigure(t)) return;
  std::vector<WheelCollider*> all = NamedFour(*vehicle);
  for (const auto& h : vehicle->ExtraRearWheelsCollider)
    if (WheelCollider* w = WheelPhysics(h)) all.push_back(w);
  TargetPos(all, t);
  UpdateGVM(vehicle);
}

void SetFrontSuspensionsDistances(Car* vehicle, float d) {
  if (VehicleMissing(vehicle) || !FiniteFigure(d)) return;
  SetTravel(FrontWheels(*vehicle), d);
  UpdateGVM(vehicle);
}

void SetRearSuspensionsDistances(Car* vehicle, float d) {
  if (VehicleMissing(vehicle) || !FiniteFigure(d)) return;
  SetTravel(RearWheels(*vehicle), d);
  UpdateGVM(vehicle);
}

// The left wheel is passed apart from the list because its spring is the pattern for the axle. The
// list's first entry would not do: it is the right wheel when the left has no collider.
void SetFrontSuspensionsSpringForce(Car* vehicle, float force) {
  if (VehicleMissing(vehicle) || !FiniteFigure(force)) return;
  SetAxleSpring(FrontWheels(*vehicle), WheelPhysics(vehicle->FrontLeftWheelCollider), &JointSpring::spring, force);
  UpdateGVM(vehicle);
}

// The rear left spring is the pattern for the extra rear axles too, so they take over its damper
// and target position along with the new force.
void SetRearSuspensionsSpringForce(Car* vehicle, float force) {
  if (VehicleMissing(vehicle) || !FiniteFigure(force)) return;
  SetAxleSpring(RearWheels(*vehicle), WheelPhysics(vehicle->RearLeftWheelCollider), &JointSpring::spring, force);
  UpdateGVM(vehicle);
}

void SetFrontSuspensionsSpringDamper(Car* vehicle, float force) {
  if (VehicleMissing(vehicle) || !FiniteFigure(force)) return;
  SetAxleSpring(FrontWheels(*vehicle), WheelPhysics(vehicle->FrontLeftWheelCollider), &JointSpring::damper, force);
  UpdateGVM(vehicle);
}

void SetRearSuspensionsSpringDamper(Car* vehicle, float force) {
  if (VehicleMissing(vehicle) || !FiniteFigure(force)) return;
  SetAxleSpring(RearWheels(*vehicle), WheelPhysics(vehicle->RearLeftWheelCollider), &JointSpring::damper, force);
  UpdateGVM(vehicle);
}

void SetDrivetrainMode(Car* vehicle, WheelType mode) {
  if (VehicleMissing(vehicle)) return;
  vehicle->_wheelTypeChoise = mode;
  UpdateGVM(vehicle);
}

void SetGearShiftingThreshold(Car* vehicle, float targetValue) {
  if (VehicleMissing(vehicle) || !FiniteFigure(targetValue)) return;
  vehicle->gearShiftingThreshold = targetValue;
  UpdateGVM(vehicle);
}

// The threshold is held in `clutchInertia`, and SaveStats stores that field under the
// `ClutchingThreshold` key.
void SetClutchThreshold(Car* vehicle, float targetValue) {
  if (VehicleMissing(vehicle) || !FiniteFigure(targetValue)) return;
  vehicle->clutchInertia = targetValue;
  UpdateGVM(vehicle);
}

void SetCounterSteering(Car* vehicle, bool state) {
  if (VehicleMissing(vehicle)) return;
  vehicle->applyCounterSteering = state;
  UpdateGVM(vehicle);
}

void SetNOS(Car* vehicle, bool state) {
  if (VehicleMissing(vehicle)) return;
  vehicle->useNOS = state;
  UpdateGVM(vehicle);
}

void SetTurbo(Car* vehicle, bool state) {
  if (VehicleMissing(vehicle)) return;
  vehicle->useTurbo = state;
  UpdateGVM(vehicle);
}

void SetUseExhaustFlame(Car* vehicle, bool state) {
  if (VehicleMissing(vehicle)) return;
  vehicle->useExhaustFlame = state;
  UpdateGVM(vehicle);
}

void SetRevLimiter(Car* vehicle, bool state) {
  if (VehicleMissing(vehicle)) return;
  vehicle->useRevLimiter = state;
  UpdateGVM(vehicle);
}

void SetClutchMargin(Car* vehicle, bool state) {
  if (VehicleMissing(vehicle)) return;
  vehicle->useClutchMarginAtFirstGear = state;
  UpdateGVM(vehicle);
}

// Held between kMinSpeed and kMaxSpeed, here and when a save is loaded, since LoadStats comes
// through this setter. The finite check has to come first, as NaN fails every comparison and a
// clamp can let it through.
void SetMaximumSpeed(Car* vehicle, float targetValue) {
  if (VehicleMissing(vehicle) || !FiniteFigure(targetValue)) return;
  vehicle->maxspeed = Mathf::Clamp(targetValue, kMinSpeed, kMaxSpeed);
  UpdateGVM(vehicle);
}

void SetMaximumTorque(Car* vehicle, float targetValue) {
  if (VehicleMissing(vehicle) || !FiniteFigure(targetValue)) return;
  vehicle->engineTorque = Mathf::Clamp(targetValue, kMinTorque, kMaxTorque);
  UpdateGVM(vehicle);
}

void SetMaximumBrake(Car* vehicle, float targetValue) {
  if (VehicleMissing(vehicle) || !FiniteFigure(targetValue)) return;
  vehicle->brakeTorque = Mathf::Clamp(targetValue, kMinBrake, kMaxBrake);
  UpdateGVM(vehicle);
}

// Raises a request flag and returns; nothing has been repaired yet when the caller gets control
// back. Like the driving aid setters below, it does not call UpdateGVM.
void Repair(Car* vehicle) {
  if (VehicleMissing(vehicle)) return;
  vehicle->repairNow = true;
}

void SetESP(Car* vehicle, bool state) {
  if (VehicleMissing(vehicle)) return;
  vehicle->ESP = state;
}

void SetABS(Car* vehicle, bool state) {
  if (VehicleMissing(vehicle)) return;
  vehicle->ABS = state;
}

void SetTCS(Car* vehicle, bool state) {
  if (VehicleMissing(vehicle)) return;
  vehicle->TCS = state;
}

void SetSH(Car* vehicle, bool state) {
  if (VehicleMissing(vehicle)) return;
  vehicle->steeringHelper = state;
}

// Giving a strength also turns the helper on, even for a value of 0. The linear and angular parts
// get the same figure.
void SetSHStrength(Car* vehicle, float value) {
  if (VehicleMissing(vehicle) || !FiniteFigure(value)) return;
  vehicle->steeringHelper = true;
  vehicle->steerHelperLinearVelStrength = value;
  vehicle->steerHelperAngularVelStrength = value;
}

// Takes no vehicle: the gearbox choice lives in the shared settings, so it holds for whatever
// reads them and is not part of a vehicle's saved tuning.
void SetTransmission(bool automatic) {
  if (auto s = TROVA_GVM_Settings::InstanceOrDefaults()) s->useAutomaticGear = automatic;
}

// Stores the vehicle's present figures one key at a time. A figure whose wheel or lamp is missing
// is skipped, so a value saved earlier under that key stays.
void SaveStats(Car* vehicle) {
  if (VehicleMissing(vehicle)) return;
  const Car& car = *vehicle;
  using S = JointSpring;
  namespace VS = VehicleSuffix;
  auto f = [&](std::string_view suffix, float v) { PlayerPrefs::SetFloat(TuningKey(car, suffix), v); };
  auto b = [&](std::string_view suffix, bool v) { TROVA_GVM_PlayerPrefsX::SetBool(TuningKey(car, suffix), v); };

  // The left wheel speaks for its axle, as the setters give both sides one value. A right wheel
  // tuned on its own would come back with the left one's figure.
  if (const TROVA_GVM_WheelCollider* w = car.FrontLeftWheelCollider) f(VS::FrontCamber, w->camber);
  if (const TROVA_GVM_WheelCollider* w = car.RearLeftWheelCollider) f(VS::RearCamber, w->camber);
  if (const WheelCollider* w = WheelPhysics(car.FrontLeftWheelCollider)) {
    f(VS::FrontSuspensionsDistance, w->suspensionDistance);
  }
  if (const WheelCollider* w = WheelPhysics(car.RearLeftWheelCollider)) f(VS::RearSuspensionsDistance, w->suspensionDistance);
  if (WheelPhysics(car.FrontLeftWheelCollider)) f(VS::FrontSuspensionsSpring, FrontLeft(car, &S::spring));
  if (WheelPhysics(car.RearLeftWheelCollider)) f(VS::RearSuspensionsSpring, RearLeft(car, &S::spring));
  if (WheelPhysics(car.FrontLeftWheelCollider)) f(VS::FrontSuspensionsDamper, FrontLeft(car, &S::damper));
  if (WheelPhysics(car.RearLeftWheelCollider)) f(VS::RearSuspensionsDamper, RearLeft(car, &S::damper));
  f(VS::MaximumSpeed, car.maxspeed);
  f(VS::MaximumBrake, car.brakeTorque);
  f(VS::MaximumTorque, car.engineTorque);
  PlayerPrefs::SetString(TuningKey(car, VS::DrivetrainMode), DrivetrainName(car._wheelTypeChoise));
  f(VS::GearShiftingThreshold, car.gearShiftingThreshold);
  f(VS::ClutchingThreshold, car.clutchInertia);
  b(VS::CounterSteering, car.applyCounterSteering);
  // The first head lamp stands for all of them, since ColourHeadLamps paints them alike.
  if (const std::vector<Light*> heads = HeadLamps(car); !heads.empty())
    TROVA_GVM_PlayerPrefsX::SetColor(TuningKey(car, VS::HeadlightsColor), heads.front()->color);
  if (const TROVA_GVM_WheelCollider* w = car.RearLeftWheelCollider)
    if (const auto smoke = w->ParticleStartColor()) TROVA_GVM_PlayerPrefsX::SetColor(TuningKey(car, VS::WheelsSmokeColor), *smoke);
  b(VS::ABS, car.ABS);
  b(VS::ESP, car.ESP);
  b(VS::TCS, car.TCS);
  b(VS::SH, car.steeringHelper);
  // Nitrous and turbo share their keys with the garage, where they record what was bought: a
  // tuning save keeps what the garage stored, so switching one off here never takes back what was
  // paid for, and switching one on never buys it.
  b(VS::NOS, TROVA_GVM_PlayerPrefsX::GetBool(TuningKey(car, VS::NOS)));
  b(VS::Turbo, TROVA_GVM_PlayerPrefsX::GetBool(TuningKey(car, VS::Turbo)));
  b(VS::ExhaustFlame, car.useExhaustFlame);
  b(VS::RevLimiter, car.useRevLimiter);
  b(VS::ClutchMargin, car.useClutchMarginAtFirstGear);
}

// One stored key out of these seven is enough. Nitrous and turbo are left out because the garage
// writes those keys as well, so finding them would not prove that a tuning was saved. A null
// vehicle is answered with false and no error.
bool HasSavedStats(const Car* vehicle) {
  if (!vehicle) return false;
  namespace VS = VehicleSuffix;
  for (std::string_view suffix : {VS::FrontCamber, VS::RearCamber, VS::MaximumSpeed, VS::MaximumTorque, VS::MaximumBrake,
                                  VS::DrivetrainMode, VS::GearShiftingThreshold})
    if (PlayerPrefs::HasKey(TuningKey(*vehicle, suffix))) return true;
  return false;
}

// Applies what is stored and leaves the rest of the vehicle as it stands, so a partial save is
// usable. Each call compares with the live figure, and loading twice in a row changes nothing the
// second time.
void LoadStats(Car* vehicle) {
  if (VehicleMissing(vehicle)) return;
  Car& car = *vehicle;
  using S = JointSpring;
  namespace VS = VehicleSuffix;

  if (const TROVA_GVM_WheelCollider* w = car.FrontLeftWheelCollider) LoadFloat(car, VS::FrontCamber, w->camber, SetFrontCambers, vehicle);
  if (const TROVA_GVM_WheelCollider* w = car.RearLeftWheelCollider) LoadFloat(car, VS::RearCamber, w->camber, SetRearCambers, vehicle);
  if (const WheelCollider* w = WheelPhysics(car.FrontLeftWheelCollider))
    LoadFloat(car, VS::FrontSuspensionsDistance, w->suspensionDistance, SetFrontSuspensionsDistances, vehicle);
  if (const WheelCollider* w = WheelPhysics(car.RearLeftWheelCollider))
    LoadFloat(car, VS::RearSuspensionsDistance, w->suspensionDistance, SetRearSuspensionsDistances, vehicle);
  // The spring figures need the left wheel both to compare with and as the axle's pattern. Force
  // goes on before damper, and the second call keeps the first one's result because it starts from
  // the updated spring.
  if (WheelPhysics(car.FrontLeftWheelCollider)) {
    LoadFloat(car, VS::FrontSuspensionsSpring, FrontLeft(car, &S::spring), SetFrontSuspensionsSpringForce, vehicle);
    LoadFloat(car, VS::FrontSuspensionsDamper, FrontLeft(car, &S::damper), SetFrontSuspensionsSpringDamper, vehicle);
  }
  if (WheelPhysics(car.RearLeftWheelCollider)) {
    LoadFloat(car, VS::RearSuspensionsSpring, RearLeft(car, &S::spring), SetRearSuspensionsSpringForce, vehicle);
    LoadFloat(car, VS::RearSuspensionsDamper, RearLeft(car, &S::damper), SetRearSuspensionsSpringDamper, vehicle);
  }
  LoadFloat(car, VS::MaximumSpeed, car.maxspeed, SetMaximumSpeed, vehicle);
  LoadFloat(car, VS::MaximumBrake, car.brakeTorque, SetMaximumBrake, vehicle);
  LoadFloat(car, VS::MaximumTorque, car.engineTorque, SetMaximumTorque, vehicle);

  // Text that matches none of the three names below leaves the present mode in place.
  const std::string drive = PlayerPrefs::GetString(TuningKey(car, VS::DrivetrainMode));
  if (drive == "FWD") SetDrivetrainMode(vehicle, WheelType::FWD);
  if (drive == "RWD") SetDrivetrainMode(vehicle, WheelType::RWD);
  if (drive == "AWD") SetDrivetrainMode(vehicle, WheelType::AWD);

  LoadFloat(car, VS::GearShiftingThreshold, car.gearShiftingThreshold, SetGearShiftingThreshold, vehicle);
  LoadFloat(car, VS::ClutchingThreshold, car.clutchInertia, SetClutchThreshold, vehicle);

  LoadBool(car, VS::CounterSteering, car.applyCounterSteering, SetCounterSteering, vehicle);
  LoadBool(car, VS::ABS, car.ABS, SetABS, vehicle);
  LoadBool(car, VS::ESP, car.ESP, SetESP, vehicle);
  LoadBool(car, VS::TCS, car.TCS, SetTCS, vehicle);
  LoadBool(car, VS::SH, car.steeringHelper, SetSH, vehicle);
  // These two keys hold what the garage recorded, so loading sets the vehicle to what was bought,
  // even if nitrous or turbo had been switched off while tuning.
  LoadBool(car, VS::NOS, car.useNOS, SetNOS, vehicle);
  LoadBool(car, VS::Turbo, car.useTurbo, SetTurbo, vehicle);
  LoadBool(car, VS::ExhaustFlame, car.useExhaustFlame, SetUseExhaustFlame, vehicle);
  LoadBool(car, VS::RevLimiter, car.useRevLimiter, SetRevLimiter, vehicle);
  LoadBool(car, VS::ClutchMargin, car.useClutchMarginAtFirstGear, SetClutchMargin, vehicle);

  if (const auto smoke = LoadColour(car, VS::WheelsSmokeColor)) SetSmokeColor(vehicle, 0, *smoke);
  // The saved colour goes on the head lamps without switching them on: loading a set-up is not
  // the player asking to see the lamps (a bus made by day would otherwise drive with them lit).
  if (const auto head = LoadColour(car, VS::HeadlightsColor)) ColourHeadLamps(car, *head);
  // Wakes the vehicle even if no stored figure differed, and covers the aid switches and lamp
  // colour, whose paths don't do it themselves.
  UpdateGVM(vehicle);
}

}  // namespace TROVA_GVM_Customization
