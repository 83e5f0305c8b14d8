/*
 * Restores a bus's bought modifications and turns them into vehicle figures, paint, wheels and a
 * siren. Awake takes the template's own figures and the stored choices, then UpdateStats applies
 * the whole state and ends by storing it. A later change takes the same path: set a field or
 * level, then call UpdateStats. Repeated calls do not add up, because levels are blended from the
 * figures Awake took, and wheels and siren are built only when they are not there yet.
 */
#include "highway/garage/mod_applier.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/physics/wheel_collider.h"
#include "engine/prefs/player_prefs.h"
#include "highway/assets/lane_runner_properties.h"
#include "highway/assets/wheels.h"
#include "highway/garage/mod_buttons.h"
#include "highway/garage/siren_mount.h"
#include "player_data/player_prefs_x.h"
#include "player_data/pref_keys.h"
#include "vehicle/customization.h"
#include "vehicle/wheel_collider.h"

using namespace engine;


// The object's name is read on each call, so renaming the bus object makes it read and write a
// different set of keys.
std::string TROVA_ZR_ModApplier::Key(std::string_view suffix) const { return PrefKeys::Vehicle(gameObject()->name, suffix); }

void TROVA_ZR_ModApplier::SetSpeedLevel(int v) {
  if (v <= kMaxLevel) _speedLevel = v;
}
void TROVA_ZR_ModApplier::SetHandlingLevel(int v) {
  if (v <= kMaxLevel) _handlingLevel = v;
}
void TROVA_ZR_ModApplier::SetBrakeLevel(int v) {
  if (v <= kMaxLevel) _brakeLevel = v;
}

void TROVA_ZR_ModApplier::Awake() {
  if (!carController) carController = GetComponent<TROVA_GVM_CarControllerV3>();
  TROVA_GVM_CarControllerV3* car = carController;
  if (car) {
    // These must be read before UpdateStats first writes the same three fields. Taken later, they
    // would already hold an upgrade, and the next level would be blended from a raised start.
    defMaxSpeed = car->maxspeed;
    defHandling = car->highwaySteeringHelper;
    defMaxBrake = car->highwayBrakingHelper;
  }
  // A stored wheel outside the catalogue (an older save, a hand-edited one) keeps the bus's own.
  if (PlayerPrefs::HasKey(Key(VehicleSuffix::SelectedWheel))) {
    const int stored = PlayerPrefs::GetInt(Key(VehicleSuffix::SelectedWheel));
    const auto catalogue = TROVA_ZR_Wheels::Instance();
    // When this test fails, wheelIndex stays -1 and selectedWheel stays empty, so UpdateStats
    // neither fits a wheel nor overwrites the stored index.
    if (const TROVA_ZR_Wheels::Wheels* w = catalogue ? catalogue->At(stored) : nullptr; w && w->wheel) {
      wheelIndex = stored;
      selectedWheel = w->wheel;
    }
  }
  // Levels are taken as stored; a level outside 0..5 is held to that range so the top speed
  // never runs past the upgrade's end or below the template's.
  _speedLevel = Mathf::Clamp(PlayerPrefs::GetInt(Key(VehicleSuffix::SpeedLevel)), 0, kMaxLevel);
  _handlingLevel = Mathf::Clamp(PlayerPrefs::GetInt(Key(VehicleSuffix::HandlingLevel)), 0, kMaxLevel);
  _brakeLevel = Mathf::Clamp(PlayerPrefs::GetInt(Key(VehicleSuffix::BrakeLevel)), 0, kMaxLevel);
  Color unpainted = Color::white();
  if (factoryBodyColor) {
    unpainted = *factoryBodyColor;
  } else if (const auto props = TROVA_ZR_LaneRunnerProperties::Instance()) {
    unpainted = props->_defaultBodyColor;
  }
  // A stored colour wins over the fallback chosen above. UpdateStats saves bodyColor, so after the
  // first call the fallback is itself the stored colour.
  bodyColor = TROVA_PlayerPrefsX::GetColor(Key(VehicleSuffix::BodyColor), unpainted);
  isSirenPurchased = TROVA_PlayerPrefsX::GetBool(Key(VehicleSuffix::Siren), false);
  isSirenAttached = TROVA_PlayerPrefsX::GetBool(Key(VehicleSuffix::SirenAttached), false);
  isNOSPurchased = TROVA_PlayerPrefsX::GetBool(Key(VehicleSuffix::NOS), false);
  isTurboPurchased = TROVA_PlayerPrefsX::GetBool(Key(VehicleSuffix::Turbo), false);
}

void TROVA_ZR_ModApplier::OnEnable() {
  // Inactive buttons are searched too, so those on a closed panel are bound as well. The applier
  // enabled last takes them all.
  for (TROVA_ZR_ModificationUpgrade* b : FindObjectsOfType<TROVA_ZR_ModificationUpgrade>(true)) b->applier = this;
  UpdateStats();
  CheckGroundGap();
}

void TROVA_ZR_ModApplier::Update() {
  TROVA_GVM_CarControllerV3* car = carController;
  if (!car) return;
  // The upgrade's end only ever grows: a vehicle found at 240 km/h moves it from 220 to 240, and
  // later levels are blended towards the new end.
  maxUpgradeSpeed = std::max(maxUpgradeSpeed, car->maxspeed);
  maxUpgradeHandling = std::max(maxUpgradeHandling, car->highwaySteeringHelper);
  maxUpgradeBrake = std::max(maxUpgradeBrake, car->highwayBrakingHelper);
}

void TROVA_ZR_ModApplier::UpdateStats() {
  TROVA_GVM_CarControllerV3* car = carController;
  if (car) {
    constexpr float kLevels = kMaxLevel;
    // Blended from the template's figure, not the current one. With 160 and 220 as ends, level 3
    // gives 160 + 60 * 3/5 = 196 km/h however often this runs. The division is in floats; in
    // integers 3/5 would be 0.
    car->maxspeed = Mathf::Lerp(defMaxSpeed, maxUpgradeSpeed, static_cast<float>(_speedLevel) / kLevels);
    car->highwaySteeringHelper = Mathf::Lerp(defHandling, maxUpgradeHandling, static_cast<float>(_handlingLevel) / kLevels);
    car->highwayBrakingHelper = Mathf::Lerp(defMaxBrake, maxUpgradeBrake, static_cast<float>(_brakeLevel) / kLevels);
  }
  // The paint is the body's shared material: every copy of this bus takes it, nothing else does.
  Renderer* body = bodyRenderer;
  // A missing renderer, an index out of range or an empty slot only logs; the rest of the state is
  // still applied and saved.
  if (body && materialIndex >= 0 && materialIndex < static_cast<int>(body->sharedMaterials.size()) &&
      body->sharedMaterials[static_cast<size_t>(materialIndex)]) {
    body->sharedMaterials[static_cast<size_t>(materialIndex)]->SetColor("_Color", bodyColor);
  } else {
    Debug::Log("Missing Body Renderer On ModApllier Component");
  }
  if (isSirenPurchased && !attachedFrontSiren) CreateSirenforCar();
  if (car) {
    car->useNOS = isNOSPurchased;
    car->useTurbo = isTurboPurchased;
  }
  if (selectedWheel) {
    ChangeWheels(car, selectedWheel.get());
    PlayerPrefs::SetInt(Key(VehicleSuffix::SelectedWheel), wheelIndex);
  }
  Save();
}

// Two choices are stored elsewhere: the wheel index in UpdateStats, only when a wheel is selected,
// and the mounted siren in ToggleSirenhere.
void TROVA_ZR_ModApplier::Save() {
  PlayerPrefs::SetInt(Key(VehicleSuffix::SpeedLevel), _speedLevel);
  PlayerPrefs::SetInt(Key(VehicleSuffix::HandlingLevel), _handlingLevel);
  PlayerPrefs::SetInt(Key(VehicleSuffix::BrakeLevel), _brakeLevel);
  TROVA_PlayerPrefsX::SetColor(Key(VehicleSuffix::BodyColor), bodyColor);
  TROVA_PlayerPrefsX::SetBool(Key(VehicleSuffix::Siren), isSirenPurchased);
  TROVA_PlayerPrefsX::SetBool(Key(VehicleSuffix::NOS), isNOSPurchased);
  TROVA_PlayerPrefsX::SetBool(Key(VehicleSuffix::Turbo), isTurboPurchased);
}

void TROVA_ZR_ModApplier::ChangeWheels(TROVA_GVM_CarControllerV3* car, const Template*) {
  // Fitting the same wheel again would only rebuild what is there.
  if (!car || !selectedWheel || fittedWheel_ == selectedWheel.get()) return;
  TROVA_GVM_Customization::ChangeWheels(car, *selectedWheel);
  // Kept only for comparison and never read through. UpdateStats comes here for every upgrade,
  // whatever was bought.
  fittedWheel_ = selectedWheel.get();
}

void TROVA_ZR_ModApplier::CheckGroundGap() {
  TROVA_GVM_CarControllerV3* car = carController;
  auto* wheel = GetComponentInChildren<WheelCollider>();
  if (!car || !wheel) return;
  // g: how far the bus's origin sits above (or below) its wheel's suspension point.
  const Vector3 at = wheel->transform()->position();
  const float g = transform()->position().y - at.y;
  RaycastHit hit;
  if (Physics::Raycast(at, Vector3::down(), hit, 10, Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal,
                       car->rigid())) {
    Vector3 p = transform()->position();
    // Puts the wheel's suspension point at radius plus half the suspension travel above the
    // ground, then adds g to get back to the origin. With ground at 0, g = -0.4, radius 0.5 and
    // travel 0.2, the origin goes to 0.2 and the wheel point to 0.6.
    p.y = hit.point.y + g + wheel->radius + wheel->suspensionDistance * 0.5f;
    transform()->SetPosition(p);
    // The physics body gets the same position as the transform so that the two agree.
    if (RigidBody* body = car->rigid()) body->SetPosition(p);
  }
  car->isSleeping = false;
}

void TROVA_ZR_ModApplier::CreateSirenforCar() {
  TROVA_GVM_CarControllerV3* car = carController;
  if (!car) return;
  const SirenGroups built = MountSiren(*car, isSirenAttached);
  // If nothing could be mounted both handles end up empty, and the next UpdateStats tries again.
  attachedFrontSiren = built.front;
  attachedRearSiren = built.rear;
}

void TROVA_ZR_ModApplier::ToggleSirenhere() {
  if (!isSirenPurchased || !attachedFrontSiren) return;
  isSirenAttached = !isSirenAttached;
  if (GameObject* f = attachedFrontSiren) f->SetActive(isSirenAttached);
  if (GameObject* r = attachedRearSiren) r->SetActive(isSirenAttached);
  TROVA_PlayerPrefsX::SetBool(Key(VehicleSuffix::SirenAttached), isSirenAttached);
}
