// Transforms, finding objects and components, messages by name, events and handles.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/support/expect_near.h"
#include "tests/support/harness.h"

using namespace engine;
using lrtest::ExpectNear;

namespace {

// Has no method table of its own, so it also serves as a component that by-name messages pass
// over.
struct Wheel : Component {};
struct Lamp : Component {
  int flashes = 0;
  void Flash() { ++flashes; }
  const MethodTable* methods() const override {
    // The table is a function-local static: built on the first call and shared by every Lamp, so
    // the returned pointer stays valid after the call.
    static const MethodTable t = MethodTable().Message("Flash", &Lamp::Flash);
    return &t;
  }
};
struct BrakeLamp : Lamp {};  // inherits the component type, not the table lookup by exact type
}  // namespace

class Objects : public ::testing::Test {
 protected:
  // Built anew for each test, as googletest makes a new fixture object every time.
  lrtest::Harness h;
};

TEST_F(Objects, TransformHierarchyAndConversions) {
  GameObject* bus = GameObject::Create("Bus");
  Transform* t = bus->transform();
  t->SetPosition({10, 0, 5});
  t->SetRotation(Quaternion::Euler(0, 90, 0));
  GameObject* wheel = GameObject::Create("Wheel", t);
  // Under a yaw of 90, local z 2 becomes world x +2 and local x 1 becomes world z -1. From {10, 0,
  // 5} that gives {12, 0, 4}.
  wheel->transform()->SetLocalPosition({1, 0, 2});
  // Local +z of a bus turned right is world +x.
  ExpectNear(wheel->transform()->position(), {12, 0, 4});
  ExpectNear(t->forward(), Vector3::right());
  ExpectNear(t->right(), Vector3::back());
  ExpectNear(t->InverseTransformPoint(t->TransformPoint({1, 2, 3})), {1, 2, 3});
  ExpectNear(t->InverseTransformDirection(Vector3::right()), Vector3::forward());
  t->SetLocalScale({2, 2, 2});
  // The parent's scale doubles the child's offset from {2, 0, -1} to {4, 0, -2}, though the
  // child's local position is unchanged.
  ExpectNear(wheel->transform()->position(), {14, 0, 3});
  // A vector takes rotation and scale, while a direction takes rotation only and keeps its length.
  ExpectNear(t->TransformVector({1, 0, 0}), {0, 0, -2});
  ExpectNear(t->TransformDirection({1, 0, 0}), {0, 0, -1});

  // Re-parenting keeps the world pose unless told not to.
  GameObject* other = GameObject::Create("Other");
  other->transform()->SetPosition({0, 5, 0});
  wheel->transform()->SetParent(other->transform());
  ExpectNear(wheel->transform()->position(), {14, 0, 3});
  // With false the local numbers are kept and the world pose moves. Under Other, which sits at {0,
  // 5, 0}, the local position was {14, -5, 3}, and it is the same under the bus.
  wheel->transform()->SetParent(t, false);
  ExpectNear(wheel->transform()->localPosition(), {14, -5, 3});
  // No cycles.
  t->SetParent(wheel->transform());
  // The wheel is already a child of the bus, so the request is ignored and the bus stays a root.
  EXPECT_EQ(t->parent(), nullptr);

  t->SetEulerAngles({0, 0, 0});
  t->Rotate({0, 90, 0});
  ExpectNear(t->forward(), Vector3::right());
  // LookAt takes a world point and not a direction, hence the position added in.
  t->LookAt(t->position() + Vector3::back());
  ExpectNear(t->forward(), Vector3::back());
}

// Moves between two reads of a subtree are walked once: whatever reads a pose or a version after
// any number of them sees the last one, at any depth, and a version read before them has changed.
TEST_F(Objects, RepeatedMovesBeforeAReadAreSeenBelow) {
  GameObject* bus = GameObject::Create("Bus");
  Transform* root = bus->transform();
  Transform* axle = GameObject::Create("Axle", root)->transform();
  Transform* hub = GameObject::Create("Hub", axle)->transform();
  hub->SetLocalPosition({1, 0, 0});
  // Both versions are taken before any move and compared in both passes, so each pass must leave
  // them different from the start.
  const uint32_t hubSeen = hub->version(), axleSeen = axle->version();
  const struct {
    const char* what;
    Vector3 first, last;
  } moves[] = {{"two moves of the root", {5, 0, 0}, {0, 0, 7}}, {"a move back where it was", {3, 0, 0}, {0, 0, 7}}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.what);
    root->SetPosition(m.first);
    // Nothing reads a pose between this move and the one before, so only the last may show. Yaw 90
    // turns the hub's local x 1 into world z -1, which puts it at {0, 0, 6}.
    root->SetPositionAndRotation(m.last, Quaternion::Euler(0, 90, 0));
    ExpectNear(hub->position(), m.last + Vector3{0, 0, -1});
    EXPECT_NE(hub->version(), hubSeen);
    EXPECT_NE(axle->version(), axleSeen);
    EXPECT_TRUE(hub->hasChanged);
  }
  // A read in the middle of the subtree, then more moves: the part below it still follows.
  ExpectNear(axle->position(), {0, 0, 7});
  const uint32_t hubNow = hub->version();
  root->SetPosition({0, 0, 0});
  axle->SetLocalPosition({0, 2, 0});
  root->SetPosition({0, 0, 1});
  // The root keeps its yaw of 90 from the loop. The axle is at {0, 2, 1}, and the hub's x offset
  // becomes z -1, giving {0, 2, 0}.
  ExpectNear(hub->position(), {0, 2, 0});
  EXPECT_NE(hub->version(), hubNow);
}

TEST_F(Objects, ChildrenInOrderAndFindByNameAndPath) {
  GameObject* root = GameObject::Create("Canvas");
  GameObject* panel = GameObject::Create("Panel", root->transform());
  GameObject* a = GameObject::Create("Text", panel->transform());
  GameObject* b = GameObject::Create("Button", panel->transform());
  EXPECT_EQ(panel->transform()->GetChild(0), a->transform());
  // Moving Button to the front pushes Text from index 0 to 1.
  b->transform()->SetSiblingIndex(0);
  EXPECT_EQ(panel->transform()->GetChild(0), b->transform());
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(root->transform()->Find("Panel/Text"), a->transform());
  EXPECT_EQ(root->transform()->Find("Panel/Nope"), nullptr);
  // Find follows a path from this transform, while FindDeep takes a bare name and looks below the
  // direct children.
  EXPECT_EQ(root->transform()->FindDeep("Button"), b->transform());
  EXPECT_EQ(GameObject::Find("Canvas/Panel/Button"), b);
  EXPECT_EQ(GameObject::Find("Button"), b);
  // Button's own flag is untouched; it becomes inactive through its parent.
  panel->SetActive(false);
  EXPECT_EQ(GameObject::Find("Button"), nullptr);  // only active objects are found by name
  EXPECT_EQ(root->transform()->Find("Panel/Button"), b->transform());  // paths below an object see all
}

TEST_F(Objects, FindByTypeTagAndInHierarchy) {
  GameObject* bus = GameObject::Create("Bus");
  bus->tag = "Player";
  GameObject* left = GameObject::Create("L", bus->transform());
  GameObject* right = GameObject::Create("R", bus->transform());
  Wheel* wl = left->AddComponent<Wheel>();
  Wheel* wr = right->AddComponent<Wheel>();
  right->SetActive(false);
  GameObject* car = GameObject::Create("Car");
  car->tag = "Traffic";
  car->AddComponent<BrakeLamp>();

  // Searches skip inactive objects by default, so only the left wheel is found. Passing true
  // brings in the right one as well, in child order.
  EXPECT_EQ(bus->GetComponentInChildren<Wheel>(), wl);
  EXPECT_EQ(bus->GetComponentsInChildren<Wheel>().size(), 1u);
  EXPECT_EQ(bus->GetComponentsInChildren<Wheel>(true), (std::vector<Wheel*>{wl, wr}));
  // The upward search starts at the component's own object, so a wheel finds itself.
  EXPECT_EQ(wl->GetComponentInParent<Wheel>(), wl);
  EXPECT_EQ(left->GetComponentInParent<Transform>(), left->transform());
  EXPECT_EQ(FindObjectOfType<Wheel>(), wl);
  EXPECT_EQ(FindObjectsOfType<Wheel>(true).size(), 2u);
  EXPECT_NE(FindObjectOfType<Lamp>(), nullptr);  // a derived component answers for its base
  EXPECT_EQ(GameObject::FindWithTag("Player"), bus);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Traffic").size(), 1u);
  EXPECT_TRUE(car->CompareTag("Traffic"));
  // The count includes the bus's own transform along with those of L and R.
  EXPECT_EQ(bus->GetComponentsInChildren<Transform>(true).size(), 3u);
}

TEST_F(Objects, MessagesReachActiveReceiversOnly) {
  GameObject* panel = GameObject::Create("Panel");
  Lamp* top = panel->AddComponent<Lamp>();
  GameObject* kid = GameObject::Create("Kid", panel->transform());
  Lamp* child = kid->AddComponent<Lamp>();
  GameObject* off = GameObject::Create("Off", panel->transform());
  Lamp* hidden = off->AddComponent<Lamp>();
  off->SetActive(false);
  kid->AddComponent<Wheel>();  // no table: ignored

  // SendMessage stops at the object itself, while BroadcastMessage also goes down to active
  // children. The top lamp therefore counts 1, 2 and 3 over the three calls, and the child counts
  // only the broadcast.
  panel->SendMessage("Flash");
  EXPECT_EQ(top->flashes, 1);
  EXPECT_EQ(child->flashes, 0);
  panel->BroadcastMessage("Flash");
  EXPECT_EQ(top->flashes, 2);
  EXPECT_EQ(child->flashes, 1);
  EXPECT_EQ(hidden->flashes, 0);
  panel->BroadcastMessage("NoSuchMessage");  // a missing receiver is not an error
  top->SetEnabled(false);
  panel->SendMessage("Flash");  // disabled components still receive messages
  EXPECT_EQ(top->flashes, 3);
}

TEST_F(Objects, EventsAllowRemovalWhileRaisingAndDropDeadSubscribers) {
  Event<int> e;
  std::vector<std::string> calls;
  int second = 0;
  // The lambda captures second by reference because its value is assigned only after this handler
  // has been added.
  e.Add([&](int) {
    calls.push_back("first");
    e.Remove(second);  // removes a later subscriber mid-raise
    e.Add([&](int) { calls.push_back("added"); });
  });
  second = e.Add([&](int) { calls.push_back("second"); });
  e.Raise(1);
  // Neither the handler removed during the raise nor the one added during it runs in that same
  // raise.
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  // Drops the handlers from the first half, so the count at the end concerns only the subscriber
  // tied to a component.
  e.Clear();

  GameObject* go = GameObject::Create("Sub");
  auto* w = go->AddComponent<Wheel>();
  int got = 0;
  // Passing the component ties the subscription to its lifetime. Once it is destroyed, Raise(5)
  // adds nothing, so the sum stays 2, and the dead entry is gone from the count.
  e.Add(w, [&](int v) { got += v; });
  e.Raise(2);
  Destroy(go);
  // Destroy is deferred, so a frame has to run before the component is really gone.
  h.Frame();
  e.Raise(5);
  EXPECT_EQ(got, 2);
  EXPECT_EQ(e.count(), 0);
}

TEST_F(Objects, HandlesReadNullAfterDestroy) {
  GameObject* go = GameObject::Create("X");
  Handle<GameObject> a(go);
  Handle<Transform> t(go->transform());
  // A handle to a derived type converts to one of its base, and the converted handle must also
  // notice the destruction.
  Handle<Component> base = Handle<Transform>(go->transform());
  EXPECT_EQ(a.get(), go);
  EXPECT_TRUE(base);
  // Takes effect at once, with no frame needed. Destroying the object takes its transform along,
  // so the component handles read null too.
  DestroyImmediate(go);
  EXPECT_FALSE(a);
  EXPECT_FALSE(t);
  EXPECT_FALSE(base);
  EXPECT_TRUE(a == nullptr);
  Handle<GameObject> empty;
  EXPECT_FALSE(empty);
}
