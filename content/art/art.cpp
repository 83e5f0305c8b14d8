/*
 * Lists the art templates, then builds each once so that their meshes and materials are cached
 * before being published to Resources. The template list is made once and serves both the warm-up
 * and the registration.
 */
#include "content/art/art.h"

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/textures.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace content::art {

std::vector<engine::Template> AllTemplates() {
  std::vector<engine::Template> out;
  // Cheap for buses: BusModel only stores the kind in a closure, and meshes are made when the
  // template is instantiated.
  for (BusKind k : kBusKinds) out.push_back(BusModel(k));
  out.push_back(SirenModel());
  out.push_back(MotorbikeModel());
  out.push_back(TrailerModel());
  for (CarKind k : kCarKinds)
    for (int p = 0; p < CarPaintCount(k); ++p) out.push_back(CarModel(k, p));
  for (RimStyle s : kRimStyles) out.push_back(WheelModel(s));
  for (float length : highway::kPieceLengths) out.push_back(RoadPiece(length));
  // The first length appears twice, plain from the loop above and here with the flag set.
  out.push_back(RoadPiece(highway::kPieceLengths[0], true));
  out.push_back(ConcreteBarrierModel());
  out.push_back(GuardRailModel());
  out.push_back(StreetLampModel());
  for (TreeKind k : {TreeKind::Pine, TreeKind::Round})
    for (int v = 0; v < 3; ++v) out.push_back(TreeModel(k, v));
  for (BuildingKind k : kBuildingKinds) out.push_back(BuildingModel(k));
  out.push_back(HillModel(true));
  out.push_back(HillModel(false));
  out.push_back(GroundModel());
  out.push_back(CircuitModel(ValleyCircuit()));
  out.push_back(CircuitModel(KartCircuit()));
  return out;
}

void RegisterArtTemplates() {
  const auto templates = AllTemplates();
  // Build one copy of each so every mesh and material is made now, at start-up, not when a
  // scene first asks; then throw the copies away.
  {
    engine::GameObject* scratch = engine::GameObject::Create("Art warm-up");
    scratch->SetActive(false);
    for (const auto& t : templates) engine::Instantiate(t, scratch->transform());
    // Destroying the parent takes the copies with it; bus meshes survive because a static map
    // shares their ownership.
    engine::DestroyImmediate(scratch);
  }
  for (const auto& t : templates) engine::Resources::RegisterTemplate(t);
  // Must follow the warm-up, since the list holds the meshes generated so far.
  for (const auto& [name, info] : GeneratedMeshes()) engine::Resources::Register<engine::Mesh>("Art/Mesh/" + name, info.mesh);
  for (const auto& name : MaterialNames()) GetMaterial(name);
  // The path uses the texture's own name, so renaming a texture changes its lookup key.
  for (const auto& tex : {AsphaltTexture(), LaneLineTexture(), GrassTexture(), KerbTexture(), CheckerTexture(), FacadeTexture()})
    engine::Resources::Register<engine::Texture>("Art/Tex/" + tex->name, tex);
}

}  // namespace content::art
