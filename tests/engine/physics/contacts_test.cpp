// Contacts and triggers: callback order, relative velocity, who gets told, kinematic bodies, the
// layer matrix and the IgnoreCollision rule, surface materials, and destruction inside callbacks.
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_fixture.h"

namespace lrtest {
namespace {

// A box without gravity that keeps the velocity it is given until it touches something, so the
// tests can work out when and how fast it hits.
RigidBody* Floating(std::string name, Vector3 pos, Vector3 velocity) {
  RigidBody* rb = DynamicBox(std::move(name), pos);
  rb->useGravity = false;
  rb->SetVelocity(velocity);
  return rb;
}

TEST_F(PhysicsTest, CollisionsGoEnterThenStayEachStepThenExit) {
  Harness h;
  RigidBody* box = nullptr;
  Recorder* onBox = nullptr;
  Recorder* onGround = nullptr;
  h.Load([&](Scene&) {
    onGround = Ground()->AddComponent<Recorder>();
    box = DynamicBox("Box", {0, 2, 0});
    onBox = box->gameObject()->AddComponent<Recorder>();
  });
  // From a height of 2 m the box falls 1.5 m to rest at 0.5, in about 0.55 s; the rest of the time
  // gives the Stay events.
  h.Seconds(2);
  // Folded joins repeats of the same event into one, so this checks the order; Count below gives
  // the real number.
  EXPECT_EQ(onBox->Folded(), (std::vector<std::string>{"CollisionEnter:Ground", "CollisionStay:Ground"}));
  EXPECT_EQ(onGround->Folded(), (std::vector<std::string>{"CollisionEnter:Box", "CollisionStay:Box"}));
  const int stays = onBox->Count("CollisionStay:Ground");
  h.Frames(10);
  EXPECT_EQ(onBox->Count("CollisionStay:Ground"), stays + 10) << "one Stay per step, asleep or not";
  // Moved away rather than knocked off: the next step must still find that the contact ended and
  // tell both sides.
  box->SetPosition({0, 5, 0});
  h.Frame();
  EXPECT_EQ(onBox->events.back(), "CollisionExit:Ground");
  EXPECT_EQ(onGround->events.back(), "CollisionExit:Box");
  // Five more steps drop the box by less than 0.1 m from its 5 m, so it can't touch the ground
  // again and spoil the counts.
  h.Frames(5);
  EXPECT_EQ(onBox->Count("CollisionExit:Ground"), 1);
  EXPECT_EQ(onBox->Count("CollisionEnter:Ground"), 1);
}

TEST_F(PhysicsTest, RelativeVelocityOfAKnownImpact) {
  Harness h;
  Recorder* onBox = nullptr;
  Recorder* onA = nullptr;
  Recorder* onB = nullptr;
  h.Load([&](Scene&) {
    Ground();
    // The box starts 0.1 m above the ground, one step's travel at 5 m/s. A and B have 1 m between
    // their faces and close at 5 m/s, so they meet after about ten of the twenty steps.
    onBox = Floating("Box", {0, 0.6f, 0}, {0, -5, 0})->gameObject()->AddComponent<Recorder>();
    onA = Floating("A", {-1, 10, 0}, {3, 0, 0})->gameObject()->AddComponent<Recorder>();
    onB = Floating("B", {1, 10, 0}, {-2, 0, 0})->gameObject()->AddComponent<Recorder>();
  });
  h.Frames(20);
  ASSERT_FALSE(onBox->events.empty());
  EXPECT_EQ(onBox->events[0], "CollisionEnter:Ground");
  // The other's velocity minus ours: the ground stands still, the box came down at 5 m/s.
  EXPECT_NEAR(onBox->relativeVelocities[0].y, 5, 1e-4f);
  EXPECT_NEAR(onBox->firstNormals[0].y, 1, 1e-4f) << "points from the other collider to this one";
  ASSERT_FALSE(onA->events.empty());
  ASSERT_FALSE(onB->events.empty());
  EXPECT_EQ(onA->events[0], "CollisionEnter:B");
  // B's -2 minus A's 3 gives -5, and B sees the opposite. These are the speeds before the impact
  // changed them. The normals are opposite too, as each points towards the object being told.
  EXPECT_NEAR(onA->relativeVelocities[0].x, -5, 1e-4f);
  EXPECT_NEAR(onB->relativeVelocities[0].x, 5, 1e-4f);
  EXPECT_NEAR(onA->firstNormals[0].x, -1, 1e-4f);
  EXPECT_NEAR(onB->firstNormals[0].x, 1, 1e-4f);
}

TEST_F(PhysicsTest, CallbacksReachTheColliderObjectAndTheBodyObject) {
  Harness h;
  Recorder* onRoot = nullptr;
  Recorder* onBumper = nullptr;
  Recorder* onWall = nullptr;
  h.Load([&](Scene&) {
    onWall = StaticBox("Wall", {0, 1, 5}, {10, 2, 1})->AddComponent<Recorder>();
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 1, 0});
    // The collider sits on the child and the body on the parent, so the two recorders show that
    // both objects are told of the same contact.
    GameObject* bumper = GameObject::Create("Bumper", car->transform());
    bumper->transform()->SetLocalPosition({0, 0, 1});
    bumper->AddComponent<BoxCollider>();
    onBumper = bumper->AddComponent<Recorder>();
    auto* rb = car->AddComponent<RigidBody>();
    rb->useGravity = false;
    // The bumper's front is at z 1.5 and the wall's face at 4.5: 3 m at 10 m/s takes 15 steps,
    // half of the frames run below.
    rb->SetVelocity({0, 0, 10});
    onRoot = car->AddComponent<Recorder>();
  });
  h.Frames(30);
  ASSERT_FALSE(onRoot->events.empty());
  EXPECT_EQ(onRoot->events[0], "CollisionEnter:Wall");
  EXPECT_EQ(onBumper->events[0], "CollisionEnter:Wall");
  // Even on the car's own recorder, the collider that touched is named as the child.
  EXPECT_EQ(onRoot->thisColliders[0], "Bumper");
  ASSERT_FALSE(onWall->events.empty());
  EXPECT_EQ(onWall->events[0], "CollisionEnter:Car") << "the other side is named by its body's object";
  EXPECT_NEAR(onWall->relativeVelocities[0].z, 10, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodiesReportContactsWithDynamicOnes) {
  Harness h;
  RigidBody* pusher = nullptr;
  Recorder* onPusher = nullptr;
  Recorder* onCrate = nullptr;
  Recorder* onPad = nullptr;
  h.Load([&](Scene&) {
    onPad = StaticBox("Pad", {0, -0.5f, -3}, {1, 1, 1})->AddComponent<Recorder>();  // static: never meets a kinematic body
    pusher = DynamicBox("Pusher", {0, 0.5f, -3});
    pusher->isKinematic = true;
    onPusher = pusher->gameObject()->AddComponent<Recorder>();
    RigidBody* crate = DynamicBox("Crate", {0, 0.5f, 0});
    // Nothing lies under the crate, so without this it would fall out of the pusher's way.
    crate->useGravity = false;
    onCrate = crate->gameObject()->AddComponent<Recorder>();
  });
  for (int i = 1; i <= 100; ++i) {
    // Moves 0.04 m a frame, from z -3 to 1. The faces meet when the pusher reaches -1, at frame
    // 50, and the other fifty push the crate along.
    pusher->MovePosition({0, 0.5f, -3 + i * 0.04f});
    h.Frame();
  }
  // At least one rather than exactly one: the crate can slip ahead of the pusher and be caught
  // again.
  EXPECT_GE(onPusher->Count("CollisionEnter:Crate"), 1);
  EXPECT_GE(onCrate->Count("CollisionEnter:Pusher"), 1);
  EXPECT_EQ(onPusher->Count("CollisionEnter:Pad"), 0);
  EXPECT_TRUE(onPad->events.empty());
}

TEST_F(PhysicsTest, TriggersReportEveryStepAndPushNothing) {
  Harness h;
  RigidBody* ball = nullptr;
  Recorder* onZone = nullptr;
  Recorder* onBall = nullptr;
  Recorder* onSensor = nullptr;
  h.Load([&](Scene&) {
    onZone = StaticBox("Zone", {0, 0, 0}, {4, 1, 4}, true)->AddComponent<Recorder>();
    ball = Floating("Ball", {0, 3, 0}, {0, -5, 0});
    onBall = ball->gameObject()->AddComponent<Recorder>();
    // A trigger carried by a body meets a static collider, but never its own body.
    RigidBody* car = DynamicBox("Car", {20, 1, 0});
    car->useGravity = false;
    // In 100 steps the car moves 10 m. The volume's front goes from z 5 to 15 and passes the
    // post's face at 11.85, while the car's own front only gets to 10.5. The post therefore meets
    // the sensor but not the car.
    car->SetVelocity({0, 0, 5});
    GameObject* look = GameObject::Create("LookAhead", car->transform());
    look->transform()->SetLocalPosition({0, 0, 3});
    auto* volume = look->AddComponent<BoxCollider>();
    volume->size = {1.5f, 1, 4};
    volume->isTrigger = true;
    onSensor = look->AddComponent<Recorder>();
    StaticBox("Post", {20, 1, 12}, {0.3f, 2, 0.3f});
  });
  h.Frames(100);
  // The 1 m ball overlaps the 1 m zone over 2 m of its fall: 0.4 s at 5 m/s, twenty steps.
  const auto folded = onBall->Folded();
  // Asserted, not expected, because the next lines index into the list.
  ASSERT_EQ(folded.size(), 3u);
  EXPECT_EQ(folded[0], "TriggerEnter:Zone");
  EXPECT_EQ(folded[1], "TriggerStay:Zone");
  EXPECT_EQ(folded[2], "TriggerExit:Zone");
  // Two steps of slack, since the first and last overlap may fall to either side of a step.
  EXPECT_NEAR(onBall->Count("TriggerStay:Zone"), 20, 2);
  EXPECT_EQ(onZone->Folded(), (std::vector<std::string>{"TriggerEnter:Ball", "TriggerStay:Ball", "TriggerExit:Ball"}));
  // In two seconds at an unchanged 5 m/s the ball gets to about y -7, well below the zone.
  EXPECT_LT(ball->position().y, -3) << "not stopped by the trigger";
  EXPECT_NEAR(ball->velocity().y, -5, 1e-4f);
  EXPECT_EQ(onSensor->Count("TriggerEnter:Post"), 1);
  EXPECT_EQ(onSensor->Count("TriggerEnter:Car"), 0);
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhoCollides) {
  struct Case {
    int mover, wall;
    bool ignore;    // IgnoreLayerCollision(mover, wall)
    bool stopped;
  } cases[] = {
      {0, 0, false, true},
      {9, 10, true, false},
      {9, 10, false, true},
      {9, 9, true, false},
      {9, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mover << " vs " << c.wall << (c.ignore ? " ignored" : ""));
    // Made inside the loop because the layer matrix belongs to the engine; otherwise one case's
    // ignored pair would carry over into the next.
    Harness h;  // a new engine: every layer collides
    if (c.ignore) Physics::IgnoreLayerCollision(c.mover, c.wall);
    // Asked with the layers swapped, since ignoring a pair holds both ways round.
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(c.wall, c.mover), c.ignore);
    // The mask has one bit per layer: for wall 10 it is shifted right by ten, and the lowest bit
    // then says whether the two collide.
    EXPECT_EQ((Physics::GetLayerCollisionMask(c.mover) >> c.wall) & 1, c.ignore ? 0 : 1);
    RigidBody* mover = nullptr;
    h.Load([&](Scene&) {
      StaticBox("Wall", {0, 0, 3}, {4, 4, 1})->SetLayer(c.wall);
      mover = Floating("Mover", {0, 0, 0}, {0, 0, 5});
      mover->gameObject()->SetLayer(c.mover);
    });
    h.Frames(60);
    // The wall's near face is at z 2.5, so a stopped mover's centre stays near 2. One that passes
    // covers 6 m in 60 steps, and 3 tells them apart.
    EXPECT_EQ(mover->position().z < 3, c.stopped) << mover->position().z;
  }
}

TEST_F(PhysicsTest, IgnoreCollisionPassesThroughBodiesYetKeepsTheTrackAndTriggers) {
  Harness h;
  RigidBody* ghost = nullptr;
  RigidBody* racer = nullptr;
  Recorder* onGhost = nullptr;
  h.Load([&](Scene&) {
    Ground();
    StaticBox("Checkpoint", {0, 1, 6}, {6, 2, 0.5f}, true);
    racer = DynamicBox("Racer", {0, 0.5f, 3}, {1, 1, 1}, 1);
    ghost = DynamicBox("Ghost", {0, 0.5f, 0}, {1, 1, 1}, 1);
    auto ice = std::make_shared<PhysicMaterial>("Ice", 0.0f);
    // The lower friction of the two surfaces counts, so the ghost's zero wins over the ground's
    // and it doesn't slow down.
    ice->frictionCombine = PhysicMaterialCombine::Minimum;  // slides on at its speed
    ghost->gameObject()->GetComponent<BoxCollider>()->sharedMaterial = ice;
    ghost->gameObject()->SetLayerRecursively(kIgnoreCollisionLayer);
    onGhost = ghost->gameObject()->AddComponent<Recorder>();
  });
  // Lets both boxes settle on the ground before the run starts.
  h.Frames(10);
  ghost->SetVelocity({0, 0, 6});
  h.Frames(100);
  // Two seconds at 6 m/s take the ghost about 12 m, through the racer at 3 and the checkpoint at
  // 6.
  EXPECT_GT(ghost->position().z, 8) << "drove through the racer";
  EXPECT_NEAR(racer->position().z, 3, 1e-3f) << "the racer was not touched";
  EXPECT_NEAR(ghost->position().y, 0.5f, 0.02f) << "still on the track";
  EXPECT_EQ(onGhost->Count("TriggerEnter:Checkpoint"), 1);
  EXPECT_EQ(onGhost->Count("CollisionEnter:Racer"), 0);
  // Back on Default while overlapping nothing, it collides with racers again.
  ghost->gameObject()->SetLayerRecursively(0);
  // Set down 1 m short of the racer's face, clear of it. At 6 m/s it gets there in about nine
  // steps, well within the 30 run.
  ghost->SetPosition({0, 0.5f, 1});
  ghost->SetVelocity({0, 0, 6});
  h.Frames(30);
  EXPECT_GE(onGhost->Count("CollisionEnter:Racer"), 1);
  EXPECT_GT(racer->position().z, 3.2f);
}

TEST_F(PhysicsTest, SurfaceMaterialsSetFrictionAndBounce) {
  struct Case {
    float friction, bounce;
    PhysicMaterialCombine combine;
    float minSlide, maxSlide;  // m slid from 4 m/s
    float minRebound;          // m reached after the first bounce (dropped from 2 m)
  } cases[] = {
      {0.0f, 0.0f, PhysicMaterialCombine::Minimum, 7.0f, 100.0f, 0.0f},  // ice: the ground's 0.6 loses
      {1.0f, 0.0f, PhysicMaterialCombine::Maximum, 0.5f, 1.2f, 0.0f},    // 4²/(2·9.81·1) = 0.82 m
      {0.6f, 1.0f, PhysicMaterialCombine::Maximum, 0.9f, 2.0f, 1.2f},    // 1.36 m; a bouncy ball
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.friction);
    Harness h;
    RigidBody* slider = nullptr;
    RigidBody* ball = nullptr;
    auto floor = std::make_shared<PhysicMaterial>("Floor", c.friction, 0.0f);  // the slider's
    auto rubber = std::make_shared<PhysicMaterial>("Rubber", 0.6f, c.bounce);  // the ball's
    // One assignment serves both: how the slider's friction and how the ball's bounce are combined
    // with the ground's.
    floor->frictionCombine = rubber->bounceCombine = c.combine;
    h.Load([&](Scene&) {
      Ground();
      slider = DynamicBox("Slider", {0, 0.5f, 0});
      slider->gameObject()->GetComponent<BoxCollider>()->sharedMaterial = floor;
      GameObject* b = GameObject::Create("Ball");
      b->transform()->SetPosition({10, 2, 0});
      b->AddComponent<SphereCollider>()->sharedMaterial = rubber;
      ball = b->AddComponent<RigidBody>();
    });
    h.Frames(5);
    // Pushed only after five steps, when the slider is resting on the ground and friction acts
    // from the start.
    slider->SetVelocity({0, 0, 4});
    float peak = 0;
    bool landed = false;
    for (int i = 0; i < 150; ++i) {
      h.Frame();
      if (ball->velocity().y > 0) landed = true;
      // Heights count only after the ball has first moved upwards, or the drop itself would be
      // taken for the peak. The 0.5 taken off is the height of its centre at rest.
      if (landed) peak = std::max(peak, ball->position().y - 0.5f);
    }
    // With no friction, 4 m/s over 150 steps comes to 12 m, above the 7 asked for. With 0.6 it
    // stops after 4²/(2·9.81·0.6) = 1.36 m.
    EXPECT_GE(slider->position().z, c.minSlide);
    EXPECT_LE(slider->position().z, c.maxSlide);
    EXPECT_GE(peak, c.minRebound);
    if (c.bounce == 0) {
      EXPECT_LT(peak, 0.05f);
    }
  }
}

// Destroys whatever it touches, at once.
class Crusher final : public Component {
 public:
  int calls = 0;
  void OnCollisionEnter(const Collision& c) override {
    ++calls;
    // The collision may come without an object, so it is checked first. Nothing of the collision
    // is read after this call, as the object it names is gone.
    if (GameObject* g = c.gameObject) DestroyImmediate(g);
  }
  void OnTriggerEnter(Collider& other) override {
    ++calls;
    DestroyImmediate(other.gameObject());
  }
};

TEST_F(PhysicsTest, DestroyingInsideACallbackIsSafe) {
  Harness h;
  Crusher* crusher = nullptr;
  h.Load([&](Scene&) {
    crusher = Ground()->AddComponent<Crusher>();
    StaticBox("Shredder", {10, 1, 0}, {2, 2, 2}, true)->AddComponent<Crusher>();
    // The victims stand 2 m apart and start at heights from 1 to 2.2 m, so they reach the ground
    // one after another and each has a contact of its own.
    for (int i = 0; i < 5; ++i) DynamicBox("Victim" + std::to_string(i), {i * 2.0f - 4, 1 + i * 0.3f, 0});
    // Falls into the shredder's volume, whose top is at y 2, and is destroyed there before it can
    // reach the ground. Its Recorder gives it a listener of its own on the contact that ends it.
    DynamicBox("Fed", {10, 4, 0})->gameObject()->AddComponent<Recorder>();
  });
  h.Frames(100);
  // One call for each victim: none is reported again after its destruction, and Fed isn't among
  // them.
  EXPECT_EQ(crusher->calls, 5);
  EXPECT_EQ(GameObject::Find("Victim0"), nullptr);
  EXPECT_EQ(GameObject::Find("Fed"), nullptr);
  // Looks in the physics world as well, since an object that can't be found by name could still
  // have left its body behind.
  EXPECT_EQ(Engine::Get().activeScene().System<PhysicsWorld>().bodyCount(), 0);
}

}  // namespace
}  // namespace lrtest
