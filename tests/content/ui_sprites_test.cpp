// The interface's painted sprites are kept in the cache folder: a second start reads the same
// pixels back instead of painting, and anything else in the entry's place is painted over.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "content/ui/raster.h"
#include "content/ui/sprites.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"

namespace {

namespace fs = std::filesystem;
using content::ui_art::Painted;
using content::ui_art::Raster;

class UiSprites : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CACHE_HOME")) saved_ = old;
    root_ = fs::temp_directory_path() / ("lr_sprite_test_" + std::to_string(getpid()));
    fs::remove_all(root_);
    setenv("XDG_CACHE_HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_) {
      setenv("XDG_CACHE_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
    fs::remove_all(root_);
  }
  // A ring sprite; counts how often it is really painted.
  content::ui_art::SpritePtr Ring(std::string_view params) {
    return Painted("Test/Ring", "test-ring", params, 48, 32, [this](Raster& r) {
      ++painted;
      r.Fill([](engine::Vector2 p) { return content::ui_art::Ring(p, {0.75f, 0.5f}, 0.3f, 0.05f); },
             engine::Color{1, 0.5f, 0.25f, 1});
    });
  }
  int painted = 0;
  fs::path root_;
  std::optional<std::string> saved_;
};

TEST_F(UiSprites, ASecondStartReadsThePaintedPixelsBack) {
  const auto first = Ring("a");
  ASSERT_EQ(painted, 1);
  const auto again = Ring("a");
  EXPECT_EQ(painted, 1) << "read from the cache folder";
  ASSERT_TRUE(first->texture && again->texture);
  EXPECT_EQ(again->texture->width, 48);
  EXPECT_EQ(again->texture->height, 32);
  EXPECT_EQ(again->texture->pixels, first->texture->pixels);
  EXPECT_EQ(again->texture->name, "Test/Ring");
  EXPECT_FALSE(again->texture->repeat);

  // Other parameters are another picture.
  Ring("b");
  EXPECT_EQ(painted, 2);
  // A damaged entry (here: cut short) is painted again, and kept again.
  const fs::path entry = root_ / "lanerunner" / "test-ring";
  fs::resize_file(entry, fs::file_size(entry) / 2);
  EXPECT_EQ(Ring("b")->texture->pixels.size(), 48u * 32u * 4u);
  EXPECT_EQ(painted, 3);
  Ring("b");
  EXPECT_EQ(painted, 3);
}

}  // namespace
