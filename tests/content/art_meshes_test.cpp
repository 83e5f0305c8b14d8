// Every generated mesh, texture and material: well formed, lit the right way, registered.
#include <gtest/gtest.h>

#include <cmath>

#include "content/art/library.h"
#include "content/art/materials.h"
#include "content/art/textures.h"
#include "tests/content/art_checks.h"

using namespace arttest;
using engine::Vector3;

class ArtMeshes : public ArtTest {};

TEST_F(ArtMeshes, EveryMeshIsWellFormedAndLitFromOutside) {
  const auto& meshes = content::art::GeneratedMeshes();
  ASSERT_GT(meshes.size(), 40u);
  for (const auto& [name, info] : meshes) {
    SCOPED_TRACE(name);
    const Mesh& m = *info.mesh;
    ASSERT_TRUE(m.IsValid());
    ASSERT_GT(m.vertexCount(), 0);
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.uv.size(), m.vertices.size());
    EXPECT_EQ(m.name, name);

    // Bounds are those of the vertices.
    Vector3 lo = m.vertices[0], hi = m.vertices[0];
    for (const Vector3& v : m.vertices) {
      ASSERT_TRUE(v.IsFinite());
      lo = Vector3::Min(lo, v);
      hi = Vector3::Max(hi, v);
    }
    EXPECT_LT(Vector3::Distance(m.bounds.min(), lo), 1e-4f);
    EXPECT_LT(Vector3::Distance(m.bounds.max(), hi), 1e-4f);

    // Unit normals that agree with the winding: a face's normal is where its front faces, and
    // the renderer culls by winding, so a disagreement shows as a dark or missing face.
    int badLength = 0, badSide = 0, triangles = 0;
    for (const Vector3& n : m.normals)
      if (std::fabs(n.magnitude() - 1.0f) > 1e-3f) ++badLength;
    for (const auto& idx : m.subMeshes) {
      for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        ++triangles;
        const Vector3 a = m.vertices[static_cast<size_t>(idx[i])], b = m.vertices[static_cast<size_t>(idx[i + 1])],
                      c = m.vertices[static_cast<size_t>(idx[i + 2])];
        const Vector3 face = Vector3::Cross(b - a, c - a).normalized();
        for (int k = 0; k < 3; ++k)
          if (Vector3::Dot(face, m.normals[static_cast<size_t>(idx[i + static_cast<size_t>(k)])]) < 0.2f) ++badSide;
      }
    }
    EXPECT_EQ(badLength, 0);
    EXPECT_EQ(badSide, 0) << "of " << triangles << " triangles";

    if (info.closed) {
      // Closed solids, every one: nothing open, faces turned outwards (a solid turned inside
      // out encloses negative volume). Overlapping solids may add up to a little over the box.
      int open = 0, inverted = 0;
      for (const Mesh& piece : Pieces(m)) {
        if (Openness(piece) > 2e-3) ++open;
        if (SignedVolume(piece) <= 0) ++inverted;
      }
      EXPECT_EQ(open, 0);
      EXPECT_EQ(inverted, 0);
      const double box = static_cast<double>(m.bounds.size().x) * m.bounds.size().y * m.bounds.size().z;
      EXPECT_LT(SignedVolume(m), 1.3 * box);
    }
  }
}

TEST_F(ArtMeshes, GroundAndRoadSurfacesFaceUp) {
  for (const std::string name : {"Highway_Markings_60.00", "Highway_Verge_30.00",
                                 "Circuit_Valley_Road", "Circuit_Kart_Kerbs", "Circuit_Valley_StartLine", "Ground_400",
                                 "Hill_Large"}) {
    SCOPED_TRACE(name);
    const auto it = content::art::GeneratedMeshes().find(name);
    ASSERT_NE(it, content::art::GeneratedMeshes().end());
    double up = 0, area = 0;
    for (const Tri& t : Triangles(*it->second.mesh)) {
      area += t.area();
      up += t.area() * t.normal().y;
    }
    // Mostly level surfaces seen from above (the asphalt slab's sides and ends are small).
    EXPECT_GT(up / area, 0.8);
  }
}

TEST_F(ArtMeshes, TexturesAreWholeAndTileWithoutASeam) {
  for (const auto& tex : {content::art::AsphaltTexture(), content::art::LaneLineTexture(), content::art::GrassTexture(),
                          content::art::KerbTexture(), content::art::CheckerTexture(), content::art::FacadeTexture()}) {
    SCOPED_TRACE(tex->name);
    ASSERT_GT(tex->width, 0);
    ASSERT_EQ(tex->pixels.size(), static_cast<size_t>(tex->width * tex->height * 4));
    EXPECT_EQ(tex->width & (tex->width - 1), 0);
    EXPECT_EQ(tex->height & (tex->height - 1), 0);
    EXPECT_TRUE(tex->repeat);
    EXPECT_EQ(engine::Resources::Find<engine::Texture>("Art/Tex/" + tex->name), tex);
  }
  // Noise textures wrap: the step from the last column back to the first is no bigger than an
  // ordinary step between neighbours.
  for (const auto& tex : {content::art::AsphaltTexture(), content::art::GrassTexture(), content::art::LaneLineTexture()}) {
    SCOPED_TRACE(tex->name);
    auto grey = [&](int x, int y) {
      const size_t i = static_cast<size_t>((y * tex->width + x) * 4);
      return (tex->pixels[i] + tex->pixels[i + 1] + tex->pixels[i + 2]) / 3.0;
    };
    auto columnStep = [&](int x0, int x1) {
      double s = 0;
      for (int y = 0; y < tex->height; ++y) s += std::fabs(grey(x0, y) - grey(x1, y));
      return s / tex->height;
    };
    double inner = 0;
    for (int x = 1; x < tex->width; ++x) inner += columnStep(x - 1, x);
    inner /= tex->width - 1;
    EXPECT_LT(columnStep(tex->width - 1, 0), inner * 1.6 + 1.0);
    double innerRows = 0, wrapRows = 0;
    for (int y = 1; y < tex->height; ++y)
      for (int x = 0; x < tex->width; ++x) innerRows += std::fabs(grey(x, y - 1) - grey(x, y));
    innerRows /= static_cast<double>(tex->width) * (tex->height - 1);
    for (int x = 0; x < tex->width; ++x) wrapRows += std::fabs(grey(x, tex->height - 1) - grey(x, 0));
    wrapRows /= tex->width;
    EXPECT_LT(wrapRows, innerRows * 1.6 + 1.0);
  }
  // Kerbs are half red, half white along u; the start line alternates black and white.
  const auto kerb = content::art::KerbTexture();
  EXPECT_GT(kerb->pixels[0], 150);
  EXPECT_LT(kerb->pixels[1], 80);
  const size_t white = static_cast<size_t>(kerb->width - 1) * 4;
  EXPECT_GT(kerb->pixels[white + 1], 200);
  const auto checker = content::art::CheckerTexture();
  EXPECT_NE(checker->pixels[0], checker->pixels[8 * 4]);
  EXPECT_EQ(checker->pixels[0], checker->pixels[16 * 4]);
}

TEST_F(ArtMeshes, MaterialsAreSharedWithinAnEngineAndFreshInTheNext) {
  const auto names = content::art::MaterialNames();
  ASSERT_FALSE(names.empty());
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const auto m = content::art::GetMaterial(name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(engine::Resources::Find<engine::Material>("Art/Mat/" + name), m);
    EXPECT_EQ(content::art::GetMaterial(name), m);
    // Lamps glow, in their own colour; textured surfaces carry their texture.
    if (name.rfind("Lamp/", 0) == 0) {
      EXPECT_TRUE(m->emission);
      EXPECT_GT(m->emissionColor.r + m->emissionColor.g + m->emissionColor.b, 0.1f);
    }
    if (name.rfind("Road/Asphalt", 0) == 0 || name.rfind("Ground/", 0) == 0 || name.rfind("Building/Facade", 0) == 0) {
      EXPECT_NE(m->mainTexture, nullptr);
    }
  }
  EXPECT_TRUE(content::art::GetMaterial("Hill")->vertexColors);
  EXPECT_GT(content::art::GetMaterial("Glass")->smoothness, 0.8f);
}

TEST(ArtMaterials, ARepaintStaysInItsEngine) {
  // The garage repaints a bus by changing its shared paint: every copy in that engine follows,
  // the next engine starts from the palette again.
  engine::Color original;
  {
    lrtest::Harness h;
    const auto paint = content::art::GetMaterial("Paint/CityBus");
    original = paint->color;
    paint->color = engine::Color::green();
    EXPECT_EQ(content::art::GetMaterial("Paint/CityBus")->color, engine::Color::green());
  }
  lrtest::Harness h;
  EXPECT_EQ(content::art::GetMaterial("Paint/CityBus")->color, original);
}

TEST_F(ArtMeshes, RegistrationNamesEveryPieceAndMesh) {
  for (const auto& t : content::art::AllTemplates()) EXPECT_NE(engine::Resources::FindTemplate(t.name), nullptr) << t.name;
  for (const auto& [name, info] : content::art::GeneratedMeshes())
    EXPECT_EQ(engine::Resources::Find<engine::Mesh>("Art/Mesh/" + name), info.mesh) << name;
  // A copy shares its meshes with the template's other copies (one mesh per shape).
  engine::GameObject* a = Make("Art/Bus_City");
  engine::GameObject* b = Make("Art/Bus_City");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name, "Art/Bus_City(Clone)");
  EXPECT_EQ(MeshOf(a->transform()->Find("Chassis/Body")), MeshOf(b->transform()->Find("Chassis/Body")));
  EXPECT_EQ(MeshOf(a->transform()->Find("Wheels/FL_Wheel")), MeshOf(a->transform()->Find("Wheels/RR_Wheel")));
}

TEST_F(ArtMeshes, LevelsOfDetailAreTheSameShapeInFewerTriangles) {
  // Build what the highway shows, so every family with levels has made them.
  for (const char* t : {"Art/Road_Highway_60_Trees", "Art/Road_Highway_30", "Art/Car_Sedan_Red", "Art/Bus_City"})
    ASSERT_NE(Make(t), nullptr) << t;
  int withLevels = 0;
  for (const auto& [name, info] : content::art::GeneratedMeshes()) {
    const Mesh& m = *info.mesh;
    if (m.lods.empty()) continue;
    SCOPED_TRACE(name);
    ++withLevels;
    const Mesh* finer = &m;
    float lastHeight = 1e9f;
    for (const engine::MeshLod& lod : m.lods) {
      ASSERT_NE(lod.mesh, nullptr);
      // The renderer reads the levels finest first, switching at ever smaller sizes.
      EXPECT_GT(lod.screenHeight, 0.0f);
      EXPECT_LT(lod.screenHeight, lastHeight);
      lastHeight = lod.screenHeight;
      // One material per part at every level, fewer triangles, about the same size: a switch
      // neither recolours nor jumps.
      EXPECT_EQ(lod.mesh->subMeshCount(), m.subMeshCount());
      EXPECT_LT(lod.mesh->allTriangles().size(), finer->allTriangles().size());
      const float largest = std::max({m.bounds.size().x, m.bounds.size().y, m.bounds.size().z});
      EXPECT_LT(Vector3::Distance(lod.mesh->bounds.size(), m.bounds.size()), 0.08f * largest);
      EXPECT_LT(Vector3::Distance(lod.mesh->bounds.center, m.bounds.center), 0.08f * largest);
      finer = lod.mesh.get();
    }
  }
  EXPECT_GE(withLevels, 4);  // wheels, round trees and guard rails at least
}
