#pragma once
// A bus's garage modifications, on every bus template: its speed, handling and brake levels, its
// paint, its wheels, and the siren, nitrous and turbo bought for it. It reads them from the
// preference store when the bus is made, writes them into the vehicle when enabled (the garage's
// display copy, the bus of a highway run, later a race's), and saves them again whenever they
// change. Keys are the bus object's name followed by the suffix ("PlayerCar1(Clone)SpeedLevel"),
// so the garage and the play scenes address the same ones.
//
// Levels run 0 to 5; level L sets the top speed to lerp(template's, maxUpgradeSpeed, L / 5) km/h
// (and the highway steering and braking helpers likewise), so a 160 km/h bus reaches 172 at
// level 1 and 220 at level 5.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/car_controller.h"

class TROVA_ZR_ModApplier : public engine::Component {
 public:
  static constexpr int kMaxLevel = 5;

  engine::Handle<TROVA_GVM_CarControllerV3> carController;
  engine::Color bodyColor = engine::Color::white();
  engine::Handle<engine::Renderer> bodyRenderer;  // its shared material `materialIndex` is painted
  int materialIndex = 0;
  std::shared_ptr<const engine::Template> selectedWheel;  // none: the bus's own wheels
  int wheelIndex = -1;
  bool isSirenPurchased = false, isSirenAttached = false, isNOSPurchased = false, isTurboPurchased = false;
  engine::Handle<engine::GameObject> attachedFrontSiren, attachedRearSiren;
  int _speedLevel = 0, _handlingLevel = 0, _brakeLevel = 0;
  float defMaxSpeed = 0, defHandling = 0, defMaxBrake = 0;  // the template's, taken on creation
  float maxUpgradeSpeed = 220, maxUpgradeHandling = 4, maxUpgradeBrake = 4;  // reached at level 5
  // The paint of a bus never painted. Our buses wear their colour in their paint material (no
  // tinted texture under it), so an unpainted bus keeps its factory colour; without one set, the
  // highway properties' `_defaultBodyColor`.
  std::optional<engine::Color> factoryBodyColor;

  int speedLevel() const { return _speedLevel; }
  int handlingLevel() const { return _handlingLevel; }
  int brakeLevel() const { return _brakeLevel; }
  // Values above 5 are ignored.
  void SetSpeedLevel(int v);
  void SetHandlingLevel(int v);
  void SetBrakeLevel(int v);

  // Writes the levels, paint, wheels and bought items into the vehicle, builds a bought siren,
  // and saves everything.
  void UpdateStats();
  // Sets a bus shown in the garage on the floor under it, standing on its wheels.
  void CheckGroundGap();
  // Builds the siren lamps at the bus's own head and brake lamps (left off unless mounted).
  void CreateSirenforCar();
  // Mounts or takes off a bought and built siren, and saves the choice.
  void ToggleSirenhere();
  // Fits `selectedWheel` (the `wheel` argument is not used).
  void ChangeWheels(TROVA_GVM_CarControllerV3* car, const engine::Template* wheel);

  // The bus object's name followed by `suffix`.
  std::string Key(std::string_view suffix) const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Save();
  const engine::Template* fittedWheel_ = nullptr;  // what ChangeWheels last fitted
};
