#include "highway/gameplay_handler.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/player_prefs.h"
#include "highway/assets/player_cars.h"
#include "player_data/pref_keys.h"
#include "vehicle/gvm.h"

using namespace engine;

TROVA_ZR_GamePlayHandler* TROVA_ZR_GamePlayHandler::Instance() {
  static Handle<TROVA_ZR_GamePlayHandler> cached;
  if (!cached) cached = FindObjectOfType<TROVA_ZR_GamePlayHandler>();
  return cached;
}

TROVA_GVM_CarControllerV3* TROVA_ZR_GamePlayHandler::playerVehicle() const {
  return player ? player->GetComponent<TROVA_GVM_CarControllerV3>() : nullptr;
}

void TROVA_ZR_GamePlayHandler::Awake() {
  Time::SetTimeScale(1);
  selectedCarIndex = PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex);
  selectedModeIndex = PlayerPrefs::GetInt(PrefKeys::SelectedModeIndex);
  totalPlayedCount = PlayerPrefs::GetInt(PrefKeys::TotalPlayedCount);
  // Index 4 is the player handler's own mode; the run controller treats anything outside 0-3 as
  // one-way.
  if (selectedModeIndex >= 0 && selectedModeIndex <= 3) mode = static_cast<Mode>(selectedModeIndex);
  // A bus picked on the command line replaces the stored choice for this run.
  if (Engine::Get().launch.bus >= 0) selectedCarIndex = Engine::Get().launch.bus;
}

void TROVA_ZR_GamePlayHandler::Start() {
  SpawnCarhere();
  StartCoroutine(WaitForGameStart());
}

void TROVA_ZR_GamePlayHandler::SpawnCarhere() {
  auto cars = TROVA_ZR_PlayerCars::Instance();
  if (!cars) {
    Debug::LogError("The bus catalogue \"ZR_Assets/ZR_PlayerCars\" is missing; no bus to drive");
    return;
  }
  std::shared_ptr<const Template> t;
  if (mode == Mode::Bomb) {
    t = cars->bombedVehicleForBombMode;
  } else {
    // A stored index outside the catalogue (an older save, a hand-edited one) drives the first bus.
    const TROVA_ZR_PlayerCars::Cars* entry = cars->At(selectedCarIndex);
    if (!entry) entry = cars->At(0);
    if (entry) t = entry->playerCar;
  }
  if (!t) {
    Debug::LogError("The bus catalogue names no template for this run");
    return;
  }
  const Vector3 at = spawnLocation ? spawnLocation->position() : Vector3{};
  const Quaternion rot = spawnLocation ? spawnLocation->rotation() : Quaternion::identity();
  TROVA_GVM_CarControllerV3* v = TROVA_GVM::SpawnGVM(*t, at, rot, true, false, true);
  if (!v) return;
  player = v->gameObject();
  player->transform()->SetPositionAndRotation(at, Quaternion::identity());
  if (RigidBody* b = v->rigid()) {
    b->SetPosition(at);
    b->SetRotation(Quaternion::identity());
    b->SetVelocity({0, 0, minimumSpeed / 1.75f});
  }
  if (dayOrNight == DayOrNight::Night) v->lowBeamHeadLightsOn = true;
}

Routine TROVA_ZR_GamePlayHandler::WaitForGameStart() {
  co_await WaitForSeconds(4);
  TROVA_GVM::SetControl(playerVehicle(), true);
  gameStarted = true;
}
