#include "content/ui/game_icon.h"

#include <algorithm>
#include <cmath>

#include "content/art/palette.h"
#include "engine/core/math/mathf.h"

using engine::Color;
using engine::Vector2;
namespace palette = content::art::palette;

namespace content::ui_art {

namespace {

// Picture units, y up. The badge leaves a margin, as icon themes expect.
constexpr Vector2 kBadgeCentre{0.5f, 0.5f};
constexpr Vector2 kBadgeHalf{0.46f, 0.46f};
constexpr float kBadgeCorner = 0.16f;
constexpr float kHorizon = 0.40f;  // top of the road
// The bus faces right: body from x 0.11 to 0.89, sills at 0.35, roof at 0.69.
constexpr Vector2 kBodyCentre{0.5f, 0.52f};
constexpr Vector2 kBodyHalf{0.39f, 0.17f};
constexpr float kWheelY = 0.345f, kWheelRadius = 0.075f;
constexpr float kWheelX[] = {0.27f, 0.71f};

float Badge(Vector2 p) { return RoundBox(p, kBadgeCentre, kBadgeHalf, kBadgeCorner); }

Color Lighter(Color c, float t) { return Color::Lerp(c, Color{1, 1, 1, c.a}, t); }

}  // namespace

Raster PaintGameIcon(int size) {
  Raster r(size, size);
  const bool detailed = size >= 32, fine = size >= 64;

  // Sky, fading to the horizon's haze.
  r.Shade(Badge, [](Vector2 p) {
    return Color::Lerp(palette::kSkyHorizon, palette::kSkyTop, (p.y - kHorizon) / (kBadgeCentre.y + kBadgeHalf.y - kHorizon));
  });
  // A grass verge, then the road.
  r.Fill([](Vector2 p) { return std::max(Badge(p), p.y - kHorizon - 0.035f); }, palette::kGrass);
  r.Fill([](Vector2 p) { return std::max(Badge(p), p.y - kHorizon); }, palette::kAsphalt);
  if (detailed) {
    // A dashed lane line running under the bus, and the road's edge line.
    for (float x : {0.0f, 0.3f, 0.6f, 0.9f})
      r.Fill([x](Vector2 p) { return std::max(Badge(p), RoundBox(p, {x + 0.1f, 0.15f}, {0.09f, 0.014f}, 0.006f)); },
             palette::kLaneWhite);
    r.Fill([](Vector2 p) { return std::max(Badge(p), std::fabs(p.y - (kHorizon - 0.02f)) - 0.008f); }, palette::kLaneYellow);
  }
  // The bus's shadow on the road.
  r.Fill([](Vector2 p) { return RoundBox(p, {kBodyCentre.x, 0.272f}, {kBodyHalf.x, 0.02f}, 0.02f); }, Color{0, 0, 0, 0.35f});

  // Body, lit from above.
  r.Shade([](Vector2 p) { return RoundBox(p, kBodyCentre, kBodyHalf, 0.05f); }, [](Vector2 p) {
    const float t = (p.y - (kBodyCentre.y - kBodyHalf.y)) / (2 * kBodyHalf.y);
    return Color::Lerp(palette::kCityBusRed * Color{0.8f, 0.8f, 0.8f, 1}, Lighter(palette::kCityBusRed, 0.12f), t);
  });
  // Skirt and bumpers.
  r.Fill([](Vector2 p) {
    return std::max(RoundBox(p, kBodyCentre, kBodyHalf, 0.05f), p.y - (kBodyCentre.y - kBodyHalf.y + 0.035f));
  }, palette::kTrim);
  if (detailed)
    r.Fill([](Vector2 p) { return RoundBox(p, {0.47f, 0.47f}, {0.33f, 0.011f}, 0.006f); }, palette::kAccentWhite);

  // Side windows, the windscreen at the front (right) and the lit destination sign above it.
  const Color glassTop = Lighter(palette::kGlass, 0.35f);
  auto glass = [glassTop](Vector2 p) { return Color::Lerp(palette::kGlass, glassTop, (p.y - 0.52f) / 0.14f); };
  r.Shade([](Vector2 p) { return RoundBox(p, {0.44f, 0.585f}, {0.30f, 0.06f}, 0.02f); }, glass);
  r.Shade([](Vector2 p) { return RoundBox(p, {0.835f, 0.565f}, {0.04f, 0.085f}, 0.02f); }, glass);
  if (fine) {
    for (float x : {0.26f, 0.38f, 0.50f, 0.62f})
      r.Fill([x](Vector2 p) { return RoundBox(p, {x, 0.585f}, {0.009f, 0.062f}, 0.0f); }, palette::kCityBusRed);
    r.Fill([](Vector2 p) { return RoundBox(p, {0.815f, 0.668f}, {0.06f, 0.012f}, 0.004f); }, palette::kWindowLit);
  }
  // Head lamp at the front, tail lamp at the back.
  r.Fill([](Vector2 p) { return RoundBox(p, {0.875f, 0.41f}, {0.014f, 0.022f}, 0.008f); }, palette::kLampHead);
  r.Fill([](Vector2 p) { return RoundBox(p, {0.125f, 0.43f}, {0.012f, 0.03f}, 0.006f); }, palette::kLampBrake);

  // Wheels in dark arches.
  for (float x : kWheelX) {
    r.Fill([x](Vector2 p) { return std::max(Circle(p, {x, kWheelY}, kWheelRadius + 0.018f), kWheelY - 0.01f - p.y); },
           palette::kTrim);
    r.Fill([x](Vector2 p) { return Circle(p, {x, kWheelY}, kWheelRadius); }, palette::kRubber);
    r.Fill([x](Vector2 p) { return Circle(p, {x, kWheelY}, kWheelRadius * 0.5f); }, palette::kRimSteel);
    if (detailed) r.Fill([x](Vector2 p) { return Circle(p, {x, kWheelY}, kWheelRadius * 0.16f); }, palette::kRimGunmetal);
  }
  return r;
}

}  // namespace content::ui_art
