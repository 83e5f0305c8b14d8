// Named resources: JSON assets by path, cached; failures give null with a useful log line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/asset_fields.h"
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

// Settings read field by field, as the game's assets are.
struct Settings {
  static constexpr std::string_view kAssetClass = "TestSettings";
  float speed = 7;
  static std::shared_ptr<Settings> FromJson(const nlohmann::json& j) {
    auto s = std::make_shared<Settings>();
    engine::asset_fields::Read(j, "speed", s->speed);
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

TEST_F(ResourcesTest, FailuresGiveNullAndAreSaidOnce) {
  struct Case {
    const char* path;
    const char* logged;  // nullptr: nothing logged (a missing asset is the caller's to report)
  };
  const Case cases[] = {
      {"Test/Missing", nullptr},
      {"Test/Broken", "Broken.json is malformed at line 5, column 1"},
      // The library throws another kind of fault for a number no double holds; it is caught too.
      {"Test/Overflow", "Overflow.json is malformed at line 3, column"},
      {"Test/Other", "is not a TestSettings"},
      {"Test/WrongKind", "WrongKind.json is refused"},
      {"../secret", "not a plain relative path"},
      {"/etc/passwd", "not a plain relative path"},
      {"Test//Good", "not a plain relative path"},
  };
  for (const Case& c : cases) {
    LogCapture cap;
    EXPECT_EQ(Resources::Load<TestSettings>(c.path), nullptr) << c.path;
    if (c.logged) {
      EXPECT_EQ(cap.lines().size(), 1u) << c.path;
      EXPECT_TRUE(cap.Contains(c.logged)) << c.path << ": " << (cap.lines().empty() ? "" : cap.lines()[0].text);
    } else {
      EXPECT_TRUE(cap.lines().empty()) << c.path;
    }
  }
  // A refused asset is remembered: asked for every frame, it is not read or reported again.
  LogCapture cap;
  for (const Case& c : cases)
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Resources::Load<TestSettings>(c.path), nullptr) << c.path;
  EXPECT_TRUE(cap.lines().empty()) << cap.lines()[0].text;
}

TEST_F(ResourcesTest, SettingsEveryReaderNeedsFallBackToOneSharedSetOfDefaults) {
  LogCapture cap;
  auto a = Resources::LoadOrDefaults<Settings>("Test/Missing");
  auto b = Resources::LoadOrDefaults<Settings>("Test/Missing");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);  // a change made at run time reaches every reader
  EXPECT_EQ(a->speed, 7.0f);
  EXPECT_EQ(cap.Count(cap.lines().at(0).text), 1);
  EXPECT_TRUE(cap.Contains("Test/Missing' is missing or refused; using the built-in TestSettings defaults"));
  EXPECT_EQ(Resources::LoadOrDefaults<Settings>("Test/WrongKind")->speed, 7.0f);
  EXPECT_EQ(Resources::LoadOrDefaults<Settings>("Test/Good")->speed, 12.5f);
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

TEST(AssetFields, AFieldTakesOnlyWhatItsTypeHolds) {
  using engine::asset_fields::FieldError;
  struct Fields {
    int price = 1;
    float stiffness = 1;
    bool unlocked = false;
    std::vector<std::string> clips;
  };
  auto read = [](const char* text) {
    const auto j = nlohmann::json::parse(text);
    Fields f;
    engine::asset_fields::ReadInRange(j, "price", f.price, 0, 1000000);
    engine::asset_fields::Read(j, "stiffness", f.stiffness);
    engine::asset_fields::Read(j, "unlocked", f.unlocked);
    engine::asset_fields::Read(j, "clips", f.clips);
    return f;
  };
  struct Case {
    const char* json;
    const char* refusal;  // nullptr: read
  };
  const Case cases[] = {
      {R"({})", nullptr},
      {R"({"price": null, "stiffness": 2.5, "unlocked": true, "clips": ["a"]})", nullptr},
      {R"({"price": 25000.0})", nullptr},  // a whole number written as a decimal
      {R"({"price": 1e114})", "field \"price\" must be a whole number"},
      {R"({"price": 4294967296})", "field \"price\" must be a whole number"},
      {R"({"price": 18446744073709551615})", "field \"price\" must be a whole number"},
      {R"({"price": 2.5})", "field \"price\" must be a whole number"},
      {R"({"price": -1})", "field \"price\" must be from 0 to 1000000"},
      {R"({"price": 2000000})", "field \"price\" must be from 0 to 1000000"},
      {R"({"price": "cheap"})", "field \"price\" must be a whole number"},
      {R"({"stiffness": 1e39})", "field \"stiffness\" is too large a number"},
      {R"({"stiffness": "soft"})", "field \"stiffness\" must be a number"},
      {R"({"unlocked": 1})", "field \"unlocked\" must be true or false"},
      {R"({"clips": "a"})", "field \"clips\" must be a list"},
      {R"({"clips": ["a", 3]})", "field \"clips[1]\" must be text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    if (!c.refusal) {
      EXPECT_NO_THROW(read(c.json));
      continue;
    }
    try {
      read(c.json);
      ADD_FAILURE() << "read";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(read(R"({"price": 25000.0})").price, 25000);

  // A fault inside a list names the element it is in.
  const auto j = nlohmann::json::parse(R"({"cars": [{"price": 1}, {"price": 1e114}]})");
  try {
    engine::asset_fields::ReadEach(j, "cars", [](const nlohmann::json& e) {
      int price = 0;
      engine::asset_fields::Read(e, "price", price);
    });
    ADD_FAILURE() << "read";
  } catch (const FieldError& e) {
    EXPECT_EQ(e.field(), "cars[1].price");
  }
}
