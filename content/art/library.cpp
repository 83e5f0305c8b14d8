/*
 * Keeps the generated meshes in one map by name and hangs them on game objects. CachedMesh looks a
 * name up and runs the builder only on a miss; ShowMesh puts the result on an object, and AddPart
 * does the same on a new child made by AddEmpty.
 */
#include "content/art/library.h"

#include <cmath>
#include <cstdio>

#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

namespace content::art {

namespace {
// A function-local static is built on first use, so the map is ready even for a call made during
// static start-up. Nothing here locks it.
std::map<std::string, MeshInfo, std::less<>>& Cache() {
  static std::map<std::string, MeshInfo, std::less<>> cache;
  return cache;
}
}  // namespace

std::shared_ptr<engine::Mesh> CachedMesh(const std::string& name, bool closed, const std::function<void(MeshBuilder&)>& make,
                                         int subMeshes) {
  auto& cache = Cache();
  // On a hit, `closed`, `make` and `subMeshes` are ignored. Anything that changes the shape must
  // therefore be part of the name.
  if (auto it = cache.find(name); it != cache.end()) return it->second.mesh;
  MeshBuilder b(subMeshes);
  make(b);
  auto mesh = b.Build(name);
  cache[name] = MeshInfo{mesh, closed};
  return mesh;
}

const std::map<std::string, MeshInfo, std::less<>>& GeneratedMeshes() { return Cache(); }

// Adds new components on each call, so use it once per object.
void ShowMesh(engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh,
              std::vector<std::shared_ptr<engine::Material>> materials) {
  auto* filter = object.AddComponent<engine::MeshFilter>();
  filter->sharedMesh = std::move(mesh);
  auto* renderer = object.AddComponent<engine::MeshRenderer>();
  renderer->sharedMaterials = std::move(materials);
}

engine::GameObject* AddPart(engine::GameObject& parent, std::string name, std::shared_ptr<engine::Mesh> mesh,
                            std::vector<std::shared_ptr<engine::Material>> materials, engine::Vector3 localPosition,
                            engine::Quaternion localRotation) {
  engine::GameObject* go = AddEmpty(parent, std::move(name), localPosition, localRotation);
  ShowMesh(*go, std::move(mesh), std::move(materials));
  return go;
}

engine::GameObject* AddEmpty(engine::GameObject& parent, std::string name, engine::Vector3 localPosition,
                             engine::Quaternion localRotation) {
  engine::GameObject* go = engine::GameObject::Create(std::move(name), parent.transform());
  go->transform()->SetLocalPosition(localPosition);
  go->transform()->SetLocalRotation(localRotation);
  return go;
}

// Uses the bounding box's full diagonal, so the answer does not depend on the viewing side. A
// diagonal of 11.547 m seen from 20 m gives 0.5. `metres` must be above zero.
float ScreenHeightAt(const engine::Mesh& mesh, float metres) {
  // The picture spans 2 tan(30 degrees) = 1.1547 m of height per metre of distance.
  return 2 * mesh.bounds.extents.magnitude() / (1.1547f * metres);
}

std::string Num(float v) {
  char buf[32];
  // Always two decimals, so 2.5 becomes "2.50" and equal sizes give equal keys.
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(std::round(v * 100.0f) / 100.0f));
  return buf;
}

}  // namespace content::art
