// The window's small rules that need no window: pausing on focus loss, where screenshots go,
// which GL versions are enough.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/time.h"
#include "engine/platform/focus_pause.h"
#include "engine/platform/user_dirs.h"
#include "engine/render/gles/forward_renderer.h"
#include "engine/services/application.h"
#include "tests/support/harness.h"

namespace {

using namespace engine;

TEST(PlatformFocus, LosingFocusPausesAndRegainingItRestoresTheTimeScale) {
  lrtest::Harness h;
  FocusPause focus;
  Time::SetTimeScale(0.5f);
  focus.Changed(false);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_FALSE(Application::isFocused());
  h.Frames(5);
  EXPECT_EQ(h.engine.time.physicsStepCount, 0);  // nothing moves while away
  focus.Changed(false);  // a second loss must not save the paused scale
  focus.Changed(true);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_TRUE(Application::isFocused());

  // A game paused by its own menu stays paused across a focus round trip.
  Time::SetTimeScale(0);
  focus.Changed(false);
  focus.Changed(true);
  EXPECT_EQ(Time::timeScale(), 0);
  // And a scale the game set while away is its own choice.
  Time::SetTimeScale(1);
  focus.Changed(false);
  Time::SetTimeScale(2);
  focus.Changed(true);
  EXPECT_EQ(Time::timeScale(), 2);
}

class PlatformDirs : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* v = std::getenv(n);
      saved_.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
      unsetenv(n);
    }
    root_ = std::filesystem::temp_directory_path() / ("lr_dirs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "home" / "Bilder");
    std::filesystem::create_directories(root_ / "home" / ".config");
    setenv("HOME", (root_ / "home").c_str(), 1);
  }
  void TearDown() override {
    for (auto& [n, v] : saved_) v ? setenv(n, v->c_str(), 1) : unsetenv(n);
    std::filesystem::remove_all(root_);
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  std::filesystem::path root_;
};

TEST_F(PlatformDirs, ScreenshotsGoToThePicturesFolderElseTheDataFolder) {
  const auto home = root_ / "home";
  // No pictures folder named anywhere: the data folder.
  EXPECT_EQ(ScreenshotFolder(), home / ".local/share/lanerunner/screenshots");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);  // XDG paths must be absolute
  EXPECT_EQ(ScreenshotFolder(), home / ".local/share/lanerunner/screenshots");
  // The desktop's own list of folders names the pictures folder.
  std::ofstream(home / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(ScreenshotFolder(), home / "Bilder/Lane Runner");
  // A named folder that does not exist is passed over.
  setenv("XDG_PICTURES_DIR", (root_ / "nowhere").c_str(), 1);
  setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  EXPECT_EQ(ScreenshotFolder(), root_ / "data/lanerunner/screenshots");
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_TRUE(ScreenshotFolder().empty());
}

TEST(PlatformGles, OnlyOpenGlEs3OrLaterIsEnough) {
  struct Case {
    const char* version;
    bool ok;
  };
  const Case cases[] = {{"OpenGL ES 3.0 Mesa 22.3.6", true},   {"OpenGL ES 3.2 NVIDIA 535.0", true},
                        {"OpenGL ES 2.0 Mesa 22.3.6", false},  {"OpenGL ES-CM 1.1 Mesa", false},
                        {"4.6 (Compatibility Profile) Mesa", false}, {"", false}, {nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(gles::IsGles3OrLater(c.version), c.ok) << (c.version ? c.version : "null");
}

}  // namespace
