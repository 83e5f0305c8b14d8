/*
 * Keeps track of which car the player drives and offers free functions to spawn cars and hand them
 * over. The manager subscribes to the car controller's spawn and destroy events while enabled, and
 * the list of vehicles and the player slot follow from those. The free functions reach the same
 * manager through Instance(), so a scene without one gets it on the first call that needs it. Its
 * per-frame update sets the dashboard's display, caches the main camera and runs slow motion.
 */
#include "vehicle/gvm.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

using namespace engine;

TROVA_GVM_SceneManager* TROVA_GVM_SceneManager::Instance() {
  // Made inside a scene builder it wakes only later: it holds the accessor from the start.
  if (!instance_) instance_.Claim(*GameObject::Create("_GVMSceneManager")->AddComponent<TROVA_GVM_SceneManager>());
  return instance_.get();
}

void TROVA_GVM_SceneManager::Awake() {
  activePlayerCanvas = FindObjectOfType<TROVA_GVM_UIDashboardDisplay>();
  // The time scale in force at this moment is what the end of slow motion returns to, so a change
  // made later is not picked up.
  orgTimeScale = Time::timeScale();
}

void TROVA_GVM_SceneManager::OnEnable() {
  instance_.Claim(*this);
  // Subscribed while enabled; bound to this object so a destroyed manager is never called.
  spawnedSub_ = TROVA_GVM_CarControllerV3::OnGVMPlayerSpawned.Add(this, [this](auto* v) { VehicleSpawned(v); });
  destroyedSub_ = TROVA_GVM_CarControllerV3::OnGVMPlayerDestroyed.Add(this, [this](auto* v) { VehicleDestroyed(v); });
}

void TROVA_GVM_SceneManager::OnDisable() {
  // Undoes OnEnable step by step: the subscription ids kept there are needed here to remove
  // exactly these two handlers.
  instance_.Release(*this);
  TROVA_GVM_CarControllerV3::OnGVMPlayerSpawned.Remove(spawnedSub_);
  TROVA_GVM_CarControllerV3::OnGVMPlayerDestroyed.Remove(destroyedSub_);
}

void TROVA_GVM_SceneManager::VehicleSpawned(TROVA_GVM_CarControllerV3* vehicle) {
  // A vehicle that raises the event twice is listed once.
  if (std::find(allVehicles.begin(), allVehicles.end(), vehicle) == allVehicles.end()) allVehicles.emplace_back(vehicle);
  // While the flag is set, every spawn event takes over the player slot, so the latest vehicle
  // wins, not the first.
  if (registerFirstVehicleAsPlayer) SetPlayer(vehicle);
}

void TROVA_GVM_SceneManager::VehicleDestroyed(TROVA_GVM_CarControllerV3* vehicle) {
  // Also sweeps out handles that have gone empty, so the list does not collect dead entries.
  std::erase_if(allVehicles, [vehicle](const auto& h) { return !h || h == vehicle; });
}

void TROVA_GVM_SceneManager::RefreshCustomizer() {
  if (CustomizerScreen* c = FindObjectOfType<CustomizerScreen>()) c->CheckUIs();
}

// Accepts null, which empties the slot and still refreshes the customizer. This overload leaves
// control and engine as they are.
void TROVA_GVM_SceneManager::SetPlayer(TROVA_GVM_CarControllerV3* v) {
  activePlayerVehicle = v;
  if (v) v->PublishTelemetry();
  RefreshCustomizer();
}

void TROVA_GVM_SceneManager::SetPlayer(TROVA_GVM_CarControllerV3* v, bool isControllable) {
  activePlayerVehicle = v;
  if (v) v->PublishTelemetry();
  if (v) v->canControl = isControllable;
  RefreshCustomizer();
}

// Telemetry is published before control and engine change, and the customizer is refreshed last,
// once the vehicle has its new state.
void TROVA_GVM_SceneManager::SetPlayer(TROVA_GVM_CarControllerV3* v, bool isControllable, bool engineState) {
  activePlayerVehicle = v;
  if (v) v->PublishTelemetry();
  if (v) {
    v->canControl = isControllable;
    v->SetEngine(engineState);
  }
  RefreshCustomizer();
}

// Takes control away before the handle is cleared, since afterwards the vehicle could no longer be
// reached from here. Its engine state and its place in allVehicles stay untouched.
void TROVA_GVM_SceneManager::DeRegisterPlayer() {
  if (activePlayerVehicle) activePlayerVehicle->canControl = false;
  activePlayerVehicle = nullptr;
}

void TROVA_GVM_SceneManager::Update() {
  if (disableUIWhenNoPlayerVehicle && activePlayerCanvas) {
    const TROVA_GVM_CarControllerV3* v = activePlayerVehicle;
    // A vehicle that is deactivated or has its controller disabled counts as no player vehicle,
    // though the slot still holds it.
    const bool usable = v && v->gameObject()->activeInHierarchy() && v->enabled();
    using DT = TROVA_GVM_UIDashboardDisplay::DisplayType;
    if (usable) {
      // An open customization display is kept as long as the vehicle is usable; without a usable
      // vehicle even that one goes off.
      if (activePlayerCanvas->displayType != DT::Customization) activePlayerCanvas->displayType = DT::Full;
    } else {
      activePlayerCanvas->displayType = DT::Off;
    }
  }
  activeMainCamera = Camera::main();
  // Slow motion while the key is held; its release restores the scene's starting time scale.
  const auto settings = TROVA_GVM_Settings::InstanceOrDefaults();
  if (settings) {
    if (TouchInput::GetKey(settings->slowMotionKB)) {
      Time::SetTimeScale(0.2f);
      slowMotion_ = true;
    } else if (slowMotion_) {
      // Restores the scale on the one frame after the key is let go. The flag keeps later frames
      // from overwriting a time scale set elsewhere.
      Time::SetTimeScale(orgTimeScale);
      slowMotion_ = false;
    }
  }
}

TROVA_GVM_CarControllerV3* TROVA_GVM_CarControllerV3::ActivePlayerVehicle() const {
  // Searches the scene instead of calling Instance(), so merely asking for the player vehicle
  // never creates a manager.
  TROVA_GVM_SceneManager* m = FindObjectOfType<TROVA_GVM_SceneManager>();
  return m ? m->activePlayerVehicle.get() : nullptr;
}

namespace TROVA_GVM {

TROVA_GVM_CarControllerV3* SpawnGVM(const Template& vehiclePrefab, Vector3 position, Quaternion rotation,
                                    bool registerAsPlayerVehicle, bool isControllable, bool isEngineRunning) {
  GameObject* copy = Instantiate(vehiclePrefab, position, rotation);
  copy->SetActive(true);
  auto* v = copy->GetComponent<TROVA_GVM_CarControllerV3>();
  if (!v) {
    Debug::LogError("Template '" + vehiclePrefab.name + "' carries no vehicle controller");
    return nullptr;
  }
  // Set before registration: the one-argument SetPlayer does not touch canControl, so the caller's
  // choice stands.
  v->canControl = isControllable;
  if (registerAsPlayerVehicle) TROVA_GVM_SceneManager::Instance()->SetPlayer(v);
  v->fuelInput = isEngineRunning ? 1.0f : 0.0f;
  v->engineRunning = isEngineRunning;
  return v;
}

void RegisterPlayerVehicle(TROVA_GVM_CarControllerV3* v) { TROVA_GVM_SceneManager::Instance()->SetPlayer(v); }
void RegisterPlayerVehicle(TROVA_GVM_CarControllerV3* v, bool c) { TROVA_GVM_SceneManager::Instance()->SetPlayer(v, c); }
void RegisterPlayerVehicle(TROVA_GVM_CarControllerV3* v, bool c, bool e) {
  TROVA_GVM_SceneManager::Instance()->SetPlayer(v, c, e);
}
void DeRegisterPlayerVehicle() { TROVA_GVM_SceneManager::Instance()->DeRegisterPlayer(); }
void SetControl(TROVA_GVM_CarControllerV3* v, bool c) {
  if (v) v->canControl = c;
}
// Null is ignored. Starting goes through the controller's StartEngine, while stopping cuts fuel
// and the running flag directly, in the same call.
void SetEngine(TROVA_GVM_CarControllerV3* v, bool e) {
  if (!v) return;
  if (e) {
    v->StartEngine();
  } else {
    v->fuelInput = 0;
    v->engineRunning = false;
  }
}
void SetMobileController(TROVA_GVM_Settings::MobileController m) {
  if (auto s = TROVA_GVM_Settings::InstanceOrDefaults()) s->mobileController = m;
}

}  // namespace TROVA_GVM
