#pragma once
// The scene's table of ground kinds for the race vehicles' wheels: which surface a wheel stands
// on is found by the physics material of the touched collider, or by the dominant texture layer
// of a terrain, and each entry says how the wheel sounds, what it throws up and whether it leaves
// skid marks or costs drift points. One per scene, filled by the scene; a wheel in a scene without
// one stays inert.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "engine/physics/physic_material.h"

namespace CVLN {

class SurfaceManager : public engine::Component {
 public:
  enum class SurfaceType { OnRoad = 0, OffRoad = 1 };

  struct TerrainSurface {
    std::string surfaceName;
    SurfaceType surfaceType = SurfaceType::OnRoad;
    std::string texture;  // the terrain layer's name (a layer stands for the texture it paints with)
    std::shared_ptr<const engine::Template> skidParticle;
    engine::ClipRef skidSound;
    bool allowSkidmark = false;
    bool isPenaltySurface = false;
  };
  struct PhysicMaterialSurface {
    std::string surfaceName;
    SurfaceType surfaceType = SurfaceType::OnRoad;
    std::shared_ptr<const engine::PhysicMaterial> physicMaterial;
    std::shared_ptr<const engine::Template> skidParticle;
    engine::ClipRef skidSound;
    bool allowSkidmark = false;
    bool isPenaltySurface = false;
  };

  std::vector<TerrainSurface> terrainSurfaceTypes;
  std::vector<PhysicMaterialSurface> physicMaterialSurface;

  static SurfaceManager* Instance() { return instance_.get(); }
  void OnEnable() override { instance_.Claim(*this); }
  void OnDisable() override { instance_.Release(*this); }

 private:
  static inline engine::SceneInstance<SurfaceManager> instance_;
};

}  // namespace CVLN
