// The player sees, on screen, that progress is not being saved: a strip under the head-up display
// for a while, with the reason.
#include <gtest/gtest.h>

#include "content/ui/save_notice.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/run_report.h"
#include "engine/ui/text.h"
#include "tests/support/harness.h"

using namespace engine;

TEST(SaveNotice, ShowsWhyProgressIsNotSavedForTenSecondsAcrossScenes) {
  lrtest::Harness h(1.0 / 60.0);
  InstallPrefs(h.engine, PrefsStore::InMemory("its folder is read-only"));
  content::InstallSaveNotice();
  h.Load([](Scene&) {});  // the notice outlives a scene change
  h.Frame();
  GameObject* strip = GameObject::Find("SaveNoticeStrip");
  ASSERT_TRUE(strip) << "not shown";
  const auto* text = strip->GetComponentInChildren<ui::Text>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "Progress is not being saved: its folder is read-only");
  EXPECT_EQ(RunReport::Build()["texts"]["SaveNotice"], text->text);
  h.Seconds(9);
  EXPECT_TRUE(strip->activeSelf());
  h.Seconds(1.5);
  EXPECT_FALSE(strip->activeSelf());  // said once, then out of the way
}
