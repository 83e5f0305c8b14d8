/*
 * Finds the two typefaces, bakes each at five pixel heights into one atlas on the first call of
 * UiFont::Get(), and from then on only answers lookups. The constructor works in a fixed order:
 * choose the paths, register the faces, rasterize, then read back the pixels and the white texel.
 */
#include "engine/ui/ui_font.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include <imgui.h>

#include "engine/core/log.h"

namespace engine::ui {

namespace {
// Baked pixel heights: steps of about 1.5 so a scaled glyph never shrinks below two thirds.
constexpr float kBakedSizes[] = {16, 24, 36, 54, 80};

// A missing path or a directory fails; a symbolic link counts as what it points to.
bool Readable(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An override that names no regular file falls through to the system's copy; an empty result means
// neither was found.
std::string FontPath(const char* env, const char* file) {
  if (const char* e = std::getenv(env); e && Readable(e)) return e;
  const std::string p = std::string("/usr/share/fonts/truetype/dejavu/") + file;
  return Readable(p) ? p : std::string();
}

// Pairs of first and last code point, ended by a zero. Static because ImGui keeps the pointer and
// reads it only when the atlas is built.
const ImWchar* GlyphRanges() {
  static const ImWchar ranges[] = {
      0x0020, 0x00FF,  // Basic Latin, Latin-1
      0x2013, 0x2014,  // dashes
      0x2018, 0x201E,  // quotes
      0x2022, 0x2022,  // bullet
      0x2026, 0x2026,  // ellipsis
      0x20AC, 0x20AC,  // euro
      0x2190, 0x2193,  // arrows
      0x25B2, 0x25C4,  // triangles (a drop-down's arrow, the replay's rewind and fast-forward)
      0,
  };
  return ranges;
}
}  // namespace

UiFont& UiFont::Get() {
  static UiFont font;
  return font;
}

UiFont::UiFont() {
  atlas_ = IM_NEW(ImFontAtlas)();
  atlas_->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  const std::string regular = FontPath("LANERUNNER_UI_FONT", "DejaVuSans.ttf");
  const std::string bold = FontPath("LANERUNNER_UI_FONT_BOLD", "DejaVuSans-Bold.ttf");
  for (int i = 0; i < kSizes; ++i) sizes_[i] = kBakedSizes[i];
  if (!regular.empty()) {
    for (int style = 0; style < 2; ++style) {
      // Without a bold file the regular one fills the bold slots too, so Face() has a face for
      // either style.
      const std::string& path = style == 1 && !bold.empty() ? bold : regular;
      for (int i = 0; i < kSizes; ++i) {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = false;
        faces_[style][i] = atlas_->AddFontFromFileTTF(path.c_str(), sizes_[i], &cfg, GlyphRanges());
      }
    }
  }
  fromFiles_ = faces_[0][0] != nullptr;
  if (!fromFiles_) {
    Debug::LogWarning("interface font: DejaVu Sans not found, using the built-in bitmap face");
    ImFont* f = atlas_->AddFontDefault();
    for (int style = 0; style < 2; ++style)
      for (int i = 0; i < kSizes; ++i) faces_[style][i] = f;
    // Every slot now holds the same face, so the sizes must state its real height.
    for (int i = 0; i < kSizes; ++i) sizes_[i] = f->FontSize;
  }
  unsigned char* px = nullptr;
  // This call builds the atlas, so it comes after the last face is added and before the white
  // texel is read. The pixels stay owned by the atlas.
  atlas_->GetTexDataAsAlpha8(&px, &width_, &height_);
  pixels_ = px;
  atlas_->SetTexID(atlasTextureId());
  whiteU_ = atlas_->TexUvWhitePixel.x;
  whiteV_ = atlas_->TexUvWhitePixel.y;
}

UiFont::~UiFont() { IM_DELETE(atlas_); }

void* UiFont::atlasTextureId() const { return const_cast<UiFont*>(this); }

ImFont* UiFont::Face(FontStyle style, float pixelSize) const {
  const int s = style == FontStyle::Bold ? 1 : 0;
  // Needs the sizes in ascending order: 30 px takes the 36 px face, while 100 px runs off the end
  // and takes the 80 px one.
  for (int i = 0; i < kSizes; ++i)
    if (sizes_[i] >= pixelSize) return faces_[s][i];
  return faces_[s][kSizes - 1];
}

}  // namespace engine::ui
