#pragma once
// The wheels the garage sells, by wheel index (the index the per-bus "SelectedWheel" and
// "OwnedWheel<index>" keys carry). Loaded once from "ZR_Assets/ZR_Wheels".
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/resources.h"

class TROVA_ZR_Wheels {
 public:
  static constexpr std::string_view kAssetClass = "TROVA_ZR_Wheels";
  static constexpr std::string_view kResourcePath = "ZR_Assets/ZR_Wheels";

  struct Wheels {
    std::shared_ptr<const engine::Template> wheel;  // a wheel model, origin on the axle, spinning about x
    bool unlocked = false;
    int price = 0;  // coins
  };

  std::vector<Wheels> wheels;

  static std::shared_ptr<TROVA_ZR_Wheels> Instance();
  static std::shared_ptr<TROVA_ZR_Wheels> FromJson(const nlohmann::json& j);
  // The entry for a stored index, or null when the index is outside the catalogue.
  const Wheels* At(int index) const;
};
