#pragma once
// The buses on sale, in menu order: the value stored under "SelectedPlayerCarIndex" indexes
// `cars`. Loaded once from "ZR_Assets/ZR_PlayerCars".
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/resources.h"

class TROVA_ZR_PlayerCars {
 public:
  static constexpr std::string_view kAssetClass = "TROVA_ZR_PlayerCars";
  static constexpr std::string_view kResourcePath = "ZR_Assets/ZR_PlayerCars";

  struct Cars {
    std::shared_ptr<const engine::Template> playerCar;
    float maxSpeed = 200;
    float maxHandling = 4;
    float maxBraking = 4;
    bool unlocked = false;
    int price = 25000;  // coins
  };

  // A price above this (or below 0) refuses the catalogue: no bus costs more coins than a balance holds.
  static constexpr int kMaxPrice = 1000000000;

  std::shared_ptr<const engine::Template> bombedVehicleForBombMode;
  std::vector<Cars> cars;

  static std::shared_ptr<TROVA_ZR_PlayerCars> Instance();
  static std::shared_ptr<TROVA_ZR_PlayerCars> FromJson(const nlohmann::json& j);
  // The entry for a stored index, or null when the index is outside the catalogue.
  const Cars* At(int index) const;
};
