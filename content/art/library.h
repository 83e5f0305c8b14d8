#pragma once
// The process-wide mesh cache and the small helpers every family uses to hang parts on objects.
// A mesh is generated the first time its name is asked for and shared from then on: one Mesh per
// shape however many objects show it, so the renderer can batch the copies.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/art/mesh_builder.h"
#include "engine/core/game_object.h"
#include "engine/core/math/quaternion.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace content::art {

struct MeshInfo {
  std::shared_ptr<engine::Mesh> mesh;
  // Every part of the mesh is a closed solid (it encloses volume, every normal faces out of it).
  // Open meshes are panels laid on something else: glass, road paint, ground.
  bool closed = false;
};

// The cached mesh called `name`, made by `make` the first time.
std::shared_ptr<engine::Mesh> CachedMesh(const std::string& name, bool closed, const std::function<void(MeshBuilder&)>& make,
                                         int subMeshes = 1);
// Every mesh generated so far, by name.
const std::map<std::string, MeshInfo, std::less<>>& GeneratedMeshes();

// A child object showing `mesh` with one material per sub-mesh.
engine::GameObject* AddPart(engine::GameObject& parent, std::string name, std::shared_ptr<engine::Mesh> mesh,
                            std::vector<std::shared_ptr<engine::Material>> materials, engine::Vector3 localPosition = {},
                            engine::Quaternion localRotation = engine::Quaternion::identity());
// An empty child object (a group or a marker).
engine::GameObject* AddEmpty(engine::GameObject& parent, std::string name, engine::Vector3 localPosition = {},
                             engine::Quaternion localRotation = engine::Quaternion::identity());
// Shows `mesh` on `object` itself.
void ShowMesh(engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh,
              std::vector<std::shared_ptr<engine::Material>> materials);

// The share of the picture's height `mesh` covers seen from `metres` away through the chase
// camera's 60 degree lens: a level of detail's switch point, given as a distance.
float ScreenHeightAt(const engine::Mesh& mesh, float metres);

// "3.25" style text for cache keys built from sizes.
std::string Num(float v);

}  // namespace content::art
