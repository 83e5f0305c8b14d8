#pragma once
// A small vector painter for the interface's generated sprites: shapes given by signed distance
// (negative inside), filled with one pixel of anti-aliasing and blended over what is there. A
// shape's distance must not change faster than the point moves (a true distance, or min, max,
// offsets and negations of them): the painter skips whole blocks by one sample at their centre.
// Coordinates are the picture's own: (0, 0) bottom-left, (1, 1) top-right, y up; distances in the
// same units. Pictures are straight-alpha RGBA, as the interface pass expects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"

namespace engine {
struct Texture;
}

namespace content::ui_art {

// Signed distances, picture units.
float Circle(engine::Vector2 p, engine::Vector2 centre, float radius);
float Ring(engine::Vector2 p, engine::Vector2 centre, float radius, float halfWidth);
// A stroke from a to b with round ends.
float Segment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, float halfWidth);
// A box of half-size `half` about `centre` with corners rounded by `radius`.
float RoundBox(engine::Vector2 p, engine::Vector2 centre, engine::Vector2 half, float radius);
float Triangle(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);

class Raster {
 public:
  Raster(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Blends `color` over every pixel by how much of it lies inside `shape`.
  void Fill(const std::function<float(engine::Vector2)>& shape, engine::Color color);
  // Like Fill, with a colour that varies over the picture (a gradient, a sheen).
  void Shade(const std::function<float(engine::Vector2)>& shape, const std::function<engine::Color(engine::Vector2)>& color);
  // Cuts the shape out (makes it transparent), anti-aliased.
  void Erase(const std::function<float(engine::Vector2)>& shape);
  // A texture for sprites: clamped at the edges, no mipmaps.
  std::shared_ptr<engine::Texture> ToTexture(std::string name) const;

 private:
  float Coverage(float distance) const;
  // Calls visit(pixel, point, coverage) for every pixel the shape covers at all.
  template <typename Visit>
  void ForCovered(const std::function<float(engine::Vector2)>& shape, Visit&& visit);
  int width_, height_;
  float pixel_;                 // one pixel in picture units (of the longer side)
  std::vector<engine::Color> px_;  // straight alpha, row 0 at the bottom
};

}  // namespace content::ui_art
