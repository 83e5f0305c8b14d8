#pragma once
// A bitmap font for text drawn in the world (3D labels, cockpit read-outs): glyphs of a TrueType
// face rasterised once into an atlas texture (white, coverage in alpha). Covers printable ASCII
// and Latin-1 (degree sign, accented names); other characters show as '?'.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"

namespace engine {

class Font {
 public:
  struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad in em units from the pen, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates (v up: row 0 at the bottom)
    float advance = 0;                     // em units
    bool present = false;
  };

  // The game's face (DejaVu Sans Bold from the system's fonts, or LANERUNNER_FONT), loaded on
  // first use; null with one log line when no face can be read.
  static std::shared_ptr<Font> Default();
  // Loads a TrueType file; null when it cannot be read or parsed.
  static std::shared_ptr<Font> Load(const std::string& path, int pixelHeight = 48);

  const Glyph& glyph(char32_t c) const;
  float lineHeight() const { return lineHeight_; }  // em units between baselines
  float ascent() const { return ascent_; }          // em units above the baseline
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }

  // Width in em units of one line of UTF-8 text.
  float MeasureLine(std::string_view utf8) const;
  // Next code point of UTF-8 text at `i` (advanced past it); U+FFFD for a malformed sequence.
  static char32_t DecodeUtf8(std::string_view s, size_t& i);

 private:
  std::array<Glyph, 256> glyphs_{};  // by Latin-1 code point
  float lineHeight_ = 1.2f, ascent_ = 0.9f;
  std::shared_ptr<Texture> atlas_;
};

}  // namespace engine
