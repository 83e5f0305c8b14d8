#include "content/art/road.h"

#include <cmath>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/scenery.h"
#include "content/art/textures.h"

namespace content::art {

namespace {

using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;
using namespace highway;

// The grass repeat divides every piece length too (the asphalt's is in textures.h).
constexpr float kGrassTile = 10.0f;
constexpr float kSlabDepth = 0.25f;
constexpr float kPaintLift = 0.01f;
constexpr float kVergeDrop = 0.08f;  // the verge sits below the road's edge
constexpr float kVergeHalf = 40.0f;

// A cross-section in (x, y) run along z from z0 to z1 (the builder extrudes across its own x, so
// turn that onto z).
void RunAlongZ(MeshBuilder& b, const Outline& section, float z0, float z1, float bevel = 0) {
  b.SetTransform(Matrix4x4::Rotate(Quaternion::Euler(0, -90, 0)));
  // After the turn the builder's x is world z and its z is world -x.
  Outline flipped;
  for (Vector2 p : section) flipped.push_back({-p.x, p.y});
  b.Extrude(flipped, (z1 - z0) * 0.5f, bevel, (z0 + z1) * 0.5f);
  b.ResetTransform();
}

// A jersey barrier's profile, 0.61 m at the foot, 0.81 m tall.
Outline JerseyProfile(float x) {
  return {{x - 0.305f, 0}, {x + 0.305f, 0}, {x + 0.305f, 0.075f}, {x + 0.18f, 0.33f}, {x + 0.075f, 0.81f},
          {x - 0.075f, 0.81f}, {x - 0.18f, 0.33f}, {x - 0.305f, 0.075f}};
}

std::shared_ptr<engine::Mesh> AsphaltMesh(float L) {
  return CachedMesh("Highway_Asphalt_" + Num(L), true, [L](MeshBuilder& b) {
    b.SetUvTile(kAsphaltTile);
    // Top in strips: shoulder, lanes, median strip, lanes, shoulder (sub-mesh 1 is the lighter
    // shoulder surface).
    const float edges[] = {-kPavedHalf, -(kMedianHalf + 2 * kLaneWidth), -kMedianHalf, kMedianHalf,
                           kMedianHalf + 2 * kLaneWidth, kPavedHalf};
    const int subs[] = {1, 0, 1, 0, 1};
    for (int i = 0; i < 5; ++i) {
      b.SetSubMesh(subs[i]);
      const float x0 = edges[i], x1 = edges[i + 1];
      b.QuadFacing({x0, 0, 0}, {x1, 0, 0}, {x1, 0, L}, {x0, 0, L}, Vector3::up());
    }
    b.SetSubMesh(1);
    const float h = kPavedHalf, d = -kSlabDepth;
    b.QuadFacing({h, 0, 0}, {h, 0, L}, {h, d, L}, {h, d, 0}, Vector3::right());
    b.QuadFacing({-h, 0, 0}, {-h, d, 0}, {-h, d, L}, {-h, 0, L}, Vector3::left());
    b.QuadFacing({-h, d, 0}, {h, d, 0}, {h, d, L}, {-h, d, L}, Vector3::down());
    // Ends, back to back with the neighbours' (the slab stays a closed solid).
    b.QuadFacing({-h, 0, 0}, {h, 0, 0}, {h, d, 0}, {-h, d, 0}, Vector3::back());
    b.QuadFacing({-h, 0, L}, {-h, d, L}, {h, d, L}, {h, 0, L}, Vector3::forward());
  }, 2);
}

std::shared_ptr<engine::Mesh> MarkingsMesh(float L) {
  return CachedMesh("Highway_Markings_" + Num(L), false, [L](MeshBuilder& b) {
    b.SetUvTile(kAsphaltTile);
    auto strip = [&](float xc, float w, float z0, float z1) {
      const float y = kPaintLift, x0 = xc - w * 0.5f, x1 = xc + w * 0.5f;
      b.QuadFacing({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, Vector3::up());
    };
    for (float s : {1.0f, -1.0f}) {
      // Solid yellow on the median side, solid white at the shoulder, dashes between the lanes;
      // lanes are measured between line centres.
      b.SetSubMesh(1);
      strip(s * kMedianHalf, kEdgeLineWidth, 0, L);
      b.SetSubMesh(0);
      strip(s * (kMedianHalf + 2 * kLaneWidth), kEdgeLineWidth, 0, L);
      const int dashes = static_cast<int>(std::round(L / kDashPeriod));
      for (int k = 0; k < dashes; ++k) {
        const float z0 = static_cast<float>(k) * kDashPeriod + (kDashPeriod - kDashLength) * 0.5f;
        strip(s * (kMedianHalf + kLaneWidth), kLaneLineWidth, z0, z0 + kDashLength);
      }
    }
  }, 2);
}

std::shared_ptr<engine::Mesh> VergeMesh(float L) {
  return CachedMesh("Highway_Verge_" + Num(L), false, [L](MeshBuilder& b) {
    b.SetUvTile(kGrassTile);
    const float y = -kVergeDrop, gravel = kPavedHalf + 0.6f;
    for (float s : {1.0f, -1.0f}) {
      b.SetSubMesh(1);
      b.QuadFacing({s * kPavedHalf, y, 0}, {s * gravel, y, 0}, {s * gravel, y, L}, {s * kPavedHalf, y, L}, Vector3::up());
      b.SetSubMesh(0);
      b.QuadFacing({s * gravel, y, 0}, {s * kVergeHalf, y, 0}, {s * kVergeHalf, y, L}, {s * gravel, y, L}, Vector3::up());
    }
  }, 2);
}

std::shared_ptr<engine::Mesh> MedianMesh(float L) {
  return CachedMesh("Highway_Median_" + Num(L), true, [L](MeshBuilder& b) { RunAlongZ(b, JerseyProfile(0), 0, L); });
}

// Guard rail: posts every 2 m and a steel beam on spacer blocks, on the side `s` (+1 right). From
// far down the road (`posts` 0) the beam alone; a post is under a pixel wide there.
void GuardRail(MeshBuilder& b, float x, float s, float L, bool posts) {
  for (float z = 1.0f; posts && z < L; z += 2.0f) {
    b.SetSubMesh(1);
    b.Box({x, 0.36f, z}, {0.1f, 0.8f, 0.12f});
    b.Box({x - s * 0.12f, 0.62f, z}, {0.14f, 0.16f, 0.1f});
  }
  b.SetSubMesh(0);
  // The beam's W section, simplified to two ridges.
  const float xb = x - s * 0.21f;
  RunAlongZ(b,
            {{xb - 0.03f, 0.5f}, {xb + 0.03f, 0.5f}, {xb + 0.03f, 0.82f}, {xb - 0.03f, 0.82f}}, 0, L);
  RunAlongZ(b, {{xb - s * 0.02f - 0.03f, 0.56f}, {xb - s * 0.02f + 0.03f, 0.56f}, {xb - s * 0.02f + 0.03f, 0.62f},
                {xb - s * 0.02f - 0.03f, 0.62f}},
            0, L);
  RunAlongZ(b, {{xb - s * 0.02f - 0.03f, 0.7f}, {xb - s * 0.02f + 0.03f, 0.7f}, {xb - s * 0.02f + 0.03f, 0.76f},
                {xb - s * 0.02f - 0.03f, 0.76f}},
            0, L);
}

std::shared_ptr<engine::Mesh> RailsMesh(float L) {
  const std::string name = "Highway_GuardRails_" + Num(L);
  auto rails = [L](bool posts) {
    return [L, posts](MeshBuilder& b) {
      GuardRail(b, kGuardRailX, 1, L, posts);
      GuardRail(b, -kGuardRailX, -1, L, posts);
    };
  };
  auto mesh = CachedMesh(name, true, rails(true), 2);
  if (mesh->lods.empty()) {
    // A piece whose middle is 300 m off (its near end at least 270 m) has posts of a third of a
    // pixel: they would only shimmer.
    auto far = CachedMesh(name + "_Far", true, rails(false), 2);
    mesh->lods = {{far, ScreenHeightAt(*mesh, 300)}};
  }
  return mesh;
}

// Median lamp: a mast on the barrier with an arm over each carriageway (sub-mesh 0), heads
// separate so night scenes can hang lights on them.
std::shared_ptr<engine::Mesh> MastMesh() {
  return CachedMesh("Highway_LampMast", true, [](MeshBuilder& b) {
    b.Frustum({0, 0.8f, 0}, {0, 10.0f, 0}, 0.12f, 0.08f, 10);
    for (float s : {1.0f, -1.0f}) {
      b.SetTransform(Matrix4x4::Translate({0, 10.0f, 0}) * Matrix4x4::Rotate(Quaternion::Euler(0, 0, s * 8.0f)));
      b.Box({s * 1.4f, 0.0f, 0}, {2.8f, 0.1f, 0.1f});
      b.ResetTransform();
    }
  });
}

std::shared_ptr<engine::Mesh> LampHeadMesh() {
  return CachedMesh("LampHead", true, [](MeshBuilder& b) {
    b.SetSubMesh(0);
    b.BevelBox({0, 0.06f, 0}, {0.75f, 0.14f, 0.32f}, 0.04f);
    b.SetSubMesh(1);
    b.Box({0, -0.02f, 0}, {0.6f, 0.04f, 0.22f});
  }, 2);
}

void AddMedianLamp(GameObject& group, float z) {
  GameObject* lamp = AddPart(group, "StreetLamp", MastMesh(), {GetMaterial("Road/LampPost")}, {0, 0, z});
  const auto mats = GetMaterials({"Road/LampPost", "Road/LampGlow"});
  for (float s : {1.0f, -1.0f}) {
    // The arms rise 8 degrees; the heads hang under their tips.
    const float tilt = 8.0f * 3.14159265f / 180.0f;
    const float x = s * 2.75f * std::cos(tilt), y = 10.0f + 2.75f * std::sin(tilt);
    AddPart(*lamp, s > 0 ? "LampHead_R" : "LampHead_L", LampHeadMesh(), mats, {x, y - 0.12f, 0},
            Quaternion::Euler(0, 0, s * 8.0f));
  }
}

}  // namespace

std::string RoadTemplateName(float length, bool trees) {
  return "Art/Road_Highway_" + std::to_string(static_cast<int>(std::round(length))) + (trees ? "_Trees" : "");
}

void BuildRoadPiece(GameObject& root, float L, bool trees) {
  AddPart(root, "Asphalt", AsphaltMesh(L), GetMaterials({"Road/Asphalt", "Road/Shoulder"}));
  AddPart(root, "Markings", MarkingsMesh(L), GetMaterials({"Road/LineWhite", "Road/LineYellow"}));
  AddPart(root, "Verge", VergeMesh(L), GetMaterials({"Ground/Grass", "Ground/Gravel"}));
  AddPart(root, "Median", MedianMesh(L), {GetMaterial("Road/Concrete")});
  AddPart(root, "GuardRails", RailsMesh(L), GetMaterials({"Road/GuardRail", "Road/LampPost"}));
  GameObject* lamps = AddEmpty(root, "Lamps");
  for (float z = kLampSpacing * 0.5f; z < L; z += kLampSpacing) AddMedianLamp(*lamps, z);
  if (trees) {
    // A loose double row each side, the same for every copy; kept inside the piece's span.
    GameObject* group = AddEmpty(root, "Trees");
    int n = 0;
    for (float z = 4.0f; z < L - 3.0f; z += 9.0f, ++n) {
      for (float s : {1.0f, -1.0f}) {
        const float x = s * (17.0f + static_cast<float>((n * 7) % 5) * 1.7f);
        const TreeKind kind = ((n + (s > 0 ? 1 : 0)) % 3 == 0) ? TreeKind::Pine : TreeKind::Round;
        GameObject* t = AddEmpty(*group, "Tree", {x, -kVergeDrop, z + static_cast<float>(n % 3)});
        BuildTree(*t, kind, n);
        if (n % 2 == 0) {
          GameObject* t2 = AddEmpty(*group, "Tree", {x + s * 7.5f, -kVergeDrop, z + 4.0f});
          BuildTree(*t2, TreeKind::Pine, n + 1);
        }
      }
    }
  }
}

engine::Template RoadPiece(float length, bool trees) {
  engine::Template t;
  t.name = RoadTemplateName(length, trees);
  t.build = [length, trees](GameObject& root) { BuildRoadPiece(root, length, trees); };
  return t;
}

engine::Template ConcreteBarrierModel() {
  engine::Template t;
  t.name = "Art/Barrier_Concrete";
  t.build = [](GameObject& root) {
    auto mesh = CachedMesh("Barrier_Concrete_4", true, [](MeshBuilder& b) { RunAlongZ(b, JerseyProfile(0), -2, 2, 0.02f); });
    ShowMesh(root, mesh, {GetMaterial("Road/Concrete")});
  };
  return t;
}

engine::Template GuardRailModel() {
  engine::Template t;
  t.name = "Art/Barrier_GuardRail";
  t.build = [](GameObject& root) {
    auto mesh = CachedMesh("Barrier_GuardRail_4", true, [](MeshBuilder& b) {
      // The same rail as the highway's, 4 m long, beam side towards -x.
      b.SetTransform(Matrix4x4::Translate({0.21f, 0, -2.0f}));
      GuardRail(b, 0.0f, 1, 4.0f, true);
      b.ResetTransform();
    }, 2);
    ShowMesh(root, mesh, GetMaterials({"Road/GuardRail", "Road/LampPost"}));
  };
  return t;
}

engine::Template StreetLampModel() {
  engine::Template t;
  t.name = "Art/StreetLamp";
  t.build = [](GameObject& root) {
    auto mast = CachedMesh("StreetLamp_Mast", true, [](MeshBuilder& b) {
      b.Frustum({0, 0, 0}, {0, 8.0f, 0}, 0.1f, 0.07f, 10);
      b.Cylinder({0, 0, 0}, {0, 0.3f, 0}, 0.16f, 10);
      b.Box({0, 8.0f, 0.9f}, {0.08f, 0.08f, 1.9f});
    });
    ShowMesh(root, mast, {GetMaterial("Road/LampPost")});
    AddPart(root, "LampHead", LampHeadMesh(), GetMaterials({"Road/LampPost", "Road/LampGlow"}), {0, 7.9f, 1.9f},
            Quaternion::Euler(0, 90, 0));
  };
  return t;
}

}  // namespace content::art
