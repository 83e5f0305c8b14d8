#pragma once
// Spawning vehicles, the player-vehicle registry, slow motion, and the camera markers a vehicle
// carries for the chase camera.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/core/scene_instance.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings/gvm_settings.h"
#include "vehicle/ui/dashboard_display.h"

class TROVA_GVM_SceneManager : public engine::Component {
 public:
  enum class RecordMode { Neutral, Play, Record };

  engine::Handle<TROVA_GVM_CarControllerV3> activePlayerVehicle;
  engine::Handle<TROVA_GVM_UIDashboardDisplay> activePlayerCanvas;
  engine::Handle<engine::Camera> activeMainCamera;  // the main camera, as of the last frame
  bool registerFirstVehicleAsPlayer = true;
  bool disableUIWhenNoPlayerVehicle = false;
  RecordMode recordMode = RecordMode::Neutral;
  float orgTimeScale = 1;
  std::vector<engine::Handle<TROVA_GVM_CarControllerV3>> allVehicles;

  // The scene's enabled manager; one named "_GVMSceneManager" is made when the scene has none.
  static TROVA_GVM_SceneManager* Instance();

  void SetPlayer(TROVA_GVM_CarControllerV3* playerVehicle);
  void SetPlayer(TROVA_GVM_CarControllerV3* playerVehicle, bool isControllable);
  void SetPlayer(TROVA_GVM_CarControllerV3* playerVehicle, bool isControllable, bool engineState);
  void DeRegisterPlayer();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void VehicleSpawned(TROVA_GVM_CarControllerV3* vehicle);
  void VehicleDestroyed(TROVA_GVM_CarControllerV3* vehicle);
  void RefreshCustomizer();
  static inline engine::SceneInstance<TROVA_GVM_SceneManager> instance_;
  int spawnedSub_ = 0, destroyedSub_ = 0;
  bool slowMotion_ = false;
};

// Entry points for creating vehicles and handing them to the player.
namespace TROVA_GVM {
TROVA_GVM_CarControllerV3* SpawnGVM(const engine::Template& vehiclePrefab, engine::Vector3 position,
                                    engine::Quaternion rotation, bool registerAsPlayerVehicle, bool isControllable,
                                    bool isEngineRunning);
void RegisterPlayerVehicle(TROVA_GVM_CarControllerV3* vehicle);
void RegisterPlayerVehicle(TROVA_GVM_CarControllerV3* vehicle, bool isControllable);
void RegisterPlayerVehicle(TROVA_GVM_CarControllerV3* vehicle, bool isControllable, bool engineState);
void DeRegisterPlayerVehicle();
void SetControl(TROVA_GVM_CarControllerV3* vehicle, bool isControllable);
void SetEngine(TROVA_GVM_CarControllerV3* vehicle, bool engineState);
void SetMobileController(TROVA_GVM_Settings::MobileController mobileController);
}  // namespace TROVA_GVM

// Markers inside a vehicle: where the hood view and the wheel view sit.
class TROVA_GVM_HoodCamera : public engine::Component {};
class TROVA_GVM_WheelCamera : public engine::Component {};
