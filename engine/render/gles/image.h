#pragma once
// A picture read back from the GPU, and PNG files of it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/render/gles/gl.h"

namespace engine {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // RGBA8, top row first

  bool empty() const { return pixels.empty(); }
  // x from the left, y from the top.
  Color At(int x, int y) const;
  // Mean colour of a rectangle given in fractions of the picture (0,0 top left).
  Color Average(float x0, float y0, float x1, float y1) const;
};

// Reads `fbo`'s colour attachment.
Image ReadImage(GLuint fbo, int width, int height);
// False with `error` set when the file cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string& error);

}  // namespace engine
