/*
 * Draws the interface's sprites in code and keeps the results, so each picture is painted as
 * rarely as possible. The sprite functions hand a paint callback to Painted, which reads the
 * pixels from the file cache or runs the callback on a Raster and stores what it made. In memory,
 * fixed pictures sit in function-local statics, while icons and dials sit in maps guarded by a
 * mutex. The callbacks stack layers from back to front, with shapes combined by min for union, max
 * for intersection and a negated distance for cutting away.
 */
#include "content/ui/sprites.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <tuple>

#include <fmt/format.h>

#include "content/ui/raster.h"
#include "engine/core/math/mathf.h"
#include "engine/render/material.h"
#include "engine/services/file_cache.h"
#include "engine/ui/graphic.h"

using engine::Color;
using engine::Vector2;
namespace ui = engine::ui;

namespace content::ui_art {

namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};
const Color kWhite{1, 1, 1, 1};

}  // namespace

// The callback runs before this returns, and only when the cache has no usable entry, so it must
// do nothing but paint. Whatever changes the picture has to be reflected in entry or params, or a
// kept picture is returned in place of the new one.
SpritePtr Painted(const char* name, const std::string& entry, std::string_view params, int width, int height,
                  const std::function<void(Raster&)>& paint) {
  namespace cache = engine::FileCache;
  // Chaining the two hashes gives another key when either params or LR_UI_ART_SOURCES_HASH
  // changes, so pixels kept under the old key are not taken for the new picture.
  const uint64_t key = cache::Hash(params, cache::Hash(LR_UI_ART_SOURCES_HASH));
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  auto texture = std::make_shared<engine::Texture>();
  texture->name = name;
  texture->width = width;
  texture->height = height;
  texture->repeat = false;
  texture->mipmaps = false;
  // The size check refuses an entry that does not hold exactly four bytes per pixel, since the
  // assign below copies that many; a refused entry is painted again and rewritten.
  if (auto kept = cache::Read(entry, key); kept && kept->bytes().size() == bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(kept->bytes().data());
    texture->pixels.assign(p, p + bytes);
  } else {
    Raster r(width, height);
    paint(r);
    texture = r.ToTexture(name);
    cache::Write(entry, key, std::as_bytes(std::span(texture->pixels)));
  }
  return ui::Sprite::Create(std::move(texture), {}, name);
}

namespace {

// The point at `deg` (counter-clockwise from up) and `radius` from `c`.
Vector2 Polar(Vector2 c, float deg, float radius) {
  // Angles grow counter-clockwise from up, hence the negated sine: 90 degrees lands to the left of
  // c. AngleOf is the inverse and must keep the same convention.
  const float a = deg * engine::Mathf::Deg2Rad;
  return {c.x - std::sin(a) * radius, c.y + std::cos(a) * radius};
}

// Degrees counter-clockwise from up of `p` about `c`, in (-180, 180].
float AngleOf(Vector2 p, Vector2 c) { return std::atan2(-(p.x - c.x), p.y - c.y) * engine::Mathf::Rad2Deg; }

// Signed distance to the wedge about `c` that sweeps clockwise from `start` over `sweep` degrees
// (under 360): outside it, how far the point is from the nearer of its two edges.
float Wedge(Vector2 p, Vector2 c, float start, float sweep) {
  // With start 120 and sweep 240, a point straight up has d = 120 and is inside. One at -130 has d
  // = 250, ten degrees past the end, so its distance is the radius times sin 10, about 0.17 of it.
  float d = start - AngleOf(p, c);  // clockwise degrees from the start
  while (d < 0) d += 360;
  while (d >= 360) d -= 360;
  const bool inside = d <= sweep;
  // Degrees to the nearer edge, at most a right angle (beyond it the centre is nearest).
  const float off = std::min(90.0f, inside ? std::min(d, sweep - d) : std::min(d - sweep, 360 - d));
  // The sine turns the angle to an edge into the perpendicular distance to that edge's line. At
  // the cap of 90 degrees it equals the distance to the centre.
  const float dist = (p - c).magnitude() * std::sin(off * engine::Mathf::Deg2Rad);
  return inside ? -dist : dist;
}

void PaintIcon(Raster& r, Icon icon);
void PaintDial(Raster& r, const DialStyle& style);

// A vertical light-to-dark sheen for metal and rubber.
Color Sheen(Color top, Color bottom, float y) {
  return Color::Lerp(bottom, top, engine::Mathf::Clamp01(y));
}

}  // namespace

// The static is initialised on the first call, and later calls return the same sprite without
// touching the file cache. PedalSprite, RoundButtonSprite and NeedleSprite work the same way.
SpritePtr SteeringWheelSprite() {
  static const SpritePtr sprite = Painted("UI/SteeringWheel", "ui-steering-wheel", "", 384, 384, [](Raster& r) {
    const Color rubberTop{0.24f, 0.24f, 0.26f, 1}, rubberBottom{0.08f, 0.08f, 0.09f, 1};
    const Color steelTop{0.72f, 0.74f, 0.78f, 1}, steelBottom{0.36f, 0.38f, 0.42f, 1};
    // A soft shadow under the rim so the wheel reads over a bright road.
    r.Fill([](Vector2 p) { return Ring(p, kCentre + Vector2{0, -0.01f}, 0.42f, 0.075f); }, Color{0, 0, 0, 0.35f});
    // Spokes to nine, three and six o'clock.
    const Vector2 ends[] = {{0.12f, 0.47f}, {0.88f, 0.47f}, {0.5f, 0.12f}};
    // The spokes run from the centre to about 0.38 out, and the rim covers 0.35 to 0.47. Painting
    // the rim and hub afterwards hides both round ends, so these layers must stay in this order.
    for (Vector2 e : ends)
      r.Shade([e](Vector2 p) { return Segment(p, kCentre, e, 0.05f); },
              [&](Vector2 p) { return Sheen(steelTop, steelBottom, (p.y - 0.1f) / 0.6f); });
    // The rim, its grip darker underneath.
    r.Shade([](Vector2 p) { return Ring(p, kCentre, 0.41f, 0.06f); },
            [&](Vector2 p) { return Sheen(rubberTop, rubberBottom, p.y); });
    // A thin translucent highlight near the rim's outer edge: it reaches 0.451, inside the rim's
    // 0.47.
    r.Fill([](Vector2 p) { return Ring(p, kCentre, 0.445f, 0.006f); }, Color{1, 1, 1, 0.18f});
    // Straight-ahead mark.
    r.Fill([](Vector2 p) { return RoundBox(p, {0.5f, 0.91f}, {0.022f, 0.06f}, 0.01f); }, Color{1.0f, 0.55f, 0.1f, 1});
    // Hub and badge.
    r.Shade([](Vector2 p) { return Circle(p, kCentre, 0.14f); },
            [&](Vector2 p) { return Sheen(Color{0.3f, 0.3f, 0.33f, 1}, Color{0.1f, 0.1f, 0.11f, 1}, (p.y - 0.36f) / 0.28f); });
    r.Fill([](Vector2 p) { return Ring(p, kCentre, 0.065f, 0.012f); }, Color{1.0f, 0.6f, 0.15f, 1});
  });
  return sprite;
}

SpritePtr PedalSprite() {
  static const SpritePtr sprite = Painted("UI/Pedal", "ui-pedal", "", 160, 256, [](Raster& r) {  // x 0 .. 0.625
    // The picture is 160 / 256 = 0.625 wide, so its middle is at 0.3125 rather than 0.5. A change
    // of the pixel size has to move this centre too.
    const Vector2 c{0.3125f, 0.5f};
    r.Fill([c](Vector2 p) { return RoundBox(p, c + Vector2{0.01f, -0.012f}, {0.29f, 0.47f}, 0.08f); }, Color{0, 0, 0, 0.4f});
    r.Shade([c](Vector2 p) { return RoundBox(p, c, {0.28f, 0.46f}, 0.08f); },
            [](Vector2 p) { return Sheen(Color{0.98f, 0.98f, 0.98f, 1}, Color{0.62f, 0.63f, 0.66f, 1}, p.y); });
    r.Fill([c](Vector2 p) { return RoundBox(p, c, {0.25f, 0.43f}, 0.065f); }, Color{1, 1, 1, 0.25f});
    // Seven ribs with centres from 0.17 to 0.83, which keeps them symmetric about the pad's middle
    // at 0.5.
    for (int i = 0; i < 7; ++i) {
      const float y = 0.17f + static_cast<float>(i) * 0.11f;
      r.Fill([c, y](Vector2 p) { return RoundBox(p, {c.x, y}, {0.2f, 0.022f}, 0.02f); }, Color{0.16f, 0.16f, 0.18f, 0.85f});
    }
  });
  return sprite;
}

SpritePtr RoundButtonSprite() {
  static const SpritePtr sprite = Painted("UI/RoundButton", "ui-round-button", "", 192, 192, [](Raster& r) {
    r.Fill([](Vector2 p) { return Circle(p, kCentre + Vector2{0, -0.012f}, 0.47f); }, Color{0, 0, 0, 0.35f});
    r.Shade([](Vector2 p) { return Circle(p, kCentre, 0.46f); },
            [](Vector2 p) {
              // Squaring the relative radius keeps the middle light and darkens mostly towards the
              // edge: halfway out, the blend is only a quarter of the way to the darker grey.
              const float d = (p - kCentre).magnitude() / 0.46f;
              return Color::Lerp(Color{0.92f, 0.92f, 0.94f, 0.92f}, Color{0.62f, 0.62f, 0.66f, 0.92f}, d * d);
            });
    // The ring ends at 0.458, just within the disc's 0.46, so the bright border does not spill
    // onto the shadow.
    r.Fill([](Vector2 p) { return Ring(p, kCentre, 0.44f, 0.018f); }, kWhite);
  });
  return sprite;
}

// The lock is held while painting as well, so two threads asking for the same icon cannot both
// paint it; a thread wanting another icon waits meanwhile.
SpritePtr IconSprite(Icon icon) {
  static std::map<Icon, SpritePtr> cache;
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  if (auto it = cache.find(icon); it != cache.end()) return it->second;
  const std::string n = std::to_string(static_cast<int>(icon));
  // The enumerator's number names the kept entry, so renumbering Icon changes which entry each
  // icon reads.
  SpritePtr s = Painted("UI/Icon", "ui-icon-" + n, n, 128, 128, [icon](Raster& r) { PaintIcon(r, icon); });
  cache[icon] = s;
  return s;
}

namespace {
void PaintIcon(Raster& r, Icon icon) {
  switch (icon) {
    case Icon::ArrowLeft:
    case Icon::ArrowRight: {
      const float s = icon == Icon::ArrowLeft ? 1.0f : -1.0f;
      // Mirrors x about the middle for the right-hand version: 0.22 stays 0.22 for the left arrow
      // and becomes 0.78 for the right one. The triangle's winding flips with it, which Triangle
      // accepts.
      auto x = [s](float v) { return 0.5f + s * (v - 0.5f); };
      // Subtracting from the distance grows the triangle by 0.03 on every side and rounds its
      // corners.
      r.Fill([x](Vector2 p) { return Triangle(p, {x(0.22f), 0.5f}, {x(0.7f), 0.8f}, {x(0.7f), 0.2f}) - 0.03f; }, kWhite);
      break;
    }
    case Icon::IndicatorLeft:
    case Icon::IndicatorRight: {
      const float s = icon == Icon::IndicatorLeft ? 1.0f : -1.0f;
      auto x = [s](float v) { return 0.5f + s * (v - 0.5f); };
      r.Fill([x](Vector2 p) { return Triangle(p, {x(0.14f), 0.5f}, {x(0.5f), 0.8f}, {x(0.5f), 0.2f}) - 0.02f; }, kWhite);
      // The shaft starts at 0.44, inside the arrow head whose base is at 0.5, so the overlap
      // leaves no seam between the two.
      r.Fill([x](Vector2 p) { return RoundBox(p, {x(0.64f), 0.5f}, {0.2f, 0.1f}, 0.02f); }, kWhite);
      break;
    }
    case Icon::Headlight: {
      // A lamp facing left with its beams; the lamp is a half-disc closed by a flat back.
      r.Fill([](Vector2 p) { return std::max(Circle(p, {0.62f, 0.5f}, 0.25f), 0.62f - p.x - 0.11f); }, kWhite);
      // The lamp is the disc cut off at x = 0.51; this smaller disc, cut off at 0.57, hollows it
      // and leaves a wall 0.08 thick round the curve and 0.06 along the flat side.
      r.Erase([](Vector2 p) { return std::max(Circle(p, {0.62f, 0.5f}, 0.17f), 0.62f - p.x - 0.05f); });
      for (int i = 0; i < 4; ++i) {
        const float y = 0.32f + static_cast<float>(i) * 0.12f;
        r.Fill([y](Vector2 p) { return Segment(p, {0.1f, y - 0.03f}, {0.38f, y}, 0.03f); }, kWhite);
      }
      break;
    }
    case Icon::Power:
      r.Fill([](Vector2 p) {
        const float ring = Ring(p, kCentre, 0.28f, 0.05f);
        // The negated box is positive inside itself, so the max removes that part from the ring.
        // The opening is 0.26 wide at the top, and the upright stroke below is drawn through it.
        const float gap = -RoundBox(p, {0.5f, 0.8f}, {0.13f, 0.25f}, 0.0f);
        return std::max(ring, gap);
      }, kWhite);
      r.Fill([](Vector2 p) { return Segment(p, {0.5f, 0.52f}, {0.5f, 0.86f}, 0.05f); }, kWhite);
      break;
    case Icon::Hazard:
      r.Fill([](Vector2 p) { return std::fabs(Triangle(p, {0.5f, 0.86f}, {0.12f, 0.2f}, {0.88f, 0.2f})) - 0.035f; }, kWhite);
      r.Fill([](Vector2 p) { return std::fabs(Triangle(p, {0.5f, 0.66f}, {0.3f, 0.31f}, {0.7f, 0.31f})) - 0.03f; }, kWhite);
      break;
    case Icon::ParkBrake:
      // A ring with a bracket either side: the letter goes on top as text.
      r.Fill([](Vector2 p) { return Ring(p, kCentre, 0.3f, 0.04f); }, kWhite);
      // The max keeps only the part of the outer ring with y between 0.3 and 0.7, which leaves two
      // separate arcs.
      r.Fill([](Vector2 p) { return std::max(Ring(p, kCentre, 0.42f, 0.035f), std::fabs(p.y - 0.5f) - 0.2f); }, kWhite);
      break;
    case Icon::Flame:
      r.Fill([](Vector2 p) {
        // A disc for the base joined to a triangle for the tip. The erase that follows cuts a
        // smaller shape of the same kind from the middle, so it has to come after this fill.
        const float body = Circle(p, {0.5f, 0.38f}, 0.24f);
        const float tip = Triangle(p, {0.5f, 0.92f}, {0.27f, 0.42f}, {0.73f, 0.42f});
        return std::min(body, tip);
      }, kWhite);
      r.Erase([](Vector2 p) { return std::min(Circle(p, {0.5f, 0.33f}, 0.11f), Triangle(p, {0.5f, 0.6f}, {0.4f, 0.35f}, {0.6f, 0.35f})); });
      break;
  }
}
}  // namespace

// The map key and params both list the five style values that PaintDial reads. A new value that
// alters the painting must be added to both, or dials that differ only in it would share one
// picture.
SpritePtr DialSprite(const DialStyle& style) {
  static std::map<std::tuple<float, float, float, int, float>, SpritePtr> cache;
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  const auto key = std::make_tuple(style.startDeg, style.sweepDeg, style.minorStep, style.majorEvery, style.redFrom);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const std::string params = fmt::format("{} {} {} {} {}", style.startDeg, style.sweepDeg, style.minorStep, style.majorEvery,
                                         style.redFrom);
  const std::string entry = fmt::format("ui-dial-{:016x}", engine::FileCache::Hash(params));
  // Capturing style by reference is enough because Painted has finished with the callback by the
  // time it returns.
  SpritePtr s = Painted("UI/Dial", entry, params, 384, 384, [&style](Raster& r) { PaintDial(r, style); });
  cache[key] = s;
  return s;
}

namespace {
void PaintDial(Raster& r, const DialStyle& style) {
  r.Fill([](Vector2 p) { return Circle(p, kCentre + Vector2{0, -0.01f}, 0.49f); }, Color{0, 0, 0, 0.35f});
  r.Shade([](Vector2 p) { return Circle(p, kCentre, 0.48f); },
          [](Vector2 p) {
            const float d = (p - kCentre).magnitude() / 0.48f;
            return Color::Lerp(Color{0.11f, 0.12f, 0.15f, 0.9f}, Color{0.03f, 0.035f, 0.045f, 0.92f}, d);
          });
  r.Fill([](Vector2 p) { return Ring(p, kCentre, 0.47f, 0.012f); }, Color{0.7f, 0.72f, 0.76f, 1});
  const float start = style.startDeg, sweep = style.sweepDeg;
  // The scale runs clockwise, so angles fall along it. A dial with start 80, sweep 160 and redFrom
  // 7/8 has its red zone start at 80 - 140 = -60 and cover the last 20 degrees.
  const float redStart = start - sweep * style.redFrom;
  // The scale's track and its red zone.
  r.Fill([=](Vector2 p) { return std::max(Ring(p, kCentre, 0.43f, 0.006f), Wedge(p, kCentre, start, sweep)); },
         Color{1, 1, 1, 0.35f});
  if (style.redFrom < 1)
    r.Fill([=](Vector2 p) {
      return std::max(Ring(p, kCentre, 0.415f, 0.022f), Wedge(p, kCentre, redStart, sweep * (1 - style.redFrom)));
    }, Color{0.9f, 0.12f, 0.08f, 0.9f});
  // The small addition keeps a quotient that rounds to just under a whole number from losing the
  // last tick. A sweep of 270 in steps of 33.75 gives 8, so nine ticks are drawn with both ends.
  // minorStep must not be zero.
  const int ticks = static_cast<int>(std::floor(sweep / style.minorStep + 0.001f));
  for (int i = 0; i <= ticks; ++i) {
    const float deg = start - static_cast<float>(i) * style.minorStep;
    // The first test keeps the remainder from dividing by zero; with majorEvery at 0 or below,
    // each tick is short.
    const bool major = style.majorEvery > 0 && i % style.majorEvery == 0;
    const Vector2 outer = Polar(kCentre, deg, 0.44f), inner = Polar(kCentre, deg, major ? 0.36f : 0.395f);
    // The 0.01 degree allowance lets the tick exactly at the start of the red zone turn red
    // despite rounding. With a sweep of 160, steps of 10 and redFrom 7/8, ticks 14 to 16 are red.
    const bool red = style.redFrom < 1 && static_cast<float>(i) * style.minorStep >= sweep * style.redFrom - 0.01f;
    r.Fill([=](Vector2 p) { return Segment(p, inner, outer, major ? 0.011f : 0.005f); },
           red ? Color{1, 0.3f, 0.22f, 1} : Color{0.95f, 0.95f, 0.97f, 1});
  }
}
}  // namespace

SpritePtr NeedleSprite() {
  static const SpritePtr sprite = Painted("UI/Needle", "ui-needle", "", 32, 256, [](Raster& r) {  // x 0 .. 0.125
    // Half of the picture's width of 32 / 256 = 0.125, so the needle is centred across it.
    const float cx = 0.0625f;
    // The blade's base and the tail's top both sit at kNeedlePivot, the height the sprite is
    // turned about when that constant is also used as its pivot. Moving one without the other
    // would make the needle swing off centre.
    r.Fill([cx](Vector2 p) { return Triangle(p, {cx, 0.98f}, {cx - 0.03f, kNeedlePivot}, {cx + 0.03f, kNeedlePivot}) - 0.006f; },
           Color{1.0f, 0.32f, 0.12f, 1});
    r.Fill([cx](Vector2 p) { return RoundBox(p, {cx, kNeedlePivot * 0.5f}, {0.022f, kNeedlePivot * 0.5f}, 0.015f); },
           Color{1.0f, 0.32f, 0.12f, 1});
    r.Fill([cx](Vector2 p) { return Segment(p, {cx, 0.2f}, {cx, 0.9f}, 0.005f); }, Color{1, 0.85f, 0.7f, 0.9f});
  });
  return sprite;
}

}  // namespace content::ui_art
