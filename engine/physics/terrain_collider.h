#pragma once
// Terrain: a height field for collisions, and a texture weight map (several layers per cell) that
// the game reads to know which surface a wheel stands on. The object's position is the terrain's
// corner with the smallest x and z; the field spans size.x by size.z metres and rises up to size.y.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

struct TerrainLayer {
  std::string name;  // stands for the texture the layer paints with
};

struct TerrainData {
  // Height samples, heightmapResolution × heightmapResolution, row z then column x, each 0..1 of
  // size.y. Sample (x, z) sits at (x / (resolution − 1) × size.x, …, z / (resolution − 1) × size.z).
  int heightmapResolution = 0;
  std::vector<float> heights;
  Vector3 size{1, 1, 1};  // m
  // Weights, alphamapHeight rows (z) × alphamapWidth columns (x) × layers, in that nesting.
  int alphamapWidth = 0;
  int alphamapHeight = 0;
  std::vector<TerrainLayer> terrainLayers;
  std::vector<float> alphamaps;
  // Bump after editing heights in place so colliders rebuild.
  unsigned version = 0;

  int alphamapLayers() const { return static_cast<int>(terrainLayers.size()); }
  // Weight of `layer` at row z, column x; 0 outside the map.
  float GetAlphamap(int x, int z, int layer) const;
  // Height above the terrain's base at local (x, z) metres, bilinear between samples.
  float GetInterpolatedHeight(float x, float z) const;
};

class TerrainCollider final : public Collider {
 public:
  std::shared_ptr<TerrainData> terrainData;

  ~TerrainCollider() override;

  // The alpha-map cell under a world position: column x, row z (truncated; false outside).
  bool WorldToAlphamap(Vector3 worldPos, int& x, int& z) const;
  // The layer with the greatest weight under a world position: the first wins a tie, and layer 0
  // when all weights are 0 or the position lies outside. -1 without data.
  int DominantLayerAt(Vector3 worldPos) const;
  // World height of the surface under a world position.
  float SampleHeight(Vector3 worldPos) const;

 private:
  ShapeKey Key() const override;
  std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
  Vector3 LocalCenter() const override;
  float Volume(Vector3 scale) const override;
  Vector3 UnitInertia(Vector3 scale) const override;
  bool CanMove() const override { return false; }

  mutable std::vector<float> metres_;  // Bullet reads the heights from here while the shape lives
};

}  // namespace engine
