// The desktop icon at the icon theme's sizes: a badge on a transparent ground, the red bus on it
// under the sky and over the road, at the smallest size as at the largest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/art/palette.h"
#include "content/ui/game_icon.h"
#include "engine/render/material.h"

namespace {

namespace palette = content::art::palette;
using engine::Color;

struct Picture {
  std::shared_ptr<engine::Texture> texture;
  // The pixel under picture point (u, v): (0, 0) bottom left, as the painter draws.
  Color At(float u, float v) const {
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(texture->width)), 0, texture->width - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(texture->height)), 0, texture->height - 1);
    const uint8_t* p = &texture->pixels[(static_cast<size_t>(y) * static_cast<size_t>(texture->width) + static_cast<size_t>(x)) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
  }
};

float Distance(Color a, Color b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

class GameIcon : public ::testing::TestWithParam<int> {};

TEST_P(GameIcon, IsTheRedBusOnTheHighwayOnABadge) {
  const int size = GetParam();
  const Picture icon{content::ui_art::PaintGameIcon(size).ToTexture("icon")};
  ASSERT_EQ(icon.texture->width, size);
  ASSERT_EQ(icon.texture->height, size);

  // Transparent round the rounded badge, so the desktop's own background shows.
  for (const auto& [u, v] : {std::pair{0.0f, 0.0f}, std::pair{0.999f, 0.0f}, std::pair{0.0f, 0.999f}, std::pair{0.999f, 0.999f}})
    EXPECT_EQ(icon.At(u, v).a, 0.0f) << "corner " << u << "," << v;
  // Opaque across the badge, edge to edge through the middle.
  for (float u = 0.1f; u < 0.9f; u += 0.05f) EXPECT_EQ(icon.At(u, 0.5f).a, 1.0f) << "at " << u;

  // The bus's side between the wheels, below the windows: its red paint, shaded.
  const Color side = icon.At(0.5f, 0.44f);
  EXPECT_GT(side.r, 0.5f);
  EXPECT_GT(side.r, 2.5f * std::max(side.g, side.b)) << side.r << " " << side.g << " " << side.b;
  // Sky above, road below.
  const Color sky = icon.At(0.5f, 0.85f), road = icon.At(0.5f, 0.1f);
  EXPECT_GT(sky.b, sky.r + 0.2f) << "blue sky";
  EXPECT_LT(Distance(road, palette::kAsphalt), 0.05f) << "asphalt";
}

INSTANTIATE_TEST_SUITE_P(ThemeSizes, GameIcon, ::testing::Values(16, 24, 48, 256, 512));

}  // namespace
