#pragma once
// The mesh an object shows and how it is drawn.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter final : public Component {
 public:
  // The shared mesh (several objects may show the same one).
  std::shared_ptr<Mesh> sharedMesh;

  // This object's own copy, made on first use, for deformation.
  std::shared_ptr<Mesh> mesh();
  bool ownsMesh() const { return owned_; }

 private:
  bool owned_ = false;
};

class Renderer : public Component {
 public:
  // One per sub-mesh; shared between renderers unless material() made a copy.
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  bool castShadows = true;
  bool receiveShadows = true;

  std::shared_ptr<Material> sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // Material `index` (the list grows to hold it; new slots are empty and draw nothing).
  void SetSharedMaterial(size_t index, std::shared_ptr<Material> m);
  // A copy of material 0 owned by this renderer (made once), so changing it touches nobody else.
  std::shared_ptr<Material> material();
  std::vector<std::shared_ptr<Material>>& materials();  // all made per-instance
  // World-space bounds of what it draws.
  virtual Bounds bounds() const = 0;
  bool isVisible = false;  // drawn by some camera in the last frame

  // Joins the renderer's draw lists while enabled on an active object (a subclass that overrides
  // these calls them).
  void OnEnable() override { Listed(true); }
  void OnDisable() override { Listed(false); }

 protected:
  virtual void Listed(bool /*listed*/) {}

 private:
  std::vector<bool> ownedMaterial_;
};

class MeshRenderer final : public Renderer {
 public:
  Bounds bounds() const override;

 protected:
  void Listed(bool listed) override;
};

}  // namespace engine
