/*
 * Builds the scenery beside the road: trees, buildings, hills and a ground plane, with geometry
 * computed in code. The model functions each return a template whose name says which shape it is
 * and whose build step runs later, fetching a mesh by name and showing it with materials listed in
 * sub-mesh order. Road pieces skip the template and call BuildTree directly on their own objects.
 * Randomness comes from fixed seeds and lattice positions, so a given kind and variant has the
 * same shape wherever it is built.
 */
#include "content/art/scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/palette.h"

namespace content::art {

namespace {

using engine::Color;
using engine::GameObject;

// Hashes a lattice point to a value from 0 to 1, both ends included. Negative coordinates are
// fine: the cast to unsigned wraps in a defined way, and the same inputs give the same value.
float Noise(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// Smooth value noise at world scale `cell` metres.
float SmoothNoise(float x, float z, float cell, uint32_t seed) {
  const float fx = x / cell, fz = z / cell;
  // Floor, not a plain cast, because hill z runs negative: at z = -3 with a 10 m cell, fz is -0.3,
  // iz is -1 and tz is 0.7. Truncating would give cell 0 and a negative fraction.
  const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
  const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
  // Eased weights have zero slope at 0 and 1, so neighbouring cells join without a crease along
  // the lattice lines.
  const float sx = tx * tx * (3 - 2 * tx), sz = tz * tz * (3 - 2 * tz);
  const float a = Noise(ix, iz, seed) + (Noise(ix + 1, iz, seed) - Noise(ix, iz, seed)) * sx;
  const float b = Noise(ix, iz + 1, seed) + (Noise(ix + 1, iz + 1, seed) - Noise(ix, iz + 1, seed)) * sx;
  return a + (b - a) * sz;
}

const char* TreeName(TreeKind k) { return k == TreeKind::Pine ? "Pine" : "Round"; }

// `whole`: the round crowns' balls left unsplit (the far level).
void BuildTreeMesh(MeshBuilder& b, TreeKind kind, int v, bool whole) {
  if (kind == TreeKind::Pine) {
    const float heights[] = {7.0f, 9.5f, 12.0f};
    // The tiers are laid out for a 7 m pine and stretched by k, so the tip lands exactly on h. The
    // index is unchecked here: v must already be 0 to 2.
    const float h = heights[v], k = h / 7.0f;
    b.SetSubMesh(0);
    b.Cylinder({0, -0.2f, 0}, {0, 1.8f * k, 0}, 0.18f * k, 7);
    b.SetSubMesh(1);
    // Three stacked tiers, each narrower, the last coming to a point.
    const float tiers[3][3] = {{1.2f, 3.6f, 2.1f}, {2.8f, 5.3f, 1.6f}, {4.3f, 7.0f, 1.1f}};
    for (int i = 0; i < 3; ++i) {
      // Radius grows with the square root of k, so taller pines are slimmer: at 12 m, k is 1.71
      // and the lowest tier is about 2.75 m in radius rather than 3.6 m. Each tier starts below
      // the top of the one before, leaving no gap.
      const float y0 = tiers[i][0] * k, y1 = tiers[i][1] * k, r = tiers[i][2] * std::sqrt(k);
      b.Frustum({0, y0, 0}, {0, y1, 0}, r, i == 2 ? 0.0f : r * 0.3f, 8);
    }
  } else {
    const float scales[] = {1.0f, 0.75f, 1.25f};
    const float k = scales[v];
    b.SetSubMesh(0);
    b.Frustum({0, -0.2f, 0}, {0, 3.0f * k, 0}, 0.26f * k, 0.18f * k, 7);
    b.SetSubMesh(1);
    // Three overlapping balls make the crown, and the trunk ends inside this main one. The far
    // level passes the same centres, radii and seeds as the near one, changing only the last
    // argument, so the two crowns keep matching.
    b.Blob({0, 4.3f * k, 0}, Vector3{2.5f, 2.1f, 2.5f} * k, 0.12f, 17u + static_cast<unsigned>(v), !whole);
    b.Blob({1.3f * k, 3.6f * k, 0.5f * k}, Vector3{1.5f, 1.3f, 1.5f} * k, 0.12f, 29u + static_cast<unsigned>(v), !whole);
    b.Blob({-1.0f * k, 3.8f * k, -0.9f * k}, Vector3{1.4f, 1.3f, 1.4f} * k, 0.12f, 41u + static_cast<unsigned>(v), !whole);
  }
}

std::shared_ptr<engine::Mesh> TreeMesh(TreeKind kind, int v) {
  // The remainder keeps the sign of a negative number in C++, hence the second step: -1 becomes 2
  // and 4 becomes 1.
  v = ((v % 3) + 3) % 3;
  const std::string name = std::string("Tree_") + TreeName(kind) + "_" + std::to_string(v);
  auto mesh = CachedMesh(name, true, [kind, v](MeshBuilder& b) { BuildTreeMesh(b, kind, v, false); }, 2);
  if (kind == TreeKind::Round && mesh->lods.empty()) {
    // Past 120 m a crown is a few dozen pixels: its balls keep their corners and lose the facets
    // between them. (Its shadow stays the full crown's: a crown's shadow on the verge beside the
    // road is large enough for the coarser outline to show.)
    auto far = CachedMesh(name + "_Far", true, [kind, v](MeshBuilder& b) { BuildTreeMesh(b, kind, v, true); }, 2);
    mesh->lods = {{far, ScreenHeightAt(*mesh, 120)}};
  }
  return mesh;
}

const char* BuildingName(BuildingKind k) {
  switch (k) {
    case BuildingKind::House: return "House";
    case BuildingKind::Low: return "Low";
    case BuildingKind::Mid: return "Mid";
    case BuildingKind::Tower: return "Tower";
  }
  return "Low";
}

// Facade bays are 4 m wide and a storey is 3.5 m, so every wall holds whole windows.
constexpr float kBay = 4.0f, kStorey = 3.5f;

std::shared_ptr<engine::Mesh> BuildingMesh(BuildingKind kind) {
  const BuildingSize s = GetBuildingSize(kind);
  return CachedMesh(std::string("Building_") + BuildingName(kind), true, [kind, s](MeshBuilder& b) {
    const float hw = s.width * 0.5f, hd = s.depth * 0.5f;
    b.SetUvTile(kBay, kStorey);
    b.SetSubMesh(0);
    if (kind == BuildingKind::House) {
      // One storey of walls and a pitched roof running along x, with eaves.
      b.Box({0, kStorey * 0.5f, 0}, {s.width, kStorey, s.depth});
      b.SetSubMesh(1);
      // The gable section lies in (z, y) and is extruded along x. It overhangs the walls by 0.5 m
      // front and back and 0.4 m at the ends, and starts 0.1 m below their top so no slit shows.
      b.Extrude({{-hd - 0.5f, kStorey - 0.1f}, {hd + 0.5f, kStorey - 0.1f}, {0.0f, s.height}}, hw + 0.4f, 0.0f);
      b.Box({hw * 0.5f, s.height - 0.6f, hd * 0.35f}, {0.7f, 2.2f, 0.7f});
      b.SetSubMesh(2);
      b.Box({0, 1.1f, -hd}, {1.1f, 2.2f, 0.12f});  // front door
      return;
    }
    // The top 0.6 m of the height is parapet, which leaves the walls whole storeys: 7.6 m gives
    // 7.0 m, or two. Changing either 0.6 here or in GetBuildingSize cuts through a row of windows.
    const float wall = s.height - 0.6f;
    b.Box({0, wall * 0.5f, 0}, {s.width, wall, s.depth});
    // Parapet round the roof, the roof deck, and plant on top.
    const float t = 0.3f;
    b.Box({0, wall + 0.3f, -hd + t * 0.5f}, {s.width, 0.6f, t});
    b.Box({0, wall + 0.3f, hd - t * 0.5f}, {s.width, 0.6f, t});
    // The side parapets are shortened by both thicknesses to fit between the front and back ones,
    // so the corners don't overlap.
    b.Box({-hw + t * 0.5f, wall + 0.3f, 0}, {t, 0.6f, s.depth - 2 * t});
    b.Box({hw - t * 0.5f, wall + 0.3f, 0}, {t, 0.6f, s.depth - 2 * t});
    b.SetSubMesh(1);
    b.Box({0, wall + 0.05f, 0}, {s.width - 2 * t, 0.1f, s.depth - 2 * t});
    b.Box({hw * 0.4f, wall + 0.8f, hd * 0.3f}, {2.4f, 1.5f, 1.8f});
    if (kind == BuildingKind::Tower) b.Cylinder({-hw * 0.45f, wall, -hd * 0.3f}, {-hw * 0.45f, wall + 3.0f, -hd * 0.3f}, 1.4f, 10);
    // Entrance: a dark recess and a canopy over it.
    b.SetSubMesh(2);
    // Centred on the front wall's face (-z), so half its thickness stands proud and the panel
    // doesn't share a plane with the facade.
    b.Box({0, 1.4f, -hd}, {2.4f, 2.8f, 0.1f});
    b.SetSubMesh(1);
    b.Box({0, 3.0f, -hd - 0.6f}, {3.6f, 0.15f, 1.2f});
  }, 3);
}

const char* FacadeOf(BuildingKind k) {
  switch (k) {
    case BuildingKind::House: return "Building/Facade0";
    case BuildingKind::Low: return "Building/Facade2";
    case BuildingKind::Mid: return "Building/Facade3";
    case BuildingKind::Tower: return "Building/Facade1";
  }
  return "Building/Facade0";
}

std::shared_ptr<engine::Mesh> HillMesh(bool large) {
  return CachedMesh(large ? "Hill_Large" : "Hill_Small", false, [large](MeshBuilder& b) {
    const float radius = large ? 60.0f : 30.0f, height = large ? 18.0f : 9.0f;
    const int n = large ? 28 : 18;
    const uint32_t seed = large ? 7u : 13u;
    // The squared falloff reaches zero height and zero slope at the rim, where the last term has
    // sunk the surface to -0.5, the same as outside the circle. The hill therefore has no step at
    // its edge, and the flat corners of the square grid stay below the ground plane at -0.1.
    // Roughness runs from 0.75 to 1.25, so a large hill's centre may stand anywhere from 13.5 to
    // 22.5 m.
    auto heightAt = [&](float x, float z) {
      const float t = std::sqrt(x * x + z * z) / radius;
      if (t >= 1.0f) return -0.5f;
      const float bump = (1 - t * t) * (1 - t * t);
      const float rough = 0.75f + 0.5f * SmoothNoise(x + 100, z, radius * 0.35f, seed);
      return std::max(-0.5f, height * bump * rough - 0.5f * t * t);
    };
    const float step = 2 * radius / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        const float x0 = -radius + step * static_cast<float>(i), z0 = -radius + step * static_cast<float>(j);
        // Heights depend on position alone, so neighbouring cells work out matching edges although
        // they share no vertices.
        const Vector3 p00{x0, heightAt(x0, z0), z0}, p10{x0 + step, heightAt(x0 + step, z0), z0};
        const Vector3 p01{x0, heightAt(x0, z0 + step), z0 + step};
        const Vector3 p11{x0 + step, heightAt(x0 + step, z0 + step), z0 + step};
        // Greener low down, drier up top, every facet a touch different.
        auto shade = [&](Vector3 a, Vector3 c, int k) {
          // Both triangles of a cell take their tone from the same diagonal. The clamp matters
          // because roughness can lift a peak above the nominal height.
          const float up = std::clamp(((a.y + c.y) * 0.5f) / height, 0.0f, 1.0f);
          // Doubling i and adding k gives the two triangles of a cell different noise points:
          // column 3 uses 6 and 7, column 4 uses 8 and 9.
          const float jitter = 0.92f + 0.16f * Noise(i * 2 + k, j, seed + 3);
          Color col = Color::Lerp(palette::kHillLow, palette::kHillHigh, up) * jitter;
          // Brightness jitter must not leave the alpha at anything but 1.
          col.a = 1;
          b.SetColor(col);
        };
        shade(p00, p11, 0);
        // Both triangles list their corners so that the facet faces up; swapping two corners would
        // turn it over.
        b.Triangle(p00, p01, p11);
        shade(p00, p11, 1);
        b.Triangle(p00, p11, p10);
      }
    }
  });
}

}  // namespace

void BuildTree(GameObject& root, TreeKind kind, int variant) {
  const int v = ((variant % 3) + 3) % 3;
  // Pines use foliage 2, 1, 2 for variants 0, 1, 2 and round trees 0, 1, 0, so only foliage 1 is
  // common to both kinds.
  const std::string foliage = "Tree/Foliage" + std::to_string(kind == TreeKind::Pine ? 2 - (v % 2) : v % 2);
  ShowMesh(root, TreeMesh(kind, v), GetMaterials({"Tree/Bark", foliage}));
}

engine::Template TreeModel(TreeKind kind, int variant) {
  // Wrapped before naming, so variants 1 and 4 yield the same template name and the same tree.
  const int v = ((variant % 3) + 3) % 3;
  engine::Template t;
  t.name = std::string("Art/Tree_") + TreeName(kind) + "_" + std::to_string(v);
  t.build = [kind, v](GameObject& root) { BuildTree(root, kind, v); };
  return t;
}

// Width, height and depth in metres. Widths and depths must stay multiples of the 4 m bay. Height
// is the house's ridge or the parapet's top; the chimney and rooftop plant rise above it.
BuildingSize GetBuildingSize(BuildingKind kind) {
  switch (kind) {
    case BuildingKind::House: return {8.0f, 6.4f, 8.0f};
    case BuildingKind::Low: return {12.0f, 7.0f + 0.6f, 12.0f};
    case BuildingKind::Mid: return {16.0f, 17.5f + 0.6f, 12.0f};
    case BuildingKind::Tower: return {16.0f, 42.0f + 0.6f, 16.0f};
  }
  return {12.0f, 7.6f, 12.0f};
}

engine::Template BuildingModel(BuildingKind kind) {
  engine::Template t;
  t.name = std::string("Art/Building_") + BuildingName(kind);
  t.build = [kind](GameObject& root) {
    // Sub-mesh 0 is the walls, 1 the roof along with its plant and canopy, 2 the door or entrance.
    ShowMesh(root, BuildingMesh(kind), GetMaterials({FacadeOf(kind), "Building/Roof", "Trim"}));
  };
  return t;
}

engine::Template HillModel(bool large) {
  engine::Template t;
  t.name = large ? "Art/Hill_Large" : "Art/Hill_Small";
  t.build = [large](GameObject& root) { ShowMesh(root, HillMesh(large), {GetMaterial("Hill")}); };
  return t;
}

engine::Template GroundModel() {
  engine::Template t;
  t.name = "Art/Ground";
  t.build = [](GameObject& root) {
    auto mesh = CachedMesh("Ground_400", false, [](MeshBuilder& b) {
      b.SetUvTile(10.0f);
      // A 400 m square just under the road's verge, which lies at -0.08, so the two grass surfaces
      // don't fight for the same depth.
      const float h = 200.0f, y = -0.1f;
      b.QuadFacing({-h, y, -h}, {h, y, -h}, {h, y, h}, {-h, y, h}, Vector3::up());
    });
    ShowMesh(root, mesh, {GetMaterial("Ground/Grass")});
  };
  return t;
}

}  // namespace content::art
