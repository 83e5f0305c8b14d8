// The showroom scene lays out every piece and keeps the platforms turning.
#include <gtest/gtest.h>

#include <set>

#include "content/art/showroom.h"
#include "tests/content/art_checks.h"

using namespace arttest;

TEST(ArtShowroom, ShowsEveryPieceOnTurningPlatforms) {
  lrtest::Harness h(1.0 / 60.0);
  content::RegisterArt();
  const engine::SceneEntry* entry = engine::SceneManager::Find("showroom");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->buildIndex, -1);
  // The capture has to exist before the load, so that errors logged while the scene is being built
  // reach the loop below.
  engine::LogCapture capture;
  h.engine.LoadNow(*entry);
  for (const auto& line : capture.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;

  // Names go into a set, so several copies of one template count once and a single "(Clone)"
  // instance is enough.
  std::set<std::string> shown;
  for (const auto& go : h.engine.objects()) shown.insert(go->name);
  for (const auto& t : content::art::AllTemplates()) EXPECT_TRUE(shown.count(t.name + "(Clone)")) << t.name;

  const auto tables = engine::FindObjectsOfType<content::art::Turntable>();
  ASSERT_GT(tables.size(), 15u);
  // Starting rotations are stored in the order of tables, so index i pairs each with its own
  // turntable later.
  std::vector<engine::Quaternion> before;
  for (auto* t : tables) before.push_back(t->transform()->localRotation());
  // 60 frames of 1/60 s make one second, so a table at 20 degrees per second should have turned
  // 20, give or take 1.
  h.Frames(60);
  for (size_t i = 0; i < tables.size(); ++i) {
    const float turned = engine::Quaternion::Angle(before[i], tables[i]->transform()->localRotation());
    EXPECT_NEAR(turned, tables[i]->degreesPerSecond * 1.0f, 1.0f);
  }
}
