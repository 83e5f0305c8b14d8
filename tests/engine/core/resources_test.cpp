// Named resources: JSON assets by path, cached; failures give null with a useful log line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {
struct TestSettings {
  static constexpr std::string_view kAssetClass = "TestSettings";
  float speed = 0;
  std::string name;
  static inline int made = 0;
  static std::shared_ptr<TestSettings> FromJson(const nlohmann::json& j) {
    auto s = std::make_shared<TestSettings>();
    s->speed = j.at("speed").get<float>();
    s->name = j.at("name").get<std::string>();
    ++made;
    return s;
  }
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { Resources::SetContentRoot(LR_TEST_FIXTURES); }
  lrtest::Harness h;
};
}  // namespace

TEST_F(ResourcesTest, AssetsLoadOnceAndAreShared) {
  TestSettings::made = 0;
  auto a = Resources::Load<TestSettings>("Test/Good");
  auto b = Resources::Load<TestSettings>("Test/Good");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(TestSettings::made, 1);
  EXPECT_EQ(a->speed, 12.5f);
  a->speed = 3;  // a run-time change is seen by every user of the asset
  EXPECT_EQ(Resources::Load<TestSettings>("Test/Good")->speed, 3.0f);
  EXPECT_EQ(Resources::LoadText("RacerNames").value_or(""), "Alice\nBob\n");
}

TEST_F(ResourcesTest, FailuresGiveNullAndTryAgainNextTime) {
  struct Case {
    const char* path;
    const char* logged;  // nullptr: nothing logged (a missing asset is the caller's to report)
  };
  const Case cases[] = {
      {"Test/Missing", nullptr},
      {"Test/Broken", "is malformed at line 5, column 1"},
      {"Test/Other", "is not a TestSettings"},
      {"Test/WrongKind", "has a field of the wrong kind"},
      {"../secret", "not a plain relative path"},
      {"/etc/passwd", "not a plain relative path"},
      {"Test//Good", "not a plain relative path"},
  };
  for (const Case& c : cases) {
    LogCapture cap;
    EXPECT_EQ(Resources::Load<TestSettings>(c.path), nullptr) << c.path;
    if (c.logged) {
      EXPECT_TRUE(cap.Contains(c.logged)) << c.path;
    } else {
      EXPECT_TRUE(cap.lines().empty()) << c.path;
    }
  }
  LogCapture cap;
  EXPECT_EQ(Resources::Load<TestSettings>("Test/Broken"), nullptr);
  EXPECT_TRUE(cap.Contains("Broken.json"));  // not cached: reported again, with the file's path
}

TEST_F(ResourcesTest, NamedObjectsAndTemplates) {
  Resources::Register<int>("answer", std::make_shared<int>(42));
  EXPECT_EQ(*Resources::Find<int>("answer"), 42);
  EXPECT_EQ(Resources::Find<float>("answer"), nullptr);  // by type as well as by name
  Resources::RegisterTemplate({"Cone", true, [](GameObject& g) { GameObject::Create("Tip", g.transform()); }});
  auto t = Resources::FindTemplate("Cone");
  ASSERT_TRUE(t);
  GameObject* copy = Instantiate(*t, {0, 1, 0}, Quaternion::identity());
  EXPECT_EQ(copy->name, "Cone(Clone)");
  EXPECT_NE(copy->transform()->Find("Tip"), nullptr);
  EXPECT_EQ(Resources::FindTemplate("Nope"), nullptr);
  // A template in a resource folder is found by its path and names its copies by its own name.
  Resources::RegisterTemplate("Vehicles/Cone", {"Cone", true, {}});
  ASSERT_TRUE(Resources::FindTemplate("Vehicles/Cone"));
  EXPECT_EQ(Instantiate(*Resources::FindTemplate("Vehicles/Cone"))->name, "Cone(Clone)");
  EXPECT_NE(Resources::FindTemplate("Cone"), Resources::FindTemplate("Vehicles/Cone"));
}
