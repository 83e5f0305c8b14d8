/*
 * Holds a framebuffer's pixels as an RGBA8 picture, samples it by pixel or by area and writes it
 * as PNG. The define makes this source carry the body of stb_image_write, so a second source in
 * the same program must not define it too.
 */
#include "engine/render/gles/image.h"

#include <algorithm>

#include "engine/render/gles/forward_renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

Color Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

Color Image::Average(float fx0, float fy0, float fx1, float fy1) const {
  // Needs a non-empty picture. Each end is clamped to at least one pixel past its start, so the
  // divisor is never zero: at width 100, 0.25 to 0.5 covers columns 25 to 49, and 1.0 to 1.0 still
  // covers column 99.
  const int x0 = std::clamp(static_cast<int>(fx0 * static_cast<float>(width)), 0, width - 1);
  const int x1 = std::clamp(static_cast<int>(fx1 * static_cast<float>(width)), x0 + 1, width);
  const int y0 = std::clamp(static_cast<int>(fy0 * static_cast<float>(height)), 0, height - 1);
  const int y1 = std::clamp(static_cast<int>(fy1 * static_cast<float>(height)), y0 + 1, height);
  double s[4] = {0, 0, 0, 0};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Color c = At(x, y);
      for (int k = 0; k < 4; ++k) s[k] += c[k];
    }
  const double n = static_cast<double>((x1 - x0) * (y1 - y0));
  return Color{static_cast<float>(s[0] / n), static_cast<float>(s[1] / n), static_cast<float>(s[2] / n), static_cast<float>(s[3] / n)};
}

Image ReadImage(GLuint fbo, int w, int h) {
  Image img;
  img.width = w;
  img.height = h;
  img.pixels = gles::ReadPixels(fbo, w, h);
  return img;
}

bool WritePng(const std::string& path, const Image& img, std::string& error) {
  if (img.empty()) {
    error = "no picture to write";
    return false;
  }
  // The last argument is the row stride in bytes; rows are packed without padding.
  if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.pixels.data(), img.width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace engine
