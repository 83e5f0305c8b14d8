/*
 * Load packs two character ranges of a TrueType file into one coverage bitmap, then turns
 * stb_truetype's pixel boxes into em-unit glyphs and the bitmap into a flipped RGBA atlas.
 * MeasureLine decodes text one code point at a time and adds up advances from that glyph table.
 * Default runs Load over a list of paths once and keeps the outcome, even a null one, for the rest
 * of the process.
 */
#include "engine/render/font.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wcast-qual"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {
constexpr int kAtlasW = 1024, kAtlasH = 512;

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

// i must be below s.size(), since the first byte is read unchecked. After a bad continuation byte
// i stays on that byte, so the next call starts there and no following character is swallowed.
char32_t Font::DecodeUtf8(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) > s.size()) return 0xFFFD;
  // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1 and the mask 0x1F, leaving
  // 3; the next byte adds 0x29, giving 0xE9.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    const unsigned char n = b(i);
    if ((n & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (n & 0x3F);
    ++i;
  }
  return cp;
}

std::shared_ptr<Font> Font::Load(const std::string& path, int pixelHeight) {
  const std::vector<unsigned char> ttf = ReadFile(path);
  if (ttf.empty()) return nullptr;
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return nullptr;

  std::vector<unsigned char> alpha(static_cast<size_t>(kAtlasW) * kAtlasH);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, alpha.data(), kAtlasW, kAtlasH, 0, 2, nullptr)) return nullptr;
  // Glyphs are rasterised at twice the resolution each way for smoother filtering; the quads read
  // back later still have the nominal size.
  stbtt_PackSetOversampling(&pc, 2, 2);
  std::vector<stbtt_packedchar> ascii(95), latin(96);
  const float px = static_cast<float>(pixelHeight);
  const int ok1 = stbtt_PackFontRange(&pc, ttf.data(), 0, px, 32, 95, ascii.data());
  const int ok2 = stbtt_PackFontRange(&pc, ttf.data(), 0, px, 160, 96, latin.data());
  stbtt_PackEnd(&pc);
  // ASCII is required because it holds the '?' that glyph falls back to. If Latin-1 fails to pack,
  // its characters stay absent and show as '?'.
  if (!ok1) return nullptr;

  auto font = std::make_shared<Font>();
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, px);
  // Em units: one pixel height of the baked size is 1 em.
  font->ascent_ = static_cast<float>(ascent) * scale / px;
  // descent is negative below the baseline, so subtracting it adds height. The scale makes ascent
  // minus descent equal px, so a face without a line gap gets exactly 1.
  font->lineHeight_ = static_cast<float>(ascent - descent + gap) * scale / px;

  auto take = [&](int first, std::vector<stbtt_packedchar>& range) {
    for (size_t k = 0; k < range.size(); ++k) {
      // The pen starts at 0 for each glyph, so after the call x holds that glyph's advance alone.
      float x = 0, y = 0;
      stbtt_aligned_quad q;
      stbtt_GetPackedQuad(range.data(), kAtlasW, kAtlasH, static_cast<int>(k), &x, &y, &q, 0);
      Glyph& g = font->glyphs_[static_cast<size_t>(first) + k];
      // stb's y grows downwards from the baseline; ours grows up, and the atlas is flipped so
      // that row 0 is at the bottom as every texture of ours.
      g.x0 = q.x0 / px;
      g.x1 = q.x1 / px;
      g.y0 = -q.y1 / px;
      g.y1 = -q.y0 / px;
      g.u0 = q.s0;
      g.u1 = q.s1;
      g.v0 = 1.0f - q.t1;
      g.v1 = 1.0f - q.t0;
      g.advance = x / px;
      g.present = true;
    }
  };
  take(32, ascii);
  if (ok2) take(160, latin);

  auto tex = std::make_shared<Texture>();
  tex->name = "Font Atlas";
  tex->width = kAtlasW;
  tex->height = kAtlasH;
  tex->repeat = false;
  tex->mipmaps = true;
  tex->pixels.resize(static_cast<size_t>(kAtlasW) * kAtlasH * 4);
  for (int y = 0; y < kAtlasH; ++y) {
    // Rows are copied in reverse to match the flipped v coordinates above: row 0 takes source row
    // 511.
    const unsigned char* src = &alpha[static_cast<size_t>(kAtlasH - 1 - y) * kAtlasW];
    unsigned char* dst = &tex->pixels[static_cast<size_t>(y) * kAtlasW * 4];
    for (int x = 0; x < kAtlasW; ++x) {
      // Colour stays white even where coverage is 0, so filtering at glyph edges blends in no dark
      // fringe.
      dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
      dst[x * 4 + 3] = src[x];
    }
  }
  font->atlas_ = std::move(tex);
  return font;
}

std::shared_ptr<Font> Font::Default() {
  // The static initialiser runs once, so a failed search is logged once and not tried again.
  static const std::shared_ptr<Font> font = [] {
    std::vector<std::string> paths;
    if (const char* env = std::getenv("LANERUNNER_FONT")) paths.emplace_back(env);
    paths.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    paths.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (const std::string& p : paths)
      if (auto f = Load(p)) return f;
    Debug::LogError("No font could be read (install fonts-dejavu-core or set LANERUNNER_FONT); 3D text is not drawn");
    return std::shared_ptr<Font>();
  }();
  return font;
}

const Font::Glyph& Font::glyph(char32_t c) const {
  // The size test guards the array: U+20AC lies beyond 255 and gives '?', as do control
  // characters, which are never marked present.
  if (c < glyphs_.size() && glyphs_[c].present) return glyphs_[c];
  return glyphs_['?'];
}

float Font::MeasureLine(std::string_view s) const {
  float w = 0;
  for (size_t i = 0; i < s.size();) {
    const char32_t c = DecodeUtf8(s, i);
    // Only the text before the first line break counts; an empty line measures 0.
    if (c == '\n') break;
    w += glyph(c).advance;
  }
  return w;
}

}  // namespace engine
