// The endless road: laid end to end, recycled ahead of the camera with no gap or overlap.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "tests/highway/highway_fixture.h"

using namespace engine;

namespace {
// A road piece of `length` metres whose "Asphalt" renderer spans z 0..length.
Template Piece(const char* name, float length, int asphaltLayer) {
  return Template{name, true, [length, asphaltLayer](GameObject& root) {
                    GameObject* a = GameObject::Create("Asphalt", root.transform());
                    a->SetLayer(asphaltLayer);
                    // The plane is centred on its object, so moving it half a length forward puts
                    // the root at the piece's near end. For 60 m: scale 6, centre at 30, span 0 to
                    // 60. Spans depends on this, as it takes the root's z as the start.
                    a->transform()->SetLocalPosition({0, 0, length * 0.5f});
                    a->transform()->SetLocalScale({2, 0.1f, length / 10});  // the plane is 10 m square
                    a->AddComponent<MeshFilter>()->sharedMesh = Primitives::Plane();
                    a->AddComponent<MeshRenderer>();
                  }};
}

class Road : public htest::HighwayTest {
 protected:
  TROVA_ZR_RoadPooling* Pool(const std::vector<std::pair<const char*, float>>& pieces, int copies, bool measure = true) {
    GameObject* g = GameObject::Create("RoadPooling");
    // Held inactive while the fields are filled in, because the pool lays its pieces on
    // activation; built earlier, it would see no templates. The tests read roads straight after
    // this call, with no frame in between.
    g->SetActive(false);
    auto* pool = g->AddComponent<TROVA_ZR_RoadPooling>();
    // The bit of layer 12, the same layer given to Piece below. The two must agree for the
    // measuring to find the asphalt.
    pool->asphaltLayer = LayerMask(1 << 12);
    pool->roadAmountInPool = copies;
    pool->automaticRoadLength = measure;
    for (const auto& [name, len] : pieces) {
      keep_.push_back(std::make_shared<const Template>(Piece(name, len, 12)));
      pool->roadObjects.push_back({keep_.back()});
    }
    g->SetActive(true);
    return pool;
  }
  // Every piece's [z, z + length) span, sorted.
  static std::vector<std::pair<float, float>> Spans(TROVA_ZR_RoadPooling& p) {
    std::vector<std::pair<float, float>> out;
    const size_t n = p.roadLength.size();
    for (size_t i = 0; i < p.roads.size(); ++i) {
      const float z = p.roads[i]->transform()->position().z;
      // The pieces repeat in template order, so with three templates piece 4 has the length of
      // template 1.
      out.push_back({z, z + p.roadLength[i % n]});
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};
}  // namespace

TEST_F(Road, OneSixtyMetreTemplateLaysTenPiecesAndJumpsSixHundred) {
  MakeCamera({0, 5, -10});
  TROVA_ZR_RoadPooling* p = Pool({{"R60", 60}}, 10);
  ASSERT_EQ(p->roads.size(), 10u);
  EXPECT_NEAR(p->roadLength[0], 60.0f, 1e-3f);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(p->roads[static_cast<size_t>(i)]->transform()->position().z, 60.0f * i, 1e-3f);
  Transform* cam = Camera::main()->transform();
  cam->SetPosition({0, 5, 119});
  h.Frame();
  EXPECT_NEAR(p->roads[0]->transform()->position().z, 0.0f, 1e-3f);  // 119 m past: not yet
  cam->SetPosition({0, 5, 121});
  h.Frame();
  // Ten pieces of 60 m make a row of 600, so the first piece lands exactly where the row ended. It
  // moves once the camera is more than two lengths, 120 m, past its start.
  EXPECT_NEAR(p->roads[0]->transform()->position().z, 600.0f, 1e-3f);
  // Without measuring, every template counts as the manual length.
  TROVA_ZR_RoadPooling* q = Pool({{"A", 60}, {"B", 30}}, 2, false);
  // B is really 30 m long but gets the manual 60 like A.
  EXPECT_EQ(q->roadLength, (std::vector<float>{60, 60}));
}

TEST_F(Road, MixedLengthsTileTenKilometresWithoutGaps) {
  Camera* cam = MakeCamera({0, 5, 0});
  cam->GetComponent<htest::Dolly>()->speed = 50;
  TROVA_ZR_RoadPooling* p = Pool({{"Long", 60}, {"Short", 30}, {"Mid", 45}}, 4);
  auto alive = [&] {
    size_t n = 0;
    for (const auto& g : h.engine.objects()) n += g->alive() ? 1 : 0;
    return n;
  };
  // Counted with the twelve pieces already laid, so any object made during the drive shows as a
  // difference at the end.
  const size_t objectsAfterStart = alive();
  ASSERT_EQ(p->roads.size(), 12u);
  EXPECT_NEAR(p->rowLength(), 4 * (60 + 30 + 45), 1e-2f);
  int checks = 0;
  while (cam->transform()->position().z < 10000) {
    h.Frames(25);
    // Near 10 km a float moves in steps of about 1 mm, so the 1 cm tolerance allows for rounding
    // but not for a visible seam.
    const auto spans = Spans(*p);
    for (size_t i = 1; i < spans.size(); ++i) ASSERT_NEAR(spans[i].first, spans[i - 1].second, 1e-2f) << "at " << i;
    // The row always covers the camera and a good stretch ahead of it.
    const float camZ = cam->transform()->position().z;
    ASSERT_LE(spans.front().first, camZ);
    ASSERT_GE(spans.back().second, camZ + 200);
    ++checks;
  }
  // Guards against a drive so quick that the row was hardly looked at.
  EXPECT_GT(checks, 100);
  EXPECT_EQ(alive(), objectsAfterStart);  // nothing made while driving
}

TEST_F(Road, AStillCameraMovesNothing) {
  MakeCamera({0, 5, 300});
  TROVA_ZR_RoadPooling* p = Pool({{"R60", 60}}, 10);
  // With the camera at 300 the first pieces are already far enough behind to be moved, so the
  // snapshot is taken after one frame. Whatever is due must be done in that frame, or the exact
  // comparison below fails.
  h.Frame();
  const auto before = Spans(*p);
  h.Frames(200);
  EXPECT_EQ(Spans(*p), before);
}
