// Collision damage: the dent and repair laws, and a bus of the game denting, sparking, sounding
// and mending as hits come in.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/customization.h"
#include "vehicle/damage/dent.h"

using namespace engine;
namespace dmg = vehicle_damage;

// ---- the laws ----

TEST(DentLaw, WhatPartOfAHitDents) {
  const Vector3 up = Vector3::up();
  struct Case {
    const char* what;
    Vector3 relativeVelocity, normal;
    bool dents;
    float factor;
  } cases[] = {
      {"head on into a wall at 10 m/s", {0, 0, -10}, {0, 0, -1}, true, 1},
      {"the same at 4.9 m/s", {0, 0, -4.9f}, {0, 0, -1}, false, 1},
      {"a glancing scrape along the side", {0, 0, -12}, {0.6f, 0, -0.8f}, true, 0.8f},
      {"dropped flat onto the ground", {0, 30, 0}, {0, 1, 0}, false, 0},
      {"straight down the up axis, fast and sideways", {8, 40, 0}, {0, 1, 0}, false, 0},
      {"no relative speed at all", {0, 0, 0}, {1, 0, 0}, false, 0},
  };
  // The threshold passed is 5 m/s, which is why the 4.9 row keeps factor 1 and still doesn't dent.
  // In the glancing row the direction (0, 0, -1) dotted with the normal (0.6, 0, -0.8) gives the
  // expected 0.8. The row with 8 m/s sideways shows that speed alone isn't enough: its sideways
  // part is square to the normal, so the factor is 0.
  for (const Case& c : cases) {
    const dmg::Impact i = dmg::ImpactOf(c.relativeVelocity, c.normal, up, 5);
    EXPECT_EQ(i.dents, c.dents) << c.what;
    // The push is checked only here. With no relative speed there is no direction to normalise,
    // and a division by the zero length would turn up as a NaN.
    EXPECT_TRUE(std::isfinite(i.factor) && i.push.IsFinite()) << c.what;
    EXPECT_NEAR(i.factor, c.factor, 1e-5f) << c.what;
  }
}

TEST(DentLaw, NoiseAndDentsStayFiniteWhereNothingHasADirection) {
  EXPECT_EQ(dmg::DentNoise(Vector3::zero()), Vector3::zero());  // all three sines vanish at the origin
  EXPECT_NEAR(dmg::DentNoise({0.3f, 0.2f, 0.1f}).magnitude(), 1, 1e-5f);
  // One vertex sits on the contact, one is 0.1 away, and one is beyond the default reach.
  std::vector<Vector3> v = {{0, 0, 0}, {0.1f, 0, 0}, {2, 0, 0}};
  const std::vector<Vector3> o = v;
  const Vector3 contact[] = {{0, 0, 0}};
  EXPECT_TRUE(dmg::Dent(v, o, contact, {0, 0, -0.2f}, 1, {}));
  for (const Vector3& p : v) EXPECT_TRUE(p.IsFinite());
  EXPECT_NEAR(v[0].z, -0.2f, 1e-6f);      // at the contact: the whole dent, and no noise
  EXPECT_EQ(v[2], o[2]);                  // out of reach
  // A zero dent (a hit whose push had no direction) moves only by the noise.
  std::vector<Vector3> w = o;
  dmg::Dent(w, o, contact, Vector3::zero(), 0, {});
  // The noise has length 1 where it has a direction, so a bound of 1/500 limits how far it alone
  // may shift a vertex. The extra 1e-6 allows for rounding.
  for (size_t i = 0; i < w.size(); ++i) EXPECT_LE(Vector3::Distance(w[i], o[i]), 1.0f / 500 + 1e-6f);
}

TEST(DentLaw, RepeatedDentsNeverPushAVertexPastTheLimit) {
  std::vector<Vector3> v;
  // A flat grid of 20 by 10 vertices, 0.05 apart. The contact below falls exactly on one of them
  // (column 10, row 5), so at least one vertex takes the full dent every time.
  for (int i = 0; i < 200; ++i) v.push_back({static_cast<float>(i % 20) * 0.05f, static_cast<float>(i / 20) * 0.05f, 0});
  const std::vector<Vector3> o = v;
  const Vector3 contact[] = {{0.5f, 0.25f, 0}};
  // The dent vector is about 0.51 long, so a single hit already exceeds the 0.5 checked below, and
  // forty unchecked ones would add up to about 20. The originals never change, so the limit holds
  // for the total displacement and not for each hit.
  for (int hit = 0; hit < 40; ++hit) dmg::Dent(v, o, contact, {0.1f, -0.3f, -0.4f}, 1, {0.5f, 1, 0.5f});
  for (size_t i = 0; i < v.size(); ++i) EXPECT_LE(Vector3::Distance(v[i], o[i]), 0.5f + 1e-5f);
}

TEST(RepairLaw, AStepNeverOvershootsAndTheRepairComesHome) {
  // The fraction is twice the frame time, held between 0 and 1: 0.8 s would give 1.6 and is cut to
  // 1, and a negative time gives 0.
  EXPECT_FLOAT_EQ(dmg::RepairFraction(1.0f / 60), 2.0f / 60);
  EXPECT_EQ(dmg::RepairFraction(0.8f), 1.0f);  // a long frame (a hitch, a loading screen)
  EXPECT_EQ(dmg::RepairFraction(-1), 0.0f);
  std::vector<Vector3> v = {{0.4f, 0, 0}, {0, -0.3f, 0}};
  const std::vector<Vector3> o = {{0, 0, 0}, {0, 0, 0}};
  // Closing 1/30 of the remaining gap per step brings 0.4 under the 0.002 tolerance after about
  // 157 steps, well inside the 300 allowed. The cap of 1000 only keeps a repair that never
  // finishes from hanging the test.
  int frames = 0;
  while (!dmg::RepairStep(v, o, dmg::RepairFraction(1.0f / 60), 0.002f) && frames < 1000) ++frames;
  EXPECT_LT(frames, 60 * 5);
  // Exact equality: shrinking by a fraction would only come close, so the last step has to land on
  // the original positions.
  EXPECT_EQ(v, o);
  std::vector<Vector3> far = {{0.4f, 0, 0}};
  EXPECT_TRUE(dmg::RepairStep(far, {Vector3::zero()}, dmg::RepairFraction(3), 0.002f));
  EXPECT_EQ(far[0], Vector3::zero());
}

// ---- on a bus ----

namespace {

// Most tests here build a bus with Bus(), make a collision with Hit() and pass it straight to
// OnCollisionEnter, so the outcome doesn't depend on the physics step. The counters below then
// read the result from the bus.
class Damage : public vtest::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    // Each crash name gets half a second of constant samples (4000 at 8000 a second), registered
    // before a test builds its bus.
    for (const char* n : {"Crash1", "Crash2", "Crash3"})
      Resources::Register<AudioClip>(n, AudioClip::Create(n, 1, 8000, std::vector<float>(4000, 0.1f)));
    wall = nullptr;
  }
  TROVA_GVM_CarControllerV3* Bus() {
    TROVA_GVM_CarControllerV3* bus = Ground(0);
    // Made after Ground(), so a second call to Bus() gives the new scene its own wall and `wall`
    // points at that one.
    wall = GameObject::Create("Wall");  // what the hand-made hits hit, out of the way
    wall->transform()->SetPosition({0, -50, 0});
    wall->AddComponent<BoxCollider>();
    h.Frames(2);
    return bus;
  }
  // A hit at a point of the bus (vehicle space) coming from `rel` (m/s, vehicle space).
  Collision Hit(TROVA_GVM_CarControllerV3& bus, Vector3 at, Vector3 normal, Vector3 rel) {
    // Directions are only rotated, while the point is also moved, so figures given in vehicle
    // space stay right wherever the bus has settled.
    Collision c;
    c.relativeVelocity = bus.transform()->TransformDirection(rel);
    ContactPoint p;
    p.point = bus.transform()->TransformPoint(at);
    p.normal = bus.transform()->TransformDirection(normal);
    c.contacts.push_back(p);
    c.gameObject = wall;
    c.transform = wall->transform();
    return c;
  }
  // Largest distance of any vertex from its undamaged place, over every deformable mesh.
  static float WorstDent(const TROVA_GVM_CarControllerV3& bus) {
    float worst = 0;
    // The filters and the saved shapes are matched by index, and so are their vertices. Changing
    // the order of either list would make this compare unrelated meshes. Distances are in each
    // mesh's own space, and a whole bus gives 0.
    for (size_t m = 0; m < bus.deformableMeshFilters.size(); ++m) {
      const auto& v = bus.deformableMeshFilters[m]->sharedMesh->vertices;
      const auto& o = bus.originalMeshData[m].meshVerts;
      for (size_t i = 0; i < v.size(); ++i) worst = std::max(worst, Vector3::Distance(v[i], o[i]));
    }
    return worst;
  }
  static int OwnMeshes(const TROVA_GVM_CarControllerV3& bus) {
    // A filter counts once it has a mesh of its own in place of the shared one, so 0 means that
    // nothing has been copied yet.
    int n = 0;
    for (const auto& f : bus.deformableMeshFilters) n += f->ownsMesh();
    return n;
  }
  static int PlayingSparks(const TROVA_GVM_CarControllerV3& bus) {
    int n = 0;
    // An empty entry counts as not playing.
    for (const auto& p : bus.contactSparkeList) n += p && p->isPlaying();
    return n;
  }
  GameObject* wall = nullptr;
};

// On the city bus's front face; a contact normal points from what was hit into the bus.
const Vector3 kFront{0.5f, 1.2f, 6.0f};
// The front looks along +z, so the normal into the bus is -z. A hit moving along -z lines up with
// it fully and gets the whole dent.
const Vector3 kFrontNormal{0, 0, -1};

}  // namespace

TEST_F(Damage, EveryMeshButTheWheelsIsReadyToDentAndStartsWhole) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  ASSERT_TRUE(bus->useDamage);
  EXPECT_GE(bus->deformableMeshFilters.size(), 3u);
  EXPECT_EQ(bus->originalMeshData.size(), bus->deformableMeshFilters.size());
  for (const auto& f : bus->deformableMeshFilters) {
    // The walk starts at the mesh's own object and climbs to the root, so a mesh at any depth
    // under "Wheels" would be caught.
    for (const Transform* t = f->transform(); t; t = t->parent()) EXPECT_NE(t->gameObject()->name, "Wheels");
  }
  EXPECT_EQ(bus->contactSparkeList.size(), 5u);
  EXPECT_TRUE(bus->repaired);
  EXPECT_EQ(OwnMeshes(*bus), 0);
}

TEST_F(Damage, AHitBelowTheMinimumSpeedChangesNothing) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  int events = 0;
  // The handler holds a reference to the local `events`, so it has to be removed before the test
  // returns; otherwise a later collision could write to a dead variable.
  const int sub = TROVA_GVM_CarControllerV3::OnGVMPlayerCollision.Add(bus, [&](auto*, const Collision&) { ++events; });
  bus->OnCollisionEnter(Hit(*bus, kFront, kFrontNormal, {0, 0, -4.9f}));
  h.Frame();
  TROVA_GVM_CarControllerV3::OnGVMPlayerCollision.Remove(sub);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(PlayingSparks(*bus), 0);
  EXPECT_EQ(OwnMeshes(*bus), 0);
  EXPECT_TRUE(bus->repaired);
  EXPECT_FALSE(bus->crashSound);
}

TEST_F(Damage, AHardHitDentsTheBusOwnMeshesAtTheContactSparksAndSoundsThere) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  // Holding the pointer keeps the template's mesh within reach after the filter has switched to
  // its own copy. The vertices are copied as well, since the pointer alone couldn't show a change
  // made in place.
  const std::shared_ptr<Mesh> shared = bus->deformableMeshFilters[0]->sharedMesh;
  const std::vector<Vector3> templateVertices = shared->vertices;
  int events = 0;
  const int sub = TROVA_GVM_CarControllerV3::OnGVMPlayerCollision.Add(bus, [&](auto*, const Collision&) { ++events; });
  bus->OnCollisionEnter(Hit(*bus, kFront, kFrontNormal, {0, 0, -15}));
  TROVA_GVM_CarControllerV3::OnGVMPlayerCollision.Remove(sub);
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(bus->repaired);
  // The stored vector is the hit's velocity over 50: 15 m/s gives 0.3, negative because the push
  // runs from the front towards the rear.
  EXPECT_NEAR(bus->localVector.z, -15.0f / 50, 1e-4f);
  EXPECT_GT(WorstDent(*bus), 0.05f);
  EXPECT_LE(WorstDent(*bus), bus->maximumDamage + 1e-5f);
  // Only meshes near the front were copied; the template's shared mesh is untouched.
  EXPECT_GE(OwnMeshes(*bus), 1);
  // Meshes out of the hit's reach must go on sharing, so copying all of them on the first hit
  // would fail here.
  EXPECT_LT(OwnMeshes(*bus), static_cast<int>(bus->deformableMeshFilters.size()));
  EXPECT_EQ(shared->vertices, templateVertices);
  // Nothing moved away from the hit: vertices further than the dent radius stay put.
  for (size_t m = 0; m < bus->deformableMeshFilters.size(); ++m) {
    const MeshFilter* f = bus->deformableMeshFilters[m];
    // Vertices are in mesh space, so the contact goes from vehicle to world and then into this
    // mesh's space before distances are measured.
    const Vector3 at = f->transform()->InverseTransformPoint(bus->transform()->TransformPoint(kFront));
    const auto& v = f->sharedMesh->vertices;
    const auto& o = bus->originalMeshData[m].meshVerts;
    for (size_t i = 0; i < v.size(); ++i)
      if (Vector3::Distance(o[i], at) > bus->damageRadius + 0.01f) {
        ASSERT_EQ(v[i], o[i]) << f->gameObject()->name;
      }
  }
  EXPECT_EQ(PlayingSparks(*bus), 5);
  ASSERT_TRUE(bus->crashSound);
  EXPECT_LT(Vector3::Distance(bus->crashSound->transform()->position(), bus->transform()->TransformPoint(kFront)), 1e-3f);
  EXPECT_TRUE(bus->crashSound->isPlaying());
}

TEST_F(Damage, SparksWaitForTheFirstEmitterToFinish) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  bus->OnCollisionEnter(Hit(*bus, kFront, kFrontNormal, {0, 0, -8}));
  EXPECT_EQ(PlayingSparks(*bus), 5);
  // Local positions are compared because the bus itself may move during the frame in between.
  const Vector3 first = bus->contactSparkeList[0]->transform()->localPosition();
  h.Frame();
  // This lands one frame later, while the first burst is still playing. The last emitter must
  // still be where the first one was, which also shows that all five were placed at the first
  // contact.
  bus->OnCollisionEnter(Hit(*bus, {-1.2f, 1, 0}, {1, 0, 0}, {8, 0, 0}));
  EXPECT_NEAR(Vector3::Distance(bus->contactSparkeList[4]->transform()->localPosition(), first), 0, 1e-4f);  // none moved to the new hit
  h.Seconds(1.5);
  EXPECT_EQ(PlayingSparks(*bus), 0);  // a burst is over within the second
}

TEST_F(Damage, AHitAlongTheUpAxisDentsNothingAndLeavesNoNotANumber) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  // The sideways part (3, 0, 2) is only about 3.6 m/s and is square to the normal, so the 60 m/s
  // along the up axis must not count towards a dent.
  bus->OnCollisionEnter(Hit(*bus, {0, 0.3f, 0}, {0, 1, 0}, {3, 60, 2}));
  EXPECT_TRUE(bus->repaired);
  EXPECT_EQ(OwnMeshes(*bus), 0);
  EXPECT_TRUE(bus->localVector.IsFinite());
}

TEST_F(Damage, FiftyRandomHitsNeverMoveAVertexFurtherThanTheLimit) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  bus->damageMultiplier = 4;  // deep dents, so the limit is what holds them
  // A fixed seed gives the same fifty hits on every run, so a failure can be repeated.
  RandomSource r(17);
  // Width and length are halved because the bus is centred on them; the height is whole, since y
  // is measured up from the ground.
  const Vector3 half{2.55f / 2, 3.22f, 12.0f / 2};
  for (int i = 0; i < 50; ++i) {
    // A point on one of the four sides, the hit coming in from outside it.
    const int side = r.Range(0, 4);
    Vector3 outward = side == 0 ? Vector3::forward() : side == 1 ? Vector3::back() : side == 2 ? Vector3::right() : Vector3::left();
    Vector3 at{r.Range(-half.x, half.x), r.Range(0.4f, half.y), r.Range(-half.z, half.z)};
    // The coordinate across the chosen side is moved out to its face, and the other two stay
    // random.
    if (side < 2) at.z = outward.z * half.z;
    else at.x = outward.x * half.x;
    const Vector3 slide{r.Range(-5.0f, 5.0f), r.Range(-2.0f, 2.0f), r.Range(-5.0f, 5.0f)};
    // The slide can take up to 5 m/s off the inward speed, so some of the hits may be too slow to
    // dent.
    bus->OnCollisionEnter(Hit(*bus, at, -outward, -outward * r.Range(5.0f, 40.0f) + slide));
    h.Frame();
  }
  EXPECT_FALSE(bus->repaired);
  // Without this lower bound the limit below would also pass on a bus that hardly dented.
  EXPECT_GT(WorstDent(*bus), 0.3f);
  EXPECT_LE(WorstDent(*bus), bus->maximumDamage + 1e-4f);
  for (const auto& f : bus->deformableMeshFilters) {
    for (const Vector3& v : f->sharedMesh->vertices) ASSERT_TRUE(v.IsFinite());
    for (const Vector3& n : f->sharedMesh->normals) ASSERT_TRUE(n.IsFinite());
  }
}

TEST_F(Damage, ARepairBringsTheShapeBackAndClearsTheRequest) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  bus->OnCollisionEnter(Hit(*bus, kFront, kFrontNormal, {0, 0, -20}));
  bus->OnCollisionEnter(Hit(*bus, {1.27f, 1.5f, -2}, {-1, 0, 0}, {-12, 0, 3}));
  ASSERT_GT(WorstDent(*bus), 0.1f);
  TROVA_GVM_Customization::Repair(bus);
  EXPECT_TRUE(bus->repairNow);
  float previous = WorstDent(*bus);
  bool shrinking = true;
  const bool done = RunUntil(
      [&] {
        const float now = WorstDent(*bus);
        // Once the worst dent has grown between two checks, the flag stays false, even if the
        // repair finishes later.
        shrinking &= now <= previous + 1e-6f;
        previous = now;
        return bus->repaired;
      },
      6);
  EXPECT_TRUE(done);
  EXPECT_TRUE(shrinking);
  EXPECT_FALSE(bus->repairNow);
  EXPECT_EQ(WorstDent(*bus), 0);  // exactly home, normals and all
  for (size_t m = 0; m < bus->deformableMeshFilters.size(); ++m) {
    const MeshFilter* f = bus->deformableMeshFilters[m];
    // A filter still on the shared mesh was never dented, so it has nothing to compare.
    if (!f->ownsMesh()) continue;
    // The art mesh is looked up by name as the undamaged reference. Where none is found, the
    // normals are skipped and the vertices remain covered by the check above.
    const auto art = Resources::Find<Mesh>("Art/Mesh/" + f->sharedMesh->name);
    if (art) {
      EXPECT_EQ(f->sharedMesh->normals, art->normals) << f->sharedMesh->name;
    }
  }
}

TEST_F(Damage, ARepairOfAWholeBusDoesNothingAndIsNotKeptForTheNextDent) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  TROVA_GVM_Customization::Repair(bus);
  h.Frame();
  EXPECT_TRUE(bus->repaired);
  EXPECT_FALSE(bus->repairNow);
  bus->OnCollisionEnter(Hit(*bus, kFront, kFrontNormal, {0, 0, -20}));
  const float dent = WorstDent(*bus);
  // A request left over from before the hit would start mending during this second, so the dent
  // has to stay exactly the same.
  h.Seconds(1);
  EXPECT_EQ(WorstDent(*bus), dent);
  LogCapture log;
  TROVA_GVM_Customization::Repair(nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Vehicle is missing!"));
}

TEST_F(Damage, ABusDentedInOneRunIsWholeInTheNext) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  std::vector<std::vector<Vector3>> undamaged;
  // Copied before the hits, so the comparison doesn't rely on the first bus still existing once
  // the scene is built again.
  for (const auto& o : bus->originalMeshData) undamaged.push_back(o.meshVerts);
  // Five contacts across the front, from x = -0.3 to 1.3 in steps of 0.4.
  for (int i = 0; i < 5; ++i) bus->OnCollisionEnter(Hit(*bus, kFront + Vector3{0.4f * static_cast<float>(i) - 0.8f, 0, 0}, kFrontNormal, {0, 0, -25}));
  ASSERT_GT(WorstDent(*bus), 0.1f);
  // Only the number is kept, because the first bus must not be read after Bus() has replaced the
  // scene.
  const int first = bus->GetInstanceID();
  TROVA_GVM_CarControllerV3* next = Bus();  // the scene again, as a restart loads it
  ASSERT_NE(next->GetInstanceID(), first);
  ASSERT_EQ(next->deformableMeshFilters.size(), undamaged.size());
  EXPECT_EQ(OwnMeshes(*next), 0);
  for (size_t m = 0; m < undamaged.size(); ++m) EXPECT_EQ(next->deformableMeshFilters[m]->sharedMesh->vertices, undamaged[m]);
}

TEST_F(Damage, DrivenIntoAWallTheBusDentsButItsColliderKeepsItsShape) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  GameObject* block = GameObject::Create("Block");
  // The block is 3 high with its centre at 1.5, so it stands on the ground, and its near face is
  // at z = 39.5. That leaves the bus room to gain speed before a real physics collision, unlike
  // the hand-made hits.
  block->transform()->SetPosition({0, 1.5f, 40});
  block->AddComponent<BoxCollider>()->size = {8, 3, 1};
  const auto* hull = bus->GetComponentInChildren<BoxCollider>();
  ASSERT_TRUE(hull);
  // Taken by value before the drive and compared exactly afterwards: denting may change the drawn
  // meshes but not the shape used by the physics.
  const Vector3 size = hull->size, centre = hull->center, local = hull->transform()->localPosition();
  Throttle(1);
  RunUntil([&] { return !bus->repaired; }, 20);
  EXPECT_FALSE(bus->repaired);
  EXPECT_GT(WorstDent(*bus), 0.01f);
  EXPECT_LT(bus->localVector.z, 0);  // pushed in from the front
  EXPECT_EQ(hull->size, size);
  EXPECT_EQ(hull->center, centre);
  EXPECT_EQ(hull->transform()->localPosition(), local);
}

TEST_F(Damage, WithoutASparkTemplateOrCrashClipsAHitStillDentsAndSaysSoOnce) {
  auto settings = vtest::UseControlScheme(TROVA_GVM_Settings::ControllerType::Keyboard);
  // Both are removed before any bus is built, so the buses start without them.
  settings->contactParticles = nullptr;
  settings->crashClips.clear();
  LogCapture log;
  TROVA_GVM_CarControllerV3* bus = Bus();
  // The second bus lacks the template as well, yet the message must appear once for both, not once
  // for each.
  TROVA_GVM_CarControllerV3* again = Bus();
  EXPECT_EQ(log.Count("Vehicle settings have no contactParticles template: collisions make no sparks"), 1);
  EXPECT_TRUE(again->contactSparkeList.empty());
  again->OnCollisionEnter(Hit(*again, kFront, kFrontNormal, {0, 0, -15}));
  EXPECT_FALSE(again->repaired);
  EXPECT_FALSE(again->crashSound);
  (void)bus;
}

TEST_F(Damage, OffMeansNoDentsNoSparksNoCrash) {
  TROVA_GVM_CarControllerV3* bus = Bus();
  // Switched off after the bus was set up, so the flag has to be looked at when the hit arrives.
  // The same 15 m/s hit dents, sparks and sounds when damage is on.
  bus->useDamage = false;
  bus->OnCollisionEnter(Hit(*bus, kFront, kFrontNormal, {0, 0, -15}));
  EXPECT_TRUE(bus->repaired);
  EXPECT_EQ(PlayingSparks(*bus), 0);
  EXPECT_FALSE(bus->crashSound);
}
