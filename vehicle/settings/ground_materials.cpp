/*
 * Builds two shared assets from JSON: the friction records of the ground surfaces and the list of
 * wheels that can be fitted. The accessors ask the resource system for them by path, while the
 * FromJson functions fill a new object. Surface names are resolved to physics materials during
 * that reading, so a surface has to be registered before its record is read.
 */
#include "vehicle/settings/ground_materials.h"

#include "engine/core/log.h"
#include "vehicle/settings/settings_json.h"

using namespace vehicle_json;

namespace {
// Returns null silently for an absent or empty name, and with a warning for an unknown one; the
// caller keeps its record either way.
std::shared_ptr<engine::PhysicMaterial> Surface(const nlohmann::json& j, const char* key) {
  std::string name;
  Read(j, key, name);
  if (name.empty()) return nullptr;
  auto m = engine::Resources::Find<engine::PhysicMaterial>(name);
  if (!m) engine::Debug::LogWarning("Ground material '" + name + "' is not a known physics surface");
  return m;
}
}  // namespace

std::shared_ptr<TROVA_GVM_GroundMaterials> TROVA_GVM_GroundMaterials::Instance() {
  return engine::Resources::Load<TROVA_GVM_GroundMaterials>(kResourcePath);
}

std::shared_ptr<TROVA_GVM_GroundMaterials> TROVA_GVM_GroundMaterials::InstanceOrDefaults() {
  return engine::Resources::LoadOrDefaults<TROVA_GVM_GroundMaterials>(kResourcePath);
}

std::shared_ptr<TROVA_GVM_GroundMaterials> TROVA_GVM_GroundMaterials::FromJson(const nlohmann::json& j) {
  auto g = std::make_shared<TROVA_GVM_GroundMaterials>();
  ReadEach(
      j, "frictions",
      [&](const nlohmann::json& r) {
        // Starts from the struct's defaults, so a record naming only its surface has both
        // stiffnesses at 1 and slip at 0.25.
        GroundMaterialFrictions f;
        f.groundMaterial = Surface(r, "groundMaterial");
        Read(r, "forwardStiffness", f.forwardStiffness);
        Read(r, "sidewaysStiffness", f.sidewaysStiffness);
        Read(r, "slip", f.slip);
        Read(r, "damp", f.damp);
        f.groundParticles = ReadTemplate(r, "groundParticles");
        Read(r, "groundSound", f.groundSound);
        // File order is kept, which makes the first record the fallback at index 0.
        g->frictions.push_back(std::move(f));
      },
      kMaxRecords);
  Read(j, "useTerrainSplatMapForGroundFrictions", g->useTerrainSplatMapForGroundFrictions);
  g->terrainPhysicMaterial = Surface(j, "terrainPhysicMaterial");
  // Wheels index record 0 for no contact: an empty list would leave them nothing to read.
  if (g->frictions.empty()) g->frictions.emplace_back();
  return g;
}

std::shared_ptr<TROVA_GVM_ChangableWheels> TROVA_GVM_ChangableWheels::Instance() {
  return engine::Resources::Load<TROVA_GVM_ChangableWheels>(kResourcePath);
}

std::shared_ptr<TROVA_GVM_ChangableWheels> TROVA_GVM_ChangableWheels::FromJson(const nlohmann::json& j) {
  auto w = std::make_shared<TROVA_GVM_ChangableWheels>();
  // Unlike the frictions, this list may stay empty.
  ReadEach(j, "wheels", [&](const nlohmann::json& e) { w->wheels.push_back({ReadTemplate(e, "wheel")}); });
  return w;
}
