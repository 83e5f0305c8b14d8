/*
 * Answers height and surface-layer queries on a terrain and turns its height samples into a Bullet
 * height-field shape. The queries make a world position local by subtracting the object's position
 * alone, so rotation and scale play no part in them, while BuildShape applies the absolute scale.
 * They read TerrainData afresh on each call, but collisions use a copy in metres held by the
 * collider, so edited heights reach them only when the shape is built again.
 */
#include "engine/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/world_impl.h"

namespace engine {

using namespace physics_detail;

float TerrainData::GetAlphamap(int x, int z, int layer) const {
  const int layers = alphamapLayers();
  if (x < 0 || z < 0 || layer < 0 || x >= alphamapWidth || z >= alphamapHeight || layer >= layers) return 0;
  // Layers vary fastest, then columns, then rows: with 4 columns and 3 layers, x = 1, z = 2, layer
  // = 2 gives (2 × 4 + 1) × 3 + 2 = 29.
  const size_t i = (static_cast<size_t>(z) * static_cast<size_t>(alphamapWidth) + static_cast<size_t>(x)) *
                       static_cast<size_t>(layers) +
                   static_cast<size_t>(layer);
  // The array is sized separately from the map's dimensions, so a short one reads as weight 0.
  return i < alphamaps.size() ? alphamaps[i] : 0.0f;
}

float TerrainData::GetInterpolatedHeight(float x, float z) const {
  const int n = heightmapResolution;
  if (n < 2 || heights.size() < static_cast<size_t>(n) * static_cast<size_t>(n) || size.x <= 0 || size.z <= 0) return 0;
  // Positions beyond an edge take the height at that edge.
  const float fx = std::clamp(x / size.x, 0.0f, 1.0f) * static_cast<float>(n - 1);
  const float fz = std::clamp(z / size.z, 0.0f, 1.0f) * static_cast<float>(n - 1);
  // Capping at n − 2 keeps the x0 + 1 neighbour in range: with n = 5 the far edge gives fx = 4, x0
  // = 3 and tx = 1.
  const int x0 = std::min(static_cast<int>(fx), n - 2), z0 = std::min(static_cast<int>(fz), n - 2);
  const float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
  auto h = [&](int ix, int iz) { return heights[static_cast<size_t>(iz) * static_cast<size_t>(n) + static_cast<size_t>(ix)]; };
  const float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
  const float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
  return (a + (b - a) * tz) * size.y;
}

TerrainCollider::~TerrainCollider() = default;

bool TerrainCollider::WorldToAlphamap(Vector3 worldPos, int& x, int& z) const {
  x = z = 0;
  const TerrainData* d = terrainData.get();
  if (!d || d->size.x <= 0 || d->size.z <= 0 || d->alphamapWidth <= 0 || d->alphamapHeight <= 0) return false;
  const Vector3 origin = transform()->position();
  const float fx = (worldPos.x - origin.x) / d->size.x * static_cast<float>(d->alphamapWidth);
  const float fz = (worldPos.z - origin.z) / d->size.z * static_cast<float>(d->alphamapHeight);
  // Tested before the cast, since −0.5 would truncate to cell 0; the negated form also rejects
  // NaN.
  if (!(fx >= 0) || !(fz >= 0)) return false;
  x = static_cast<int>(fx);
  z = static_cast<int>(fz);
  // Past the far edge x and z keep their out-of-range values, so use them only on true.
  return x < d->alphamapWidth && z < d->alphamapHeight;
}

int TerrainCollider::DominantLayerAt(Vector3 worldPos) const {
  const TerrainData* d = terrainData.get();
  if (!d || d->alphamapLayers() == 0) return -1;
  int x, z;
  if (!WorldToAlphamap(worldPos, x, z)) return 0;
  int best = 0;
  float bestWeight = 0;
  for (int l = 0; l < d->alphamapLayers(); ++l) {
    const float w = d->GetAlphamap(x, z, l);
    if (w > bestWeight) {
      best = l;
      bestWeight = w;
    }
  }
  return best;
}

float TerrainCollider::SampleHeight(Vector3 worldPos) const {
  const Vector3 origin = transform()->position();
  if (!terrainData) return origin.y;
  return origin.y + terrainData->GetInterpolatedHeight(worldPos.x - origin.x, worldPos.z - origin.z);
}

Collider::ShapeKey TerrainCollider::Key() const {
  ShapeKey k;
  k.data = terrainData.get();
  if (terrainData) {
    // An in-place height edit leaves the address unchanged, so only the version tells it apart.
    k.version = terrainData->version;
    k.f = {terrainData->size.x, terrainData->size.y, terrainData->size.z,
           static_cast<float>(terrainData->heightmapResolution)};
  }
  return k;
}

Vector3 TerrainCollider::LocalCenter() const {
  // Bullet centres a height field on its bounds; the object's position is the terrain's corner.
  if (!terrainData) return {};
  return Vector3{terrainData->size.x, terrainData->size.y, terrainData->size.z} * 0.5f;
}

std::unique_ptr<btCollisionShape> TerrainCollider::BuildShape(Vector3 scale) const {
  const TerrainData* d = terrainData.get();
  const int n = d ? d->heightmapResolution : 0;
  if (!d || n < 2 || d->heights.size() != static_cast<size_t>(n) * static_cast<size_t>(n) || !(d->size.x > 0) ||
      !(d->size.z > 0) || !std::isfinite(d->size.y)) {
    if (d) Debug::LogError("TerrainCollider '" + name() + "': the height map does not match its resolution; it collides as nothing");
    metres_.clear();
    return std::make_unique<btEmptyShape>();
  }
  metres_.resize(d->heights.size());
  const float top = d->size.y * std::fabs(scale.y);
  for (size_t i = 0; i < d->heights.size(); ++i) {
    // NaN passes through clamp, hence the separate finite test; every sample must stay within the
    // 0 to top range declared to Bullet.
    const float h = std::isfinite(d->heights[i]) ? std::clamp(d->heights[i], 0.0f, 1.0f) : 0.0f;
    metres_[i] = h * top;
  }
  // Bullet keeps this pointer instead of copying the samples; the 1 makes y the up axis.
  auto shape = std::make_unique<btHeightfieldTerrainShape>(n, n, metres_.data(), 0.0f, top, 1, false);
  // Bullet spaces samples one unit apart, and n samples span n − 1 cells: 100 m over 5 samples
  // gives 25 m. The y scaling stays 1 because top already includes scale.y.
  const float sx = d->size.x * std::fabs(scale.x) / static_cast<float>(n - 1);
  const float sz = d->size.z * std::fabs(scale.z) / static_cast<float>(n - 1);
  shape->setLocalScaling(btVector3(sx, 1.0f, sz));
  return shape;
}

float TerrainCollider::Volume(Vector3) const { return 0; }
Vector3 TerrainCollider::UnitInertia(Vector3) const { return Vector3::one(); }

}  // namespace engine

