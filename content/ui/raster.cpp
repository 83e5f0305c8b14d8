/*
 * Paints anti-aliased shapes into a float colour buffer and turns the result into an 8-bit
 * texture. Fill, Shade and Erase find the pixels to change through ForCovered, which derives each
 * one's coverage from the shape's signed distance. Calls act on what earlier ones left in px_, so
 * the order of painting decides what shows. ToTexture works on a copy and leaves the buffer as it
 * was.
 */
#include "content/ui/raster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/mathf.h"
#include "engine/render/material.h"

using engine::Color;
using engine::Vector2;

namespace content::ui_art {

float Circle(Vector2 p, Vector2 c, float r) { return (p - c).magnitude() - r; }

float Ring(Vector2 p, Vector2 c, float r, float halfWidth) { return std::fabs((p - c).magnitude() - r) - halfWidth; }

float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
  const Vector2 ab = b - a, ap = p - a;
  const float len2 = Vector2::Dot(ab, ab);
  // A segment whose ends coincide has no direction; t stays 0 and the shape becomes a disc about
  // a.
  const float t = len2 > 0 ? engine::Mathf::Clamp01(Vector2::Dot(ap, ab) / len2) : 0.0f;
  return (ap - ab * t).magnitude() - halfWidth;
}

float RoundBox(Vector2 p, Vector2 c, Vector2 half, float radius) {
  // q is measured from the centre of the corner's arc, as if the box were shrunk by radius;
  // subtracting radius at the end grows it back with round corners.
  const Vector2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
  const Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  // Distance to the nearest edge, negative when inside (either winding).
  const float d = std::min({Segment(p, a, b, 0), Segment(p, b, c, 0), Segment(p, c, a, 0)});
  auto side = [](Vector2 p0, Vector2 p1, Vector2 q) { return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x); };
  // Cross products: the sign tells which side of each edge p lies on, and p is inside when no two
  // signs disagree.
  const float s0 = side(a, b, p), s1 = side(b, c, p), s2 = side(c, a, p);
  const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  return inside ? -d : d;
}

// The height is one unit, so a 160 x 256 picture spans x from 0 to 0.625. Pixels start white with
// alpha 0, which ToTexture relies on to recognise untouched ones.
Raster::Raster(int width, int height)
    : width_(width), height_(height), pixel_(1.0f / static_cast<float>(height)),
      px_(static_cast<size_t>(width) * static_cast<size_t>(height), Color{1, 1, 1, 0}) {}

// An edge through the pixel's centre gives 0.5; half a pixel inside gives 1 and half a pixel
// outside gives 0.
float Raster::Coverage(float distance) const { return engine::Mathf::Clamp01(0.5f - distance / pixel_); }

namespace {
// Shapes are signed distances that change no faster than the point moves (true distances, and
// their min, max and offsets), so one sample at a block's centre bounds the whole block: a block
// whose centre lies further out than its half diagonal plus half a pixel has nothing to cover.
constexpr int kBlock = 8;
}  // namespace

template <typename Visit>
void Raster::ForCovered(const std::function<float(Vector2)>& shape, Visit&& visit) {
  // This is 0.5 + 5.66 = 6.16 pixels. Blocks cut short at the right or top edge have a smaller
  // diagonal, so the same reach still covers them.
  const float reach = (0.5f + kBlock * 0.70711f) * pixel_;
  for (int by = 0; by < height_; by += kBlock)
    for (int bx = 0; bx < width_; bx += kBlock) {
      const int x1 = std::min(bx + kBlock, width_), y1 = std::min(by + kBlock, height_);
      const Vector2 mid{(static_cast<float>(bx + x1) * 0.5f) * pixel_, (static_cast<float>(by + y1) * 0.5f) * pixel_};
      if (shape(mid) >= reach) continue;
      for (int y = by; y < y1; ++y)
        for (int x = bx; x < x1; ++x) {
          const Vector2 p{(static_cast<float>(x) + 0.5f) * pixel_, (static_cast<float>(y) + 0.5f) * pixel_};
          const float a = Coverage(shape(p));
          if (a > 0) visit(px_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)], p, a);
        }
    }
}

void Raster::Shade(const std::function<float(Vector2)>& shape, const std::function<Color(Vector2)>& color) {
  ForCovered(shape, [&](Color& d, Vector2 p, float a) {
    const Color c = color(p);
    // Straight-alpha "over".
    const float sa = c.a * a;
    // Paint of alpha 0.5 over a pixel of alpha 0.5 gives 0.5 + 0.5 * 0.5 = 0.75; dividing the
    // colours by it keeps them unmultiplied.
    const float oa = sa + d.a * (1 - sa);
    if (oa <= 0) return;
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
  });
}

void Raster::Fill(const std::function<float(Vector2)>& shape, Color color) {
  Shade(shape, [color](Vector2) { return color; });
}

void Raster::Erase(const std::function<float(Vector2)>& shape) {
  ForCovered(shape, [](Color& d, Vector2, float a) { d.a *= 1 - a; });
}

std::shared_ptr<engine::Texture> Raster::ToTexture(std::string name) const {
  auto t = std::make_shared<engine::Texture>();
  t->name = std::move(name);
  t->width = width_;
  t->height = height_;
  t->repeat = false;
  t->mipmaps = false;
  t->pixels.resize(px_.size() * 4);
  // Empty pixels take the colour of a painted neighbour (alpha stays 0), so filtering at a
  // shape's edge fades its own colour out instead of mixing in the empty pixels' white.
  std::vector<Color> px = px_;
  // Each pass spreads colour one pixel further. Reading from src keeps a pixel filled in this pass
  // from feeding its neighbours in the same pass.
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<Color> src = px;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        Color& d = px[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
        if (d.a > 0) continue;
        float r = 0, g = 0, b = 0, n = 0;
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
          const Color& s = src[static_cast<size_t>(ny) * static_cast<size_t>(width_) + static_cast<size_t>(nx)];
          // Skips transparent neighbours that are still pure white, as no colour has reached them;
          // one coloured by the first pass still counts.
          if (s.a <= 0 && !(s.r != 1 || s.g != 1 || s.b != 1)) continue;
          r += s.r;
          g += s.g;
          b += s.b;
          n += 1;
        }
        if (n > 0) d = Color{r / n, g / n, b / n, 0};
      }
  }
  auto byte = [](float v) { return static_cast<uint8_t>(engine::Mathf::Clamp01(v) * 255.0f + 0.5f); };
  for (size_t i = 0; i < px.size(); ++i) {
    t->pixels[i * 4 + 0] = byte(px[i].r);
    t->pixels[i * 4 + 1] = byte(px[i].g);
    t->pixels[i * 4 + 2] = byte(px[i].b);
    t->pixels[i * 4 + 3] = byte(px[i].a);
  }
  return t;
}

}  // namespace content::ui_art
