/*
 * Radial paints each texture from a falloff function on the first call, and a function-local
 * static keeps it. Later calls return the same object, so a change to its pixels shows for every
 * user.
 */
#include "engine/render/builtin_textures.h"

#include <cmath>
#include <functional>

#include "engine/core/math/mathf.h"

namespace engine::BuiltinTextures {

namespace {
// Fills an RGBA texture from a function of the distance from its centre (0 centre .. 1 edge).
std::shared_ptr<Texture> Radial(const char* name, int size, const std::function<Color(float)>& f) {
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->width = t->height = size;
  t->repeat = false;
  t->pixels.resize(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Sampling at pixel centres keeps the picture symmetric: at size 64 the outer columns give
      // -0.984 and 0.984. Corners lie about 1.39 from the centre, so f must cope with distances
      // above 1.
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
      const Color c = f(std::sqrt(dx * dx + dy * dy));
      uint8_t* p = &t->pixels[(static_cast<size_t>(y) * size + x) * 4];
      for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(c[k]) * 255));
    }
  }
  return t;
}
}  // namespace

const std::shared_ptr<Texture>& SoftDisc() {
  static const auto t = Radial("Soft Disc", 64, [](float d) {
    const float a = Mathf::Clamp01(1 - d);
    return Color{1, 1, 1, a * a * (3 - 2 * a)};
  });
  return t;
}

const std::shared_ptr<Texture>& Glow() {
  static const auto t = Radial("Glow", 128, [](float d) {
    const float a = Mathf::Clamp01(1 - d);
    // The sum reaches 1.6 at the centre, hence the clamp below.
    const float v = a * a * a + 0.6f * std::exp(-d * d * 40);
    return Color{1, 1, 1, Mathf::Clamp01(v)};
  });
  return t;
}

const std::shared_ptr<Texture>& Spot() {
  static const auto t = Radial("Spot", 128, [](float d) {
    // Full brightness holds up to d = 0.4, then falls to 0 at d = 1.
    const float a = Mathf::Clamp01((1 - d) / 0.6f);
    const float v = a * a * (3 - 2 * a);
    return Color{v, v, v, v};
  });
  return t;
}

}  // namespace engine::BuiltinTextures
