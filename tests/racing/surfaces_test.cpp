// What the wheels stand on and what they leave: the surface table by physics material and by
// terrain layer, the skid particles, sounds and penalty flag, and the skid-mark ring.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/terrain_collider.h"
#include "racing/skidmark.h"
#include "racing/surface_manager.h"
#include "tests/racing/race_rig.h"

using namespace engine;
using namespace CVLN;
using racetest::Rig;
using Type = SurfaceManager::SurfaceType;

namespace {

// ---- the skid-mark ring ----

class Skidmarks : public ::testing::Test {
 protected:
  lrtest::Harness h;
  TROVA_Skidmark* marks = nullptr;
  void SetUp() override {
    h.Load([&](Scene&) { marks = GameObject::Create("Skidmarks")->AddComponent<TROVA_Skidmark>(); });
    h.Frame();
  }
  static constexpr Vector3 kUp{0, 1, 0};
};

TEST_F(Skidmarks, ATrailLaysASectionPerMetreAndTheRingsFirstIndexIsNeverTested) {
  struct Step {
    float z;
    int last;      // -1 starts a trail; -2: pass back what the previous step returned
    int returned;
  };
  const Step steps[] = {
      {0.0f, -1, 0},  // a new trail at section 0
      {0.3f, -2, 1},  // section 0 is never tested for spacing: a new section however close
      {0.6f, -2, 1},  // 0.3 m from section 1: too close, the wheel keeps its index
      {1.9f, -2, 2},  // over a metre on: a new section
      {2.5f, -2, 2},
      {5.0f, -1, 3},  // a new trail
  };
  int last = -1;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.z);
    last = marks->AddSkidMark({0, 0, s.z}, kUp, 0.5f, s.last == -2 ? last : s.last);
    EXPECT_EQ(last, s.returned);
  }
  EXPECT_EQ(marks->markIndex, 4);
  EXPECT_EQ(marks->skidmarks[1].LastIndex, 0);
  EXPECT_EQ(marks->skidmarks[3].LastIndex, -1);
  EXPECT_FLOAT_EQ(marks->skidmarks[0].Pos.y, TROVA_Skidmark::GROUND_OFFSET);
  EXPECT_EQ(marks->skidmarks[0].Intensity, 127);
}

TEST_F(Skidmarks, IntensityIsCappedAtOneAndANegativeOneAddsNothing) {
  EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, kUp, 3, -1), 0);
  EXPECT_EQ(marks->skidmarks[0].Intensity, 255);
  EXPECT_EQ(marks->AddSkidMark({0, 0, 5}, kUp, -0.1f, -1), -1);
  EXPECT_EQ(marks->markIndex, 1);
  // An index that is not one of the ring's starts a new trail rather than reading past it.
  EXPECT_EQ(marks->AddSkidMark({0, 0, 9}, kUp, 1, 5000), 1);
  EXPECT_EQ(marks->skidmarks[1].LastIndex, -1);
}

TEST_F(Skidmarks, EachSectionDrawsAQuadFromItsPredecessorFacingUp) {
  int last = -1;
  for (int i = 0; i < 4; ++i) last = marks->AddSkidMark({0, 0, 1.5f * static_cast<float>(i)}, kUp, 1, last);
  h.Frame();
  const Mesh& m = *marks->mesh();
  // Quads 1..3; the trail's first quad spans the ground from section 0 to section 1.
  for (int q = 1; q <= 3; ++q) {
    SCOPED_TRACE(q);
    const int* t = &m.subMeshes[0][static_cast<size_t>(q) * 6];
    for (int tri = 0; tri < 2; ++tri) {
      const Vector3 a = m.vertices[static_cast<size_t>(t[tri * 3])], b = m.vertices[static_cast<size_t>(t[tri * 3 + 1])],
                    c = m.vertices[static_cast<size_t>(t[tri * 3 + 2])];
      const Vector3 n = Vector3::Cross(b - a, c - a);
      EXPECT_NEAR(n.magnitude() * 0.5f, 0.35f * 1.5f * 0.5f, 1e-3f);  // half of 0.35 m × 1.5 m
      EXPECT_GT(n.y, 0);
    }
    const Vector3 left = m.vertices[static_cast<size_t>(q) * 4], right = m.vertices[static_cast<size_t>(q) * 4 + 1];
    EXPECT_NEAR(Vector3::Distance(left, right), TROVA_Skidmark::MARK_WIDTH, 1e-4f);
    EXPECT_NEAR(left.z, 1.5f * static_cast<float>(q - 1), 1e-4f);
  }
  // Section 0 has no predecessor and draws nothing.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(m.subMeshes[0][static_cast<size_t>(k)], 0);
  EXPECT_GE(m.bounds.size().x, 10000);
}

TEST_F(Skidmarks, ASectionLaidStraightAboveItsPredecessorHasNoWidthAndNoNaN) {
  // A wheel bouncing straight up: the travel runs along the normal, so there is no across.
  const int first = marks->AddSkidMark({0, 0, 0}, kUp, 1, -1);
  const int second = marks->AddSkidMark({0, 1.5f, 0}, kUp, 1, first);
  ASSERT_EQ(second, 1);
  for (const auto& s : {marks->skidmarks[0], marks->skidmarks[1]}) {
    EXPECT_TRUE(s.Posl.IsFinite());
    EXPECT_TRUE(s.Posr.IsFinite());
    EXPECT_EQ(s.Posl, s.Posr);
  }
}

TEST_F(Skidmarks, TheRingOverwritesItsOldestSectionsAndClears) {
  int last = -1;
  for (int i = 0; i < TROVA_Skidmark::MAX_MARKS + 6; ++i)
    last = marks->AddSkidMark({0, 0, 1.1f * static_cast<float>(i)}, kUp, 1, last);
  EXPECT_EQ(last, 5);
  EXPECT_EQ(marks->markIndex, 6);
  EXPECT_NEAR(marks->skidmarks[0].Pos.z, 1.1f * TROVA_Skidmark::MAX_MARKS, 1e-2f);
  EXPECT_EQ(marks->skidmarks[0].LastIndex, TROVA_Skidmark::MAX_MARKS - 1);
  marks->ClearSkidmarks();
  h.Frame();
  EXPECT_EQ(marks->markIndex, 0);
  EXPECT_EQ(marks->skidmarks[3].LastIndex, -1);
  for (const Vector3& v : marks->mesh()->vertices) ASSERT_EQ(v, Vector3{});
}

// ---- the wheels on the surface table ----

std::shared_ptr<const Template> Particle(const char* name) {
  Template t;
  t.name = name;
  t.build = [](GameObject& root) { root.AddComponent<ParticleSystem>()->emission.enabled = true; };
  return std::make_shared<const Template>(t);
}

class WheelSurfaces : public ::testing::Test {
 protected:
  lrtest::Harness h;
  Rig rig;
  std::shared_ptr<PhysicMaterial> grass = std::make_shared<PhysicMaterial>("Grass", 0.6f);
  std::shared_ptr<PhysicMaterial> grassCopy = std::make_shared<PhysicMaterial>("Grass (Instance)", 0.6f);
  std::shared_ptr<const Template> smoke = Particle("Smoke"), dust = Particle("Dust");
  ClipRef screech = AudioClip::Create("Screech", 1, 8000, std::vector<float>(8000, 0.1f));
  TROVA_Car_Controller* car = nullptr;
  TROVA_Skidmark* marks = nullptr;

  // Asphalt for x < 0, grass (a per-object copy of the grass material) for x > 0, a terrain
  // painted grass and sand beyond z = 500; the car at `at`.
  void Build(Vector3 at, bool withTable = true) {
    h.Load([&](Scene&) {
      if (withTable) {
        auto* table = GameObject::Create("Surfaces")->AddComponent<SurfaceManager>();
        table->physicMaterialSurface = {
            {"Asphalt", Type::OnRoad, rig.asphalt, smoke, screech, true, false},
            {"Grass", Type::OffRoad, grass, dust, nullptr, false, true},
        };
        table->terrainSurfaceTypes = {
            {"Meadow", Type::OffRoad, "GrassLayer", dust, nullptr, false, true},
            {"Beach", Type::OffRoad, "SandLayer", smoke, nullptr, false, true},
        };
      }
      marks = GameObject::Create("Skidmarks")->AddComponent<TROVA_Skidmark>();
      GameObject* road = GameObject::Create("Road");
      road->transform()->SetPosition({-500, -0.5f, 0});
      auto* box = road->AddComponent<BoxCollider>();
      box->size = {1000, 1, 1000};
      box->sharedMaterial = rig.asphalt;
      GameObject* field = GameObject::Create("Field");
      field->transform()->SetPosition({500, -0.5f, 0});
      auto* f = field->AddComponent<BoxCollider>();
      f->size = {1000, 1, 1000};
      f->sharedMaterial = grassCopy;
      GameObject* land = GameObject::Create("Terrain");
      land->transform()->SetPosition({-100, 0, 500});
      auto data = std::make_shared<TerrainData>();
      data->heightmapResolution = 2;
      data->heights = {0, 0, 0, 0};
      data->size = {200, 10, 200};
      data->alphamapWidth = 2;
      data->alphamapHeight = 2;
      data->terrainLayers = {{"GrassLayer"}, {"SandLayer"}};
      // Rows z, columns x: the near row grass, the far row sand on the right and a tie on the left.
      data->alphamaps = {1, 0, 1, 0, 0.5f, 0.5f, 0.2f, 0.8f};
      land->AddComponent<TerrainCollider>()->terrainData = data;
      car = rig.Car(at);
      for (const auto& w : car->gameObject()->GetComponentsInChildren<TROVA_Wheels>()) w->gameObject()->AddComponent<AudioSource>();
    });
    h.Frames(5);
  }
  TROVA_Wheels& Wheel(int i) { return *car->wheelsComponent[static_cast<size_t>(i)]; }
};

TEST_F(WheelSurfaces, EachWheelCarriesOneCopyOfEachSkidParticleSwitchedOff) {
  Build({-20, 0, 0});
  for (int i = 0; i < 4; ++i) {
    const TROVA_Wheels& w = Wheel(i);
    EXPECT_EQ(w.wheelParticleChildren, (std::vector<std::string>{"Dust(Clone)", "Smoke(Clone)"}));
    int copies = 0;
    for (Transform* c : w.transform()->children()) {
      const auto* p = c->gameObject()->GetComponent<ParticleSystem>();
      ASSERT_TRUE(p);
      EXPECT_FALSE(p->emission.enabled);
      ++copies;
    }
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(w.skidmarks.get(), marks);
    EXPECT_EQ(w.terrainData->terrainLayers.size(), 2u);
  }
}

TEST_F(WheelSurfaces, GrassUnderTheRearRightWheelIsAPenaltySurface) {
  Build({-20, 0, 0});
  EXPECT_FALSE(car->onPenaltySurface);
  EXPECT_EQ(Wheel(3).currentPhysicMaterial, rig.asphalt);
  // Across onto the grass, whose material is a per-object copy: its name still matches.
  car->rigid->SetPosition({20, 0.05f, 0});
  h.Frames(5);
  EXPECT_TRUE(car->onPenaltySurface);
  EXPECT_TRUE(Wheel(3).wheelOnPenaltySurface);
  EXPECT_FALSE(Wheel(3).useSkidmarks);
  EXPECT_EQ(Wheel(3).particleToEmit->gameObject()->name, "Dust(Clone)");
}

TEST_F(WheelSurfaces, AFastWheelOnGrassThrowsItUpButLeavesNoMarks) {
  Build({20, 0, 0});
  racetest::Launch(*car, 40);
  h.Frames(3);
  const TROVA_Wheels& w = Wheel(0);
  EXPECT_TRUE(w.shouldEmit);
  EXPECT_GT(w.particleToEmit->particleCount(), 0);
  EXPECT_EQ(w.lastSkid, -1);
  EXPECT_EQ(marks->markIndex, 0);
  EXPECT_GE(w.skidAudioSource->volume, 0.5f);
}

TEST_F(WheelSurfaces, ALockedSlideOnAsphaltLaysSkidMarksAndScreeches) {
  Build({-200, 0, 0});
  racetest::Launch(*car, 70);
  Rig::Inputs(*car).inputs = {.handbrake = 1};
  h.Seconds(1);
  EXPECT_TRUE(Wheel(2).shouldEmit);  // the locked rear
  EXPECT_GT(marks->markIndex, 4);
  EXPECT_GT(Wheel(2).skidAudioSource->volume, 0.9f);
  EXPECT_TRUE(Wheel(2).skidAudioSource->isPlaying());
  EXPECT_EQ(Wheel(2).skidAudioSource->clip, screech);
  // Sections of one trail at least a metre apart.
  const auto& s = marks->skidmarks;
  for (int i = 0; i < marks->markIndex; ++i) {
    const auto& section = s[static_cast<size_t>(i)];
    if (section.LastIndex > 0) {
      EXPECT_GE((section.Pos - s[static_cast<size_t>(section.LastIndex)].Pos).magnitude(), 0.99f);
    }
  }
  // Rolling freely again the marks stop and the screech dies away.
  Rig::Inputs(*car).inputs = {};
  h.Seconds(2);
  EXPECT_FALSE(Wheel(2).shouldEmit);
  EXPECT_EQ(Wheel(2).lastSkid, -1);
  EXPECT_LT(Wheel(2).skidAudioSource->volume, 0.05f);
}

TEST_F(WheelSurfaces, OnATerrainTheDominantLayerDecidesWithTheFirstWinningATie) {
  struct Case {
    Vector3 at;
    const char* texture;
    bool penalty;
  };
  const Case cases[] = {
      {{-50, 0, 550}, "GrassLayer", true},
      {{50, 0, 550}, "GrassLayer", true},
      {{-50, 0, 650}, "GrassLayer", true},  // half and half: the first layer
      {{50, 0, 650}, "SandLayer", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    Build(c.at);
    EXPECT_EQ(Wheel(3).currentTexture, c.texture);
    EXPECT_EQ(car->onPenaltySurface, c.penalty);
    // Driving off the terrain onto a plain collider forgets the texture.
    car->rigid->SetPosition({-200, 0.05f, 0});
    h.Frames(5);
    EXPECT_EQ(Wheel(3).currentTexture, "");
    EXPECT_FALSE(car->onPenaltySurface);
  }
}

TEST_F(WheelSurfaces, WithoutASurfaceTableAWheelStaysInert) {
  Build({20, 0, 0}, false);
  racetest::Launch(*car, 40);
  h.Frames(10);
  EXPECT_TRUE(Wheel(0).wheelParticleChildren.empty());
  EXPECT_EQ(Wheel(0).transform()->childCount(), 0);
  EXPECT_FALSE(car->onPenaltySurface);
  EXPECT_EQ(Wheel(0).currentPhysicMaterial, nullptr);
}

}  // namespace
