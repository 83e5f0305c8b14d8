// What a game can see of the engine beyond its scenes (physics and quality settings, layer names,
// telemetry, the ads platform, scene events, instance ids) belongs to one engine: an engine made
// after another, in the same process, starts from the defaults whatever the first one changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/quality.h"
#include "engine/services/ads.h"
#include "engine/services/telemetry.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

// How far a free box falls in 30 steps of the engine's gravity, m.
float FallIn30Steps(lrtest::Harness& h) {
  RigidBody* body = nullptr;
  h.Load([&](Scene&) {
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<BoxCollider>();
    body = box->AddComponent<RigidBody>();
  });
  h.Frames(30);
  return -body->position().y;
}

TEST(EngineState, EveryNewEngineStartsFromTheDefaults) {
  const std::string csv = ::testing::TempDir() + "/engine_state_test.csv";
  float firstFall = 0;
  int firstObjectId = 0;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first engine" : "second engine");
    lrtest::Harness h;

    EXPECT_EQ(Physics::gravity(), (Vector3{0, -9.81f, 0}));
    EXPECT_TRUE(Physics::queriesHitTriggers());
    for (int a = 0; a < 32; ++a) EXPECT_EQ(Physics::GetLayerCollisionMask(a), -1) << "layer " << a;
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
    EXPECT_EQ(QualitySettings::current().shadowDistance, 90);
    EXPECT_EQ(QualitySettings::level(0).particleRate, 0.25f);
    EXPECT_EQ(LayerMask::LayerToName(9), "");
    EXPECT_EQ(LayerMask::NameToLayer("Traffic"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("IgnoreCollision"), kIgnoreCollisionLayer);
    EXPECT_FALSE(Telemetry::active());
    EXPECT_EQ(Telemetry::rowsWritten(), 0);
    auto& ads = static_cast<DesktopAds&>(Ads());
    EXPECT_EQ(ads.appId, "");
    EXPECT_EQ(ads.interstitialsShown, 0);
    EXPECT_TRUE(ads.banners.empty());

    int loadsSeen = 0;
    SceneManager::sceneLoaded().Add([&](Scene&) { ++loadsSeen; });
    const float fall = FallIn30Steps(h);
    EXPECT_EQ(loadsSeen, 1);  // this engine's load, not the other's
    const int objectId = GameObject::Create("Probe")->GetInstanceID();
    if (run == 0) {
      firstFall = fall;
      firstObjectId = objectId;
    } else {
      EXPECT_EQ(fall, firstFall);  // the same run, bit for bit
      EXPECT_EQ(objectId, firstObjectId);
    }

    // Everything changed, as a game or a test may: none of it may reach the next engine.
    Physics::SetGravity({0, -1.62f, 0});
    Physics::SetQueriesHitTriggers(false);
    Physics::IgnoreLayerCollision(kIgnoreCollisionLayer, 0);
    Physics::IgnoreLayerCollision(9, 10);
    QualitySettings::mutableCurrent().shadowDistance = 5;
    QualitySettings::SetQualityLevel(0);
    QualitySettings::mutableCurrent().particleRate = 0;
    LayerMask::SetLayerName(9, "Traffic");
    ASSERT_TRUE(Telemetry::Open(csv));
    Telemetry::SetSource(nullptr, {"x"}, [](std::vector<double>& v) { v[0] = 1; });
    h.Frames(3);
    EXPECT_EQ(Telemetry::rowsWritten(), 3);
    ads.Initialize("some-app");
    auto banner = ads.CreateBanner("unit");
    ads.Load(*banner);
    ads.Show(*banner);
    ads.interstitialsShown = 4;
  }
  std::remove(csv.c_str());
}

}  // namespace
