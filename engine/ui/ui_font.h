#pragma once
// The interface's typefaces: DejaVu Sans and DejaVu Sans Bold from the system's fonts (or the
// files named by LANERUNNER_UI_FONT / LANERUNNER_UI_FONT_BOLD), baked once per process into one
// Dear ImGui font atlas at a few pixel sizes; a text is drawn with the smallest baked size at or
// above its on-screen size (or the largest), scaled to fit. Covers Basic Latin, Latin-1 and a few
// typographic signs (dashes, quotes, bullet, ellipsis, euro, arrows, triangles).
//
// Without the font files the interface falls back to ImGui's built-in bitmap face and says so
// once in the log. The atlas is CPU data; the drawing pass uploads it (coverage in one channel).
#include <cstdint>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine::ui {

enum class FontStyle { Normal, Bold };

class UiFont {
 public:
  static UiFont& Get();

  // A face for text `pixelSize` pixels high on screen.
  ImFont* Face(FontStyle style, float pixelSize) const;
  // The atlas: one byte of coverage per pixel, row 0 at the top (ImGui's texture coordinates).
  const uint8_t* atlasPixels() const { return pixels_; }
  int atlasWidth() const { return width_; }
  int atlasHeight() const { return height_; }
  // The texture id the atlas goes by in draw commands.
  void* atlasTextureId() const;
  // Texture coordinates of a fully covered texel, for flat shapes drawn with the atlas bound.
  float whiteU() const { return whiteU_; }
  float whiteV() const { return whiteV_; }
  bool fromFiles() const { return fromFiles_; }

  UiFont(const UiFont&) = delete;
  UiFont& operator=(const UiFont&) = delete;
  ~UiFont();

 private:
  UiFont();
  static constexpr int kSizes = 5;
  ImFontAtlas* atlas_ = nullptr;
  ImFont* faces_[2][kSizes] = {};
  float sizes_[kSizes] = {};
  const uint8_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
  float whiteU_ = 0, whiteV_ = 0;
  bool fromFiles_ = false;
};

}  // namespace engine::ui
