/*
 * Gives objects their own copies of shared meshes and materials on demand, and works out world
 * bounds for drawing. A flag per material slot records whether that slot already holds a private
 * copy, so cloning happens once until another material is assigned. The enable and disable hooks
 * of the base class reach the registry through Listed().
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/registry.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::mesh() {
  // The clone replaces `sharedMesh` itself, so code reading that field afterwards sees this
  // object's copy.
  if (!owned_ && sharedMesh) {
    sharedMesh = sharedMesh->Clone();
    owned_ = true;
  }
  return sharedMesh;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty()) sharedMaterials.resize(1);
  sharedMaterials[0] = std::move(m);
  // The new material may be shared with others, so the next material() call must clone it again.
  if (!ownedMaterial_.empty()) ownedMaterial_[0] = false;
}

void Renderer::SetSharedMaterial(size_t index, std::shared_ptr<Material> m) {
  if (sharedMaterials.size() <= index) sharedMaterials.resize(index + 1);
  sharedMaterials[index] = std::move(m);
  if (index < ownedMaterial_.size()) ownedMaterial_[index] = false;
}

std::shared_ptr<Material> Renderer::material() {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
  // The flags can lag behind, since `sharedMaterials` is public and may grow elsewhere; new slots
  // start as not owned.
  if (ownedMaterial_.size() < sharedMaterials.size()) ownedMaterial_.resize(sharedMaterials.size(), false);
  if (!ownedMaterial_[0]) {
    sharedMaterials[0] = sharedMaterials[0] ? sharedMaterials[0]->Clone() : std::make_shared<Material>();
    ownedMaterial_[0] = true;
  }
  return sharedMaterials[0];
}

std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  if (ownedMaterial_.size() < sharedMaterials.size()) ownedMaterial_.resize(sharedMaterials.size(), false);
  for (size_t i = 0; i < sharedMaterials.size(); ++i) {
    if (ownedMaterial_[i]) continue;
    sharedMaterials[i] = sharedMaterials[i] ? sharedMaterials[i]->Clone() : std::make_shared<Material>();
    ownedMaterial_[i] = true;
  }
  return sharedMaterials;
}

Bounds MeshRenderer::bounds() const {
  const MeshFilter* f = GetComponent<MeshFilter>();
  // With no mesh the bounds shrink to a point at the object's position.
  if (!f || !f->sharedMesh) return Bounds(transform()->position(), Vector3{});
  const Bounds local = f->sharedMesh->bounds;
  const Matrix4x4& m = transform()->localToWorldMatrix();
  // Transform the eight corners; cheap and tight enough for culling.
  Bounds out(m.MultiplyPoint3x4(local.center), Vector3{});
  const Vector3 e = local.extents;
  for (int i = 0; i < 8; ++i) {
    // The three bits of i choose the sign per axis: i = 5 gives +x, -y, +z.
    const Vector3 c = local.center + Vector3{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z};
    out.Encapsulate(m.MultiplyPoint3x4(c));
  }
  return out;
}

void MeshRenderer::Listed(bool listed) {
  auto& list = RenderRegistry::Get().meshRenderers;
  if (listed) {
    RenderRegistry::Add(list, this);
  } else {
    RenderRegistry::Remove(list, this);
  }
}

}  // namespace engine
