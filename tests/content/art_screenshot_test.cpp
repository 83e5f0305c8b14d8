// The showroom through the real renderer, off screen: a picture with the art in it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "content/art/art.h"
#include "engine/core/engine.h"
#include "engine/platform/offscreen.h"
#include "tests/support/harness.h"

TEST(ArtScreenshot, ShowroomPictureHoldsTheArtNotJustSky) {
  lrtest::Harness h(1.0 / 60.0);
  std::string error;
  auto view = engine::OffscreenView::Create(640, 360, error);
  ASSERT_TRUE(view) << error;
  content::RegisterArt();
  h.engine.LoadNow(*engine::SceneManager::Find("showroom"));
  h.Frames(2);
  const engine::Image img = view->Render();
  ASSERT_EQ(img.width, 640);
  // For a look: LR_KEEP_PICTURES=1 writes the picture next to the test binary.
  if (std::getenv("LR_KEEP_PICTURES")) {
    std::string e;
    engine::WritePng("showroom.png", img, e);
  }

  // Sky at the top, the scene below it.
  const engine::Color top = img.Average(0, 0, 1, 0.04f), low = img.Average(0, 0.5f, 1, 1);
  EXPECT_GT(top.b, top.r);
  EXPECT_GT(std::fabs(low.b - top.b) + std::fabs(low.g - top.g) + std::fabs(low.r - top.r), 0.15f);
  // Lots of different colours, and the vehicles' strong paints among them.
  std::set<int> buckets;
  int saturatedWarm = 0, pixels = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const engine::Color c = img.At(x, y);
      buckets.insert(static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 + static_cast<int>(c.b * 15));
      if (c.r > 0.5f && c.r > c.b * 2.0f && c.r > c.g * 1.15f) ++saturatedWarm;
      ++pixels;
    }
  }
  EXPECT_GT(buckets.size(), 150u);
  EXPECT_GT(saturatedWarm, pixels / 400);
  // Nothing is drawn that the renderer could not use.
  EXPECT_GT(view->renderer().stats().drawCalls, 20);
}
