#pragma once
// One on each race vehicle's wheel collider: finds the surface the wheel stands on (by the physics
// material of the touched collider, or by the dominant texture layer of the terrain), plays that
// surface's skid sound, emits its skid particles and lays skid marks while the wheel skids.
//
// The vehicle decides each frame whether the wheel skids (`shouldEmit`, from its slips); an
// off-road surface makes any wheel rolling faster than 5 m/s throw up its particles. Without a
// SurfaceManager in the scene the wheel stays inert for its whole life.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/particles.h"
#include "racing/skidmark.h"
#include "racing/surface_manager.h"

namespace CVLN {

class TROVA_Wheels : public engine::Component {
 public:
  engine::Handle<SurfaceManager> surfaceManager;
  std::string currentTexture;  // the terrain layer under the wheel; empty for none
  std::shared_ptr<const engine::PhysicMaterial> currentPhysicMaterial;
  engine::Handle<engine::WheelCollider> wheelCollider;
  engine::WheelHit wheelHit;   // the last ground contact
  engine::Handle<TROVA_Skidmark> skidmarks;
  int lastSkid = -1;           // index of this wheel's last skid section, -1 for none
  engine::Handle<engine::TerrainCollider> terrain;
  std::shared_ptr<engine::TerrainData> terrainData;
  std::vector<engine::TerrainLayer> splatPrototypes;
  engine::Handle<engine::AudioSource> skidAudioSource;
  bool shouldEmit = false;     // the wheel skids
  bool wheelOnPenaltySurface = false;
  engine::Handle<engine::ParticleSystem> particleToEmit;
  bool useSkidmarks = false;   // the present surface takes skid marks
  std::vector<std::string> wheelParticleChildren;  // names of the particle copies made under the wheel

  // The suspension spring and damper (target position kept), the wheel's mass, and a wheel
  // damping rate of 1 N·m per rad/s.
  void SetupWheelCollider(float mass, float spring, float damper);

  void Start() override;
  void Update() override;

 private:
  template <class Entry>
  void Apply(const Entry& entry, const std::vector<engine::Handle<engine::ParticleSystem>>& particles, size_t i);
  void DetectMaterial();
  void DetectTerrain();
  void Emit();

  bool inert_ = true;
  // The table entries matching the last touched material, found again only when it changes.
  const engine::PhysicMaterial* matchedMaterial_ = nullptr;
  std::vector<size_t> materialMatches_;
  // The particle copy of each table entry, found once by name (entries without a particle: none).
  std::vector<engine::Handle<engine::ParticleSystem>> terrainParticles_, materialParticles_;
};

}  // namespace CVLN
