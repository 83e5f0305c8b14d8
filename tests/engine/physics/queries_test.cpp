// Scene queries: layer masks, triggers, the caster's own body, compound children, all hits,
// sphere casts, overlaps, meshes, terrain surfaces and collider bounds.
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/terrain_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace lrtest {
namespace {

// Slabs below the origin, nearest first: Default at y = −1, layer 9 at −2, a trigger on layer 10
// at −3, and the ground at −10.
void Stack() {
  StaticBox("Near", {0, -1, 0}, {2, 0.2f, 2})->SetLayer(0);
  StaticBox("Mid", {0, -2, 0}, {2, 0.2f, 2})->SetLayer(9);
  StaticBox("Zone", {0, -3, 0}, {2, 0.2f, 2}, true)->SetLayer(10);
  Ground(-10);
}

std::string HitName(Vector3 origin, Vector3 dir, LayerMask mask, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
  RaycastHit hit;
  if (!Physics::Raycast(origin, dir, hit, 100, mask, q)) return "-";
  return hit.collider->name();
}

TEST_F(PhysicsTest, RaycastMasksAndTriggers) {
  Harness h;
  h.Load([&](Scene&) { Stack(); });
  struct Case {
    LayerMask mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    const char* hit;
  } cases[] = {
      {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, "Near"},
      {1 << 9, QueryTriggerInteraction::UseGlobal, true, "Mid"},
      {1 << 10, QueryTriggerInteraction::UseGlobal, true, "Zone"},
      {1 << 10, QueryTriggerInteraction::UseGlobal, false, "Ground"},
      {(1 << 10) | 1, QueryTriggerInteraction::Ignore, true, "Near"},
      {1 << 10, QueryTriggerInteraction::Ignore, true, "Ground"},
      {1 << 10, QueryTriggerInteraction::Collide, false, "Zone"},
      {LayerMask::GetMask({"Default"}), QueryTriggerInteraction::UseGlobal, true, "Near"},
      {1 << 9, QueryTriggerInteraction::Collide, true, "Mid"},
      {0, QueryTriggerInteraction::Collide, true, "-"},
  };
  // The ground sits on layer 10 too, so a mask of 10 without triggers falls through to it.
  GameObject::Find("Ground")->SetLayer(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask.value << " " << static_cast<int>(c.triggers) << " " << c.globalHitsTriggers);
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    EXPECT_EQ(HitName({0, 0, 0}, Vector3::down(), c.mask, c.triggers), c.hit);
  }
  Physics::SetQueriesHitTriggers(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::down(), hit));
  EXPECT_NEAR(hit.distance, 0.9f, 1e-5f);
  EXPECT_NEAR(hit.point.y, -0.9f, 1e-5f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::down(), hit, 0.5f)) << "too short";
  EXPECT_FALSE(hit.collider);
  EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, -1.5f, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3{}, hit)) << "no direction";
}

TEST_F(PhysicsTest, RaysCanIgnoreTheCastersOwnBodyAndNameCompoundChildren) {
  Harness h;
  TestCar car;
  h.Load([&](Scene&) {
    Ground();
    car = TestCar::Build();
    GameObject* mirror = GameObject::Create("Mirror", car.body->transform());
    mirror->transform()->SetLocalPosition({1.2f, 0.3f, 1});
    mirror->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
  });
  h.Seconds(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.collider->name(), "Car");
  EXPECT_EQ(hit.rigidbody(), car.body);
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10, Physics::DefaultRaycastLayers,
                               QueryTriggerInteraction::UseGlobal, car.body));
  EXPECT_EQ(hit.collider->name(), "Ground");
  EXPECT_EQ(hit.rigidbody(), nullptr);
  // A child collider of the body is reported as itself, with the body as its rigid body.
  ASSERT_TRUE(Physics::Raycast({1.2f, 5, 1}, Vector3::down(), hit));
  EXPECT_EQ(hit.collider->name(), "Mirror");
  EXPECT_EQ(hit.rigidbody(), car.body);
  EXPECT_EQ(hit.transform()->gameObject()->name, "Mirror");

  const auto all = Physics::RaycastAll({1.2f, 5, 1}, Vector3::down(), 20);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider->name(), "Mirror");
  EXPECT_EQ(all[1].collider->name(), "Ground");
  EXPECT_LT(all[0].distance, all[1].distance);
  const auto throughCar = Physics::RaycastAll({0.5f, 5, 0.5f}, Vector3::down(), 20);
  ASSERT_EQ(throughCar.size(), 2u) << "one hit per collider";
  EXPECT_EQ(throughCar[0].collider->name(), "Car");
}

TEST_F(PhysicsTest, SphereCastsAndOverlaps) {
  Harness h;
  h.Load([&](Scene&) {
    StaticBox("Wall", {0, 0, 10}, {4, 4, 1});
    StaticBox("Gate", {0, 0, 5}, {4, 4, 0.2f}, true);
    StaticBox("Around", {0, 0, 0}, {1, 1, 1});
    StaticBox("Far", {30, 0, 0}, {1, 1, 1})->SetLayer(9);
  });
  RaycastHit hit;
  // Starting inside "Around", the sphere does not report it; the trigger is skipped on request.
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward(), hit, 50, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->name(), "Wall");
  EXPECT_NEAR(hit.distance, 9.0f, 0.02f);  // the sphere's front touches the face at z = 9.5
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::forward(), hit, 50));
  EXPECT_EQ(hit.collider->name(), "Gate");
  EXPECT_FALSE(Physics::SphereCast({0, 3, 0}, 0.5f, Vector3::forward(), hit, 50)) << "passes over the wall";

  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (const Collider* c : cs) out.push_back(c->name());
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 7}, {1, 1, 3})), (std::vector<std::string>{"Gate", "Wall"}));
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 7}, {1, 1, 3}, Quaternion::identity(), Physics::AllLayers,
                                      QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"Wall"}));
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 2.4f}, {0.5f, 0.5f, 0.5f})), std::vector<std::string>{})
      << "a gap of 1.4 m to the next box";
  // A stick above the corner of "Around" misses it lying flat and reaches it turned 45°.
  EXPECT_TRUE(Physics::OverlapBox({1.2f, 1.2f, 0}, {1, 0.1f, 0.1f}).empty());
  EXPECT_EQ(names(Physics::OverlapBox({1.2f, 1.2f, 0}, {1, 0.1f, 0.1f}, Quaternion::Euler(0, 0, 45))),
            std::vector<std::string>{"Around"});
  EXPECT_EQ(names(Physics::OverlapSphere({30, 0, 0}, 2, 1 << 9)), std::vector<std::string>{"Far"});
  EXPECT_TRUE(Physics::OverlapSphere({30, 0, 0}, 2, 1).empty());
}

TEST_F(PhysicsTest, StaticMeshesCollideAndReportTriangles) {
  Harness h;
  RigidBody* crate = nullptr;
  auto ramp = std::make_shared<CollisionMesh>();
  // A 10 × 10 m floor of two triangles, tilted up towards +z by 0.5 m per 10 m... kept flat here.
  ramp->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  ramp->triangles = {0, 2, 1, 0, 3, 2};
  h.Load([&](Scene&) {
    GameObject* road = GameObject::Create("Road");
    road->transform()->SetPosition({0, 1, 0});
    road->transform()->SetLocalScale({2, 1, 2});
    road->AddComponent<MeshCollider>()->sharedMesh = ramp;
    crate = DynamicBox("Crate", {3, 3, 3});
  });
  h.Seconds(2);
  EXPECT_NEAR(crate->position().y, 1.5f, 0.02f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({8, 5, -8}, Vector3::down(), hit));  // inside the scaled floor only
  EXPECT_EQ(hit.collider->name(), "Road");
  EXPECT_NEAR(hit.point.y, 1, 1e-4f);
  EXPECT_TRUE(hit.triangleIndex == 0 || hit.triangleIndex == 1);
  EXPECT_NEAR(std::fabs(hit.normal.y), 1, 1e-4f);

  // A concave mesh cannot ride a dynamic body: it is left out, saying so.
  LogCapture log;
  GameObject* bad = GameObject::Create("Bad");
  bad->AddComponent<MeshCollider>()->sharedMesh = ramp;
  bad->AddComponent<RigidBody>();
  h.Frame();
  EXPECT_TRUE(log.Contains("cannot move with the dynamic body 'Bad'"));
}

TEST_F(PhysicsTest, TerrainHeightsAndSurfaceLayers) {
  Harness h;
  auto data = std::make_shared<TerrainData>();
  // 3 × 3 samples over 20 × 20 m, a ridge along x = 10 m of height 0.5 × 8 m.
  data->heightmapResolution = 3;
  data->size = {20, 8, 20};
  data->heights = {0, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0};
  // 2 × 2 weight cells, layers "Asphalt", "Grass", "Sand".
  data->alphamapWidth = data->alphamapHeight = 2;
  data->terrainLayers = {{"Asphalt"}, {"Grass"}, {"Sand"}};
  data->alphamaps = {
      0.2f, 0.8f, 0.0f,  // x 0, z 0: grass
      0.5f, 0.0f, 0.5f,  // x 1, z 0: a tie, the first wins
      0.0f, 0.0f, 0.0f,  // x 0, z 1: nothing painted
      0.1f, 0.2f, 0.7f,  // x 1, z 1: sand
  };
  TerrainCollider* terrain = nullptr;
  RigidBody* ball = nullptr;
  h.Load([&](Scene&) {
    GameObject* t = GameObject::Create("Terrain");
    t->transform()->SetPosition({-10, -2, -10});
    terrain = t->AddComponent<TerrainCollider>();
    terrain->terrainData = data;
    GameObject* b = GameObject::Create("Ball");
    b->transform()->SetPosition({-5, 5, 5});
    b->AddComponent<SphereCollider>()->radius = 0.25f;
    ball = b->AddComponent<RigidBody>();
  });
  struct Case {
    Vector3 at;
    float height;
    int layer;
  } cases[] = {
      {{0, 0, -5}, -2 + 4, 0},      // on the ridge; cell (1, 0): tie → Asphalt
      {{-5, 0, -5}, -2 + 2, 1},     // half way up; cell (0, 0): Grass
      {{-9.5f, 0, 5}, -1.8f, 0},    // near the foot; cell (0, 1): unpainted → 0
      {{5, 0, 5}, -2 + 2, 2},       // cell (1, 1): Sand
      {{50, 0, 0}, -2, 0},          // outside: layer 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z);
    EXPECT_NEAR(terrain->SampleHeight(c.at), c.height, 1e-4f);
    EXPECT_EQ(terrain->DominantLayerAt(c.at), c.layer);
    if (c.at.x < 10) {
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast({c.at.x, 20, c.at.z}, Vector3::down(), hit));
      EXPECT_EQ(hit.collider.get(), terrain);
      EXPECT_NEAR(hit.point.y, c.height, 1e-3f);
    }
  }
  int x, z;
  EXPECT_TRUE(terrain->WorldToAlphamap({9.9f, 0, -9.9f}, x, z));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(z, 0);
  EXPECT_FALSE(terrain->WorldToAlphamap({-11, 0, 0}, x, z));
  h.Seconds(2);  // about a second to land, then it rolls
  EXPECT_LT(ball->position().x, -5.5f) << "rolls down the slope, away from the ridge";
  const float surface = terrain->SampleHeight(ball->position());
  EXPECT_NEAR(ball->position().y, surface + 0.25f / std::cos(std::atan(4.0f / 10.0f)), 0.03f);
}

TEST_F(PhysicsTest, ShapesRestOnTheirScaledSize) {
  struct Case {
    const char* name;
    std::function<void(GameObject*)> make;
    float restHeight;  // of the object's origin, m
  } cases[] = {
      {"box", [](GameObject* g) { g->AddComponent<BoxCollider>()->size = {1, 2, 1}; }, 1.0f},
      {"scaled box", [](GameObject* g) { g->transform()->SetLocalScale({2, 2, 2}); g->AddComponent<BoxCollider>(); }, 1.0f},
      {"offset box", [](GameObject* g) { g->AddComponent<BoxCollider>()->center = {0, 0.5f, 0}; }, 0.0f},
      {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->radius = 0.3f; }, 0.3f},
      {"standing capsule",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->radius = 0.4f;
         c->height = 2;
       },
       1.0f},
      {"lying capsule",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->radius = 0.4f;
         c->height = 2;
         c->direction = 0;
       },
       0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    RigidBody* rb = nullptr;
    h.Load([&](Scene&) {
      Ground();
      GameObject* g = GameObject::Create(c.name);
      g->transform()->SetPosition({0, 3, 0});
      c.make(g);
      rb = g->AddComponent<RigidBody>();
      rb->constraints = RigidbodyConstraints::FreezeRotation;  // no rolling away
    });
    h.Seconds(2);
    EXPECT_NEAR(rb->position().y, c.restHeight, 0.01f);
  }
}

// The world re-reads only what moved or was edited since the last step; every kind of edit must
// still reach it: a parent moved or scaled, a collider's own fields, a compound child moved,
// re-parented or re-centred inside its body, a trigger riding a body that was moved.
TEST_F(PhysicsTest, EveryEditBetweenStepsReachesTheWorld) {
  Harness h;
  Transform* stand = nullptr;
  BoxCollider* post = nullptr;
  RigidBody* cart = nullptr;
  Transform* arm = nullptr;
  Transform* hand = nullptr;
  h.Load([&](Scene&) {
    stand = GameObject::Create("Stand")->transform();
    GameObject* p = GameObject::Create("Post", stand);
    post = p->AddComponent<BoxCollider>();
    cart = DynamicBox("Cart", {20, 0, 0});
    cart->isKinematic = true;
    arm = GameObject::Create("Arm", cart->transform())->transform();
    arm->SetLocalPosition({0, 0, 3});
    arm->gameObject()->AddComponent<BoxCollider>();
    hand = GameObject::Create("Hand", arm)->transform();
    hand->SetLocalPosition({0, 0, 3});
    hand->gameObject()->AddComponent<BoxCollider>();
    GameObject* zone = GameObject::Create("Zone", cart->transform());
    zone->transform()->SetLocalPosition({0, 0, -3});
    auto* z = zone->AddComponent<BoxCollider>();
    z->isTrigger = true;
  });
  struct Step {
    const char* edit;
    std::function<void()> apply;
    Vector3 probe;     // a ray straight down from 10 m above this point
    const char* want;  // the collider it meets, null for none
  };
  const Step steps[] = {
      {"nothing", [] {}, {0, 0, 0}, "Post"},
      {"the parent moved", [&] { stand->SetPosition({5, 0, 0}); }, {5, 0, 0}, "Post"},
      {"and not where it was", [] {}, {0, 0, 0}, nullptr},
      {"its centre edited", [&] { post->center = {0, 0, 4}; }, {5, 0, 4}, "Post"},
      {"its size edited", [&] { post->size = {1, 1, 5}; }, {5, 0, 6}, "Post"},
      {"the parent scaled", [&] { stand->SetLocalScale({1, 1, 2}); }, {5, 0, 12}, "Post"},
      {"a compound child", [] {}, {20, 0, 3}, "Arm"},
      {"moved in its body", [&] { arm->SetLocalPosition({0, 0, 8}); }, {20, 0, 8}, "Arm"},
      {"its own child moved with it", [] {}, {20, 0, 11}, "Hand"},
      {"that child moved alone", [&] { hand->SetLocalPosition({4, 0, 3}); }, {24, 0, 11}, "Hand"},
      {"re-parented onto the body", [&] { hand->SetParent(cart->transform(), false); }, {24, 0, 3}, "Hand"},
      {"re-centred", [&] { hand->GetComponent<BoxCollider>()->center = {0, 0, -10}; }, {24, 0, -7}, "Hand"},
      {"a trigger riding the body", [] {}, {20, 0, -3}, "Zone"},
      {"after the body was moved", [&] { cart->transform()->SetPosition({40, 0, 0}); }, {40, 0, -3}, "Zone"},
  };
  for (const Step& s : steps) {
    s.apply();
    h.Frames(2);  // at least one physics step
    RaycastHit hit;
    const bool any = Physics::Raycast(s.probe + Vector3{0, 10, 0}, Vector3::down(), hit, 20);
    EXPECT_EQ(any ? hit.collider->name() : "(none)", s.want ? s.want : "(none)") << "after: " << s.edit;
  }
}

TEST_F(PhysicsTest, ReloadingTheSceneStartsFromAnEmptyWorld) {
  Harness h;
  auto build = [&](Scene&) {
    Ground();
    TestCar::Build();
  };
  h.Load(build);
  h.Seconds(1);
  h.Load(build, "Again", 101);
  h.Seconds(1);
  const PhysicsWorld& world = Engine::Get().activeScene().System<PhysicsWorld>();
  EXPECT_EQ(world.bodyCount(), 1);
  EXPECT_EQ(world.colliderCount(), 2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.collider->name(), "Car");
}

TEST_F(PhysicsTest, BoundsFollowTheShapeInTheWorld) {
  Harness h;
  BoxCollider* box = nullptr;
  h.Load([&](Scene&) {
    GameObject* g = StaticBox("Box", {10, 0, 0}, {2, 1, 4});
    g->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    box = g->GetComponent<BoxCollider>();
    box->center = {0, 0, 1};
  });
  const Bounds b = box->bounds();
  EXPECT_NEAR(b.center.x, 11, 1e-4f);  // the centre offset turned with the box
  EXPECT_NEAR(b.size().x, 4, 1e-3f);
  EXPECT_NEAR(b.size().z, 2, 1e-3f);
  box->SetEnabled(false);
  EXPECT_EQ(box->bounds().size(), Vector3{});
  EXPECT_FALSE(Physics::Raycast({11, 5, 0}, Vector3::down(), 10)) << "a disabled collider is gone";
  box->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast({11, 5, 0}, Vector3::down(), 10));
  RaycastHit hit;
  EXPECT_TRUE(box->Raycast(Ray{{11, 5, 0}, Vector3::down()}, hit, 10));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace lrtest
