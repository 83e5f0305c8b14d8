// The scene-instance handle behind every scene-wide accessor: claimed on enable, taken over by a
// second, given up only by its holder, null once destroyed, never naming a disabled component.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_instance.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

class Announcer final : public Component {
 public:
  static Announcer* Instance() { return instance_.get(); }
  Announcer* seenInOwnEnable = nullptr;
  void OnEnable() override {
    instance_.Claim(*this);
    seenInOwnEnable = Instance();
  }
  void OnDisable() override { instance_.Release(*this); }

 private:
  static inline SceneInstance<Announcer> instance_;
};

Announcer* Make(const char* name) { return GameObject::Create(name)->AddComponent<Announcer>(); }

TEST(SceneInstance, TheLastEnabledHoldsItAndOnlyTheHolderGivesItUp) {
  lrtest::Harness h;
  EXPECT_EQ(Announcer::Instance(), nullptr);
  Announcer* first = Make("First");
  EXPECT_EQ(Announcer::Instance(), first);
  EXPECT_EQ(first->seenInOwnEnable, first);  // whatever OnEnable raises already finds it

  Announcer* second = Make("Second");
  EXPECT_EQ(Announcer::Instance(), second);  // taken over
  first->SetEnabled(false);
  EXPECT_EQ(Announcer::Instance(), second);  // the first no longer held it: nothing to give up
  first->SetEnabled(true);
  EXPECT_EQ(Announcer::Instance(), first);  // enabled again, it claims again
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Announcer::Instance(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Announcer::Instance(), nullptr);  // the one left is on an inactive object
  second->gameObject()->SetActive(true);
  EXPECT_EQ(Announcer::Instance(), second);
}

TEST(SceneInstance, ADisabledOrDestroyedComponentIsNeverFound) {
  lrtest::Harness h;
  GameObject* off = GameObject::Create("Off");
  off->SetActive(false);
  off->AddComponent<Announcer>();
  EXPECT_EQ(Announcer::Instance(), nullptr);  // never enabled

  Announcer* held = Make("Held");
  Destroy(held->gameObject());
  EXPECT_EQ(Announcer::Instance(), held);  // destroying takes effect at the end of the frame
  h.Frame();
  EXPECT_EQ(Announcer::Instance(), nullptr);

  Announcer* component = Make("Component");
  DestroyImmediate(component);
  EXPECT_EQ(Announcer::Instance(), nullptr);
}

TEST(SceneInstance, ASceneObjectIsFoundOnceItWokeAndNotInTheNextScene) {
  lrtest::Harness h;
  Announcer* made = nullptr;
  Announcer* seenByBuilder = reinterpret_cast<Announcer*>(1);
  h.Load([&](Scene&) {
    made = Make("InScene");
    seenByBuilder = Announcer::Instance();  // not awake yet: scene objects wake after the builder
  });
  EXPECT_EQ(seenByBuilder, nullptr);
  EXPECT_EQ(Announcer::Instance(), made);

  h.Load([](Scene&) {}, "Empty", 101);
  EXPECT_EQ(Announcer::Instance(), nullptr);
}

}  // namespace
