// lanerunner-icon: paints the game's icon (content/ui/game_icon.h) at the given sizes into an icon
// theme's folders, OUT/<size>x<size>/apps/lanerunner.png. The build runs it (cmake/
// LaneRunnerInstall.cmake); it draws on the CPU, so it needs no display and no GPU.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "content/ui/game_icon.h"
#include "engine/core/format.h"
#include "engine/render/gles/image.h"
#include "engine/render/material.h"

namespace {

// The painter's rows run bottom to top, a PNG's top to bottom.
engine::Image ToImage(const content::ui_art::Raster& raster) {
  const auto texture = raster.ToTexture("lanerunner-icon");
  engine::Image image;
  image.width = texture->width;
  image.height = texture->height;
  image.pixels.resize(texture->pixels.size());
  const size_t row = static_cast<size_t>(texture->width) * 4;
  for (int y = 0; y < texture->height; ++y)
    std::memcpy(&image.pixels[static_cast<size_t>(y) * row], &texture->pixels[static_cast<size_t>(texture->height - 1 - y) * row], row);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lanerunner-icon OUT SIZE...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (int i = 2; i < argc; ++i) {
    const auto size = engine::ParseInt(argv[i]);
    if (!size || *size < 8 || *size > 1024) {
      std::fprintf(stderr, "lanerunner-icon: '%s' is not a size from 8 to 1024\n", argv[i]);
      return 2;
    }
    const std::string name = std::to_string(*size) + "x" + std::to_string(*size);
    const std::filesystem::path folder = out / name / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    if (ec || !engine::WritePng((folder / "lanerunner.png").string(), ToImage(content::ui_art::PaintGameIcon(*size)), error)) {
      std::fprintf(stderr, "lanerunner-icon: %s\n", ec ? ec.message().c_str() : error.c_str());
      return 1;
    }
  }
  return 0;
}
