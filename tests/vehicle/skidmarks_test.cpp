// The scene's skid marks: the ring of sections, the strips the wheels continue through it, and
// the mesh of quads built from it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/allocation_count.h"
#include "tests/support/harness.h"
#include "vehicle/skidmarks/skidmarks.h"

using namespace engine;

namespace {

class Skidmarks : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Load([this](Scene&) {
      GameObject* g = GameObject::Create("Skidmarks");
      g->AddComponent<MeshRenderer>();
      marks = g->AddComponent<TROVA_GVM_Skidmarks>();
    });
  }
  // One strip along +z over flat ground, a metre a section; returns the last index.
  int Strip(int sections, float x = 0, int last = -1, float intensity = 0.5f) {
    for (int i = 0; i < sections; ++i)
      last = marks->AddSkidMark({x, 0, static_cast<float>(i)}, Vector3::up(), intensity, last);
    return last;
  }
  int Quads() const { return marks->mesh()->vertexCount() / 4; }
  lrtest::Harness h;
  TROVA_GVM_Skidmarks* marks = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-6f);
  EXPECT_NEAR(a.y, b.y, 1e-6f);
  EXPECT_NEAR(a.z, b.z, 1e-6f);
}

}  // namespace

TEST_F(Skidmarks, AThreeSectionStripLaysOutItsMeshExactly) {
  marks->AddSkidMark({0, 0, 0}, Vector3::up(), 0.3f, -1);
  marks->AddSkidMark({0, 0, 1}, Vector3::up(), 0.6f, 0);
  marks->AddSkidMark({0, 0, 2}, Vector3::up(), 0.9f, 1);
  marks->UpdateSkidmarksMesh();
  const Mesh& m = *marks->mesh();
  // Driving along +z the sideways direction (travel x normal) points to -x: the left edge.
  const float w = 0.275f / 2, y = 0.02f;
  const std::vector<Vector3> vertices = {{-w, y, 1}, {w, y, 1}, {-w, y, 1}, {w, y, 1},   // the invisible first quad
                                         {-w, y, 1}, {w, y, 1}, {-w, y, 2}, {w, y, 2}};
  ASSERT_EQ(m.vertexCount(), 8);
  for (size_t i = 0; i < vertices.size(); ++i) ExpectNear(m.vertices[i], vertices[i]);
  for (const Vector3& n : m.normals) ExpectNear(n, Vector3::up());
  for (const Vector4& t : m.tangents) {
    ExpectNear(t.xyz(), {-1, 0, 0});
    EXPECT_EQ(t.w, 1);
  }
  const float alpha[] = {0.3f, 0.3f, 0.6f, 0.6f, 0.6f, 0.6f, 0.9f, 0.9f};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(m.colors[i].r, 0);
    EXPECT_EQ(m.colors[i].g, 0);
    EXPECT_EQ(m.colors[i].b, 0);
    EXPECT_FLOAT_EQ(m.colors[i].a, alpha[i]);
  }
  const std::vector<Vector2> uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(m.uv[i].x, uv[i].x);
    EXPECT_EQ(m.uv[i].y, uv[i].y);
  }
  EXPECT_EQ(m.triangles(), (std::vector<int>{0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5}));
  EXPECT_TRUE(m.IsValid());
}

TEST_F(Skidmarks, TheFirstQuadOfEveryStripHasNoLength) {
  Strip(4);
  Strip(3, 5);  // a second strip after the first ended
  marks->UpdateSkidmarksMesh();
  const Mesh& m = *marks->mesh();
  ASSERT_EQ(Quads(), 3 + 2);
  for (int q : {0, 3}) {
    const auto k = static_cast<size_t>(4 * q);
    ExpectNear(m.vertices[k], m.vertices[k + 2]);
    ExpectNear(m.vertices[k + 1], m.vertices[k + 3]);
  }
  // The others span the metre between their sections.
  EXPECT_NEAR(m.vertices[4 + 2].z - m.vertices[4].z, 1, 1e-5f);
}

TEST_F(Skidmarks, TheRingWrapsOverTheOldestSectionAndDropsTheQuadThatJoinedIt) {
  int last = Strip(1023);
  marks->UpdateSkidmarksMesh();
  EXPECT_EQ(Quads(), 1022);  // every section but the strip's first joins its predecessor
  auto endsAt = [&](float z) {
    for (int q = 0; q < Quads(); ++q)
      if (std::fabs(marks->mesh()->vertices[static_cast<size_t>(4 * q + 2)].z - z) < 1e-4f) return true;
    return false;
  };
  EXPECT_TRUE(endsAt(1));  // the quad from section 0 to section 1

  last = marks->AddSkidMark({0, 0, 1023}, Vector3::up(), 0.5f, last);
  last = marks->AddSkidMark({0, 0, 1024}, Vector3::up(), 0.5f, last);
  EXPECT_EQ(last, 1024);
  EXPECT_EQ(marks->numMarks, 1025);
  marks->UpdateSkidmarksMesh();
  EXPECT_NEAR(marks->skidmarks[0].pos.z, 1024, 1e-4f);  // the 1025th section took slot 0
  EXPECT_EQ(marks->skidmarks[0].lastIndex, 1023);
  EXPECT_TRUE(endsAt(1024));
  // Slot 1's predecessor was slot 0's old section: its quad is gone. (The rule keeps a quad only
  // while its predecessor is newer than the oldest section left, so the quad after that one, slot
  // 2's, goes with it.)
  EXPECT_FALSE(endsAt(1));
  EXPECT_FALSE(endsAt(2));
  EXPECT_EQ(Quads(), 1022);
  EXPECT_LE(marks->mesh()->vertexCount(), 4 * marks->maxMarks);
}

TEST_F(Skidmarks, IntensityIsClampedAndANegativeOneEndsTheStrip) {
  EXPECT_EQ(marks->AddSkidMark({}, Vector3::up(), 2.5f, -1), 0);
  EXPECT_EQ(marks->skidmarks[0].intensity, 1);
  EXPECT_EQ(marks->AddSkidMark({0, 0, 1}, Vector3::up(), -0.1f, 0), -1);
  EXPECT_EQ(marks->AddSkidMark({0, 0, 1}, Vector3::up(), std::nanf(""), 0), -1);
  EXPECT_EQ(marks->numMarks, 1);
}

TEST_F(Skidmarks, WheelsAddingInTheSameStepEachContinueTheirOwnStrip) {
  int left = -1, right = -1;
  for (int i = 0; i < 5; ++i) {
    left = marks->AddSkidMark({-1, 0, static_cast<float>(i)}, Vector3::up(), 0.5f, left);
    right = marks->AddSkidMark({1, 0, static_cast<float>(i)}, Vector3::up(), 0.5f, right);
  }
  marks->UpdateSkidmarksMesh();
  ASSERT_EQ(Quads(), 8);
  const Mesh& m = *marks->mesh();
  for (int q = 0; q < Quads(); ++q) {
    const float side = m.vertices[static_cast<size_t>(4 * q)].x;
    for (int v = 1; v < 4; ++v) EXPECT_EQ(m.vertices[static_cast<size_t>(4 * q + v)].x > 0, side > 0) << q;
  }
}

TEST_F(Skidmarks, AWheelThatDidNotMoveAddsNoNotANumber) {
  // Standing still from the start, then moving; and a strip that stops moving for a step.
  int last = marks->AddSkidMark({2, 0, 0}, Vector3::up(), 0.5f, -1);
  last = marks->AddSkidMark({2, 0, 0}, Vector3::up(), 0.5f, last);
  last = marks->AddSkidMark({2, 0, 1}, Vector3::up(), 0.5f, last);
  last = marks->AddSkidMark({2, 0, 1}, Vector3::up(), 0.5f, last);
  marks->AddSkidMark({2, 1, 1}, Vector3::up(), 0.5f, last);  // straight up the normal
  marks->UpdateSkidmarksMesh();
  const Mesh& m = *marks->mesh();
  ASSERT_GT(m.vertexCount(), 0);
  for (const Vector3& v : m.vertices) EXPECT_TRUE(v.IsFinite());
  for (const Vector4& t : m.tangents) EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z));
  // Once it has a direction, a strip that pauses keeps its width.
  EXPECT_NEAR(Vector3::Distance(marks->skidmarks[3].posl, marks->skidmarks[3].posr), 0.275f, 1e-5f);
}

TEST_F(Skidmarks, TheMeshIsRebuiltOnceAfterTheFramesUpdatesOnlyWhenSomethingWasAdded) {
  h.Frame();
  const uint64_t quiet = marks->mesh()->version;
  h.Frame();
  EXPECT_EQ(marks->mesh()->version, quiet);
  Strip(3);
  EXPECT_EQ(marks->mesh()->version, quiet);  // adding is cheap: nothing is rebuilt yet
  h.Frame();
  EXPECT_EQ(marks->mesh()->version, quiet + 1);
  EXPECT_EQ(Quads(), 2);
  EXPECT_FALSE(marks->updated);
  h.Frame();
  EXPECT_EQ(marks->mesh()->version, quiet + 1);
}

TEST(SkidmarkManager, StandsAtTheOriginAndDrawsAMeshOfItsOwn) {
  lrtest::Harness other;
  TROVA_GVM_Skidmarks* m = nullptr;
  auto shared = std::make_shared<Mesh>();
  other.Load([&](Scene&) {
    GameObject* g = GameObject::Create("Skidmarks");
    g->transform()->SetPosition({5, 1, 7});
    g->AddComponent<MeshFilter>()->sharedMesh = shared;
    m = g->AddComponent<TROVA_GVM_Skidmarks>();
  });
  other.Frame();
  EXPECT_EQ(m->transform()->position(), Vector3::zero());
  EXPECT_NE(m->mesh(), shared);
  EXPECT_EQ(m->skidmarks.size(), 1024u);
}

TEST_F(Skidmarks, OnceTheRingIsFullAddingAndRebuildingAllocateNothing) {
  if (!lrtest::AllocationsCounted()) GTEST_SKIP() << "the sanitizers' allocator counts nothing";
  int last = Strip(1100);
  marks->UpdateSkidmarksMesh();
  lrtest::StartCountingAllocations();
  for (int frame = 0; frame < 10; ++frame) {
    for (int i = 0; i < 4; ++i) last = marks->AddSkidMark({0, 0, 1100.0f + frame}, Vector3::up(), 0.5f, last);
    marks->UpdateSkidmarksMesh();
  }
  EXPECT_EQ(lrtest::StopCountingAllocations(), 0);
}
