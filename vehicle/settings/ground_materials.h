#pragma once
// One friction record per ground surface, found by the physics surface material a wheel touches
// (or, on a terrain, by the texture layer under it). Record 0 is the fallback: wheels without
// contact and unmatched surfaces use it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/resources.h"
#include "engine/physics/physic_material.h"

class TROVA_GVM_GroundMaterials {
 public:
  static constexpr std::string_view kAssetClass = "TROVA_GVM_GroundMaterials";
  static constexpr std::string_view kResourcePath = "GVM Assets/GVM_GroundMaterials";

  struct GroundMaterialFrictions {
    std::shared_ptr<engine::PhysicMaterial> groundMaterial;
    float forwardStiffness = 1.0f;
    float sidewaysStiffness = 1.0f;
    float slip = 0.25f;  // above it the wheel's particles for this surface emit
    float damp = 1.0f;   // wheel damping rate on this surface
    std::shared_ptr<const engine::Template> groundParticles;
    std::string groundSound;  // clip name
  };

  std::vector<GroundMaterialFrictions> frictions;
  bool useTerrainSplatMapForGroundFrictions = false;
  std::shared_ptr<engine::PhysicMaterial> terrainPhysicMaterial;

  // Every wheel looks through the records each physics step: a longer list is refused.
  static constexpr size_t kMaxRecords = 256;

  static std::shared_ptr<TROVA_GVM_GroundMaterials> Instance();
  // Instance, or (missing or refused) one record of defaults for every wheel of the engine's life.
  static std::shared_ptr<TROVA_GVM_GroundMaterials> InstanceOrDefaults();
  // Surfaces are physics materials registered by name (Resources::Register<PhysicMaterial>), so a
  // record and the collider it describes share one material object.
  static std::shared_ptr<TROVA_GVM_GroundMaterials> FromJson(const nlohmann::json& j);
};

// Visual wheels the customization code can fit to a vehicle.
class TROVA_GVM_ChangableWheels {
 public:
  static constexpr std::string_view kAssetClass = "TROVA_GVM_ChangableWheels";
  static constexpr std::string_view kResourcePath = "GVM Assets/GVM_ChangableWheels";

  struct ChangableWheels {
    std::shared_ptr<const engine::Template> wheel;
  };
  std::vector<ChangableWheels> wheels;

  static std::shared_ptr<TROVA_GVM_ChangableWheels> Instance();
  static std::shared_ptr<TROVA_GVM_ChangableWheels> FromJson(const nlohmann::json& j);
};
