/*
 * Paints the surface textures pixel by pixel in code. Hash gives repeatable pseudo-random numbers,
 * which serve both as single-pixel grit and as the lattice under the smooth noise. Each texture
 * function fills an Image and passes it to Make, which moves the bytes into an engine texture.
 * That work runs inside a static initialiser on the first call, so later calls return the same
 * shared object and a change made through one pointer is seen by every holder. Fixed seeds make
 * the pixels identical from run to run.
 */
#include "content/art/textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content::art {

namespace {

// Relies on unsigned arithmetic wrapping on overflow. The shifts fold high bits down into the low
// ones, which matters because Rand01 keeps just the low 16 bits.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}
// Both ends are reachable: 0 gives 0.0 and 0xFFFF gives exactly 1.0.
float Rand01(uint32_t x, uint32_t y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xFFFFu) / 65535.0f; }

// Value noise on a grid of `cells` per side that wraps at the texture's edge, so it tiles.
float TileNoise(float u, float v, int cells, uint32_t seed) {
  const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int i, int j) {
    // Wrapping the lattice index is what makes the noise tile: with 4 cells, index 4 reads point 0
    // again. Adding `cells` before the second modulo also brings -1 to 3, since % keeps the sign
    // in C++. `cells` must be positive.
    const auto wi = static_cast<uint32_t>(((i % cells) + cells) % cells);
    const auto wj = static_cast<uint32_t>(((j % cells) + cells) % cells);
    return Rand01(wi, wj, seed);
  };
  // Smoothstep weights have zero slope at both ends, so no creases show along the grid lines. For
  // example, fx = 0.25 gives 0.0625 * 2.5 = 0.156.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// The weights add up to 1, so the sum stays within 0..1 and callers can centre it by subtracting
// 0.5. Whole cell counts in each layer keep the sum tileable.
float Fractal(float u, float v, uint32_t seed) {
  return 0.5f * TileNoise(u, v, 4, seed) + 0.3f * TileNoise(u, v, 8, seed + 1) + 0.2f * TileNoise(u, v, 16, seed + 2);
}

// Four bytes per pixel, row after row, starting as opaque white. Set does no bounds check, so x
// and y must lie inside the image.
struct Image {
  int w, h;
  std::vector<uint8_t> px;
  Image(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_ * 4), 255) {}
  void Set(int x, int y, float r, float g, float b) {
    const size_t i = static_cast<size_t>((y * w + x) * 4);
    // Clamping comes first because converting an out-of-range float to a byte is undefined. Adding
    // 0.5 rounds to nearest: 0.5 becomes 128, and 1.0 becomes 255.5, which truncates to 255.
    auto q = [](float c) { return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    px[i] = q(r);
    px[i + 1] = q(g);
    px[i + 2] = q(b);
    px[i + 3] = 255;
  }
  void Grey(int x, int y, float v) { Set(x, y, v, v, v); }
};

std::shared_ptr<engine::Texture> Make(const char* name, Image img) {
  auto t = std::make_shared<engine::Texture>();
  t->name = name;
  t->width = img.w;
  t->height = img.h;
  t->pixels = std::move(img.px);
  return t;
}

}  // namespace

std::shared_ptr<engine::Texture> AsphaltTexture() {
  static const auto tex = [] {
    Image img(256, 256);
    for (int y = 0; y < img.h; ++y) {
      for (int x = 0; x < img.w; ++x) {
        const float u = static_cast<float>(x) / 256.0f, v = static_cast<float>(y) / 256.0f;
        float g = 0.80f + 0.12f * (Fractal(u, v, 11) - 0.5f);
        // Stones of the aggregate: single bright or dark pixels.
        const float s = Rand01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 12);
        // About 4% of pixels brighten and 5% darken. The base lies in 0.74..0.86, so the extremes
        // are 0.58 and 1.0 and nothing is cut off by the clamp.
        if (s > 0.96f) g += 0.14f;
        if (s < 0.05f) g -= 0.16f;
        img.Grey(x, y, g);
      }
    }
    return Make("Asphalt", std::move(img));
  }();
  return tex;
}

std::shared_ptr<engine::Texture> LaneLineTexture() {
  static const auto tex = [] {
    Image img(64, 256);
    for (int y = 0; y < img.h; ++y) {
      for (int x = 0; x < img.w; ++x) {
        const float u = static_cast<float>(x) / 64.0f, v = static_cast<float>(y) / 256.0f;
        float g = 0.95f - 0.06f * Fractal(u, v, 21);
        // Worn spots where the asphalt shows through the paint.
        if (Rand01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 22) > 0.97f) g = 0.55f;
        img.Grey(x, y, g);
      }
    }
    return Make("LaneLine", std::move(img));
  }();
  return tex;
}

std::shared_ptr<engine::Texture> GrassTexture() {
  static const auto tex = [] {
    Image img(128, 128);
    for (int y = 0; y < img.h; ++y) {
      for (int x = 0; x < img.w; ++x) {
        const float u = static_cast<float>(x) / 128.0f, v = static_cast<float>(y) / 128.0f;
        const float patch = Fractal(u, v, 31);
        const float blade = Rand01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 32);
        // Clumps shift the brightness by up to 0.1 and single pixels by up to 0.05. With both
        // noises at 0.5, green is 0.78, red 0.82 and blue 0.75; only the very brightest red passes
        // 1 and is clamped.
        const float g = 0.78f + 0.2f * (patch - 0.5f) + 0.1f * (blade - 0.5f);
        // Dry patches lean yellow; the material's green multiplies it.
        img.Set(x, y, g + 0.08f * patch, g, g - 0.06f * patch);
      }
    }
    return Make("Grass", std::move(img));
  }();
  return tex;
}

std::shared_ptr<engine::Texture> KerbTexture() {
  static const auto tex = [] {
    Image img(128, 32);
    for (int y = 0; y < img.h; ++y) {
      for (int x = 0; x < img.w; ++x) {
        const bool red = x < img.w / 2;
        // One grit value of at most 0.03 either way goes to all three channels, so it changes the
        // brightness and leaves the paint's hue nearly alone.
        const float grit = 0.06f * (Rand01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 41) - 0.5f);
        if (red) {
          img.Set(x, y, 0.84f + grit, 0.13f + grit, 0.13f + grit);
        } else {
          img.Set(x, y, 0.94f + grit, 0.94f + grit, 0.94f + grit);
        }
      }
    }
    return Make("Kerb", std::move(img));
  }();
  return tex;
}

std::shared_ptr<engine::Texture> CheckerTexture() {
  static const auto tex = [] {
    Image img(64, 64);
    // Integer division groups pixels into blocks of 8. Eight blocks per side is an even number, so
    // the alternation carries on across the repeat.
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) img.Grey(x, y, ((x / 8 + y / 8) % 2) == 0 ? 0.95f : 0.08f);
    auto t = Make("Checker", std::move(img));
    t->mipmaps = false;  // keep the squares crisp
    return t;
  }();
  return tex;
}

std::shared_ptr<engine::Texture> FacadeTexture() {
  static const auto tex = [] {
    Image img(128, 128);
    // One bay: 4 m wide (128 px, 32 px per metre), 3.5 m tall (128 px, ~36.6 px per metre).
    // The window sits 0.8 m to 3.2 m across and 0.9 m to 2.9 m up.
    for (int y = 0; y < img.h; ++y) {
      for (int x = 0; x < img.w; ++x) {
        const float mx = static_cast<float>(x) / 32.0f, my = static_cast<float>(y) / 36.57f;
        const float grit = 0.05f * (Rand01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 51) - 0.5f);
        // These rectangles overlap: the frame's contains the window's. The window must therefore
        // be tested first below, or the frame would paint over the glass.
        const bool window = mx > 0.8f && mx < 3.2f && my > 0.9f && my < 2.9f;
        const bool frame = mx > 0.7f && mx < 3.3f && my > 0.8f && my < 3.0f;
        const bool sill = mx > 0.6f && mx < 3.4f && my > 0.7f && my <= 0.8f;
        if (window) {
          // Sky reflected at the top of the pane, darker below; a mullion down the middle.
          const bool mullion = std::fabs(mx - 2.0f) < 0.05f;
          // Runs from 0 at the foot of the pane to 1 at its top, since row 0 is the bottom of the
          // bay. Halfway up, at 1.9 m, the colour is (0.27, 0.35, 0.47).
          const float t = (my - 0.9f) / 2.0f;
          if (mullion) {
            img.Grey(x, y, 0.55f);
          } else {
            img.Set(x, y, 0.16f + 0.22f * t, 0.22f + 0.26f * t, 0.32f + 0.3f * t);
          }
        } else if (frame || sill) {
          img.Grey(x, y, 0.62f + grit);
        } else {
          // Covers the lowest five pixel rows, so stacked repeats show one darker line per storey.
          const float band = my < 0.12f ? -0.12f : 0.0f;  // the floor line between storeys
          img.Grey(x, y, 0.95f + grit + band);
        }
      }
    }
    return Make("Facade", std::move(img));
  }();
  return tex;
}

}  // namespace content::art
