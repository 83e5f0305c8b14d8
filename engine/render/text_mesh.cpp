/*
 * Turns a string into glyph quads and keeps them until an input changes. mesh() compares the
 * public fields with the values recorded at the last build and calls Rebuild() on a difference;
 * size() goes through mesh() so that its answer is current too. The material is kept up to date
 * separately, so a colour change leaves the quads alone. While enabled, the label is listed in the
 * render registry's texts.
 */
#include "engine/render/text_mesh.h"

#include <algorithm>

#include "engine/render/font.h"
#include "engine/render/registry.h"

namespace engine {

void TextMesh::OnEnable() { RenderRegistry::Add(RenderRegistry::Get().texts, this); }
void TextMesh::OnDisable() { RenderRegistry::Remove(RenderRegistry::Get().texts, this); }

const std::shared_ptr<Mesh>& TextMesh::mesh() {
  const Font* f = font ? font.get() : Font::Default().get();
  // The built sizes start at -1, so a label with default fields still gets its first build. The
  // font is compared by address.
  if (text != builtText_ || characterSize != builtCharSize_ || fontSize != builtFontSize_ ||
      lineSpacing != builtSpacing_ || anchor != builtAnchor_ || alignment != builtAlignment_ || f != builtFont_)
    Rebuild();
  return mesh_;
}

const std::shared_ptr<Material>& TextMesh::material() {
  const std::shared_ptr<Font> f = font ? font : Font::Default();
  if (!material_) {
    material_ = std::make_shared<Material>();
    material_->name = "Text";
    material_->unlit = true;
    material_->transparent = true;
    material_->doubleSided = true;
    material_->castShadows = false;
  }
  const std::shared_ptr<Texture> atlas = f ? f->atlas() : nullptr;
  if (material_->color != color || material_->mainTexture != atlas) {
    material_->color = color;
    material_->mainTexture = atlas;
    material_->MarkChanged();
  }
  return material_;
}

Vector2 TextMesh::size() {
  mesh();
  return size_;
}

void TextMesh::Rebuild() {
  const std::shared_ptr<Font> fontRef = font ? font : Font::Default();
  const Font* f = fontRef.get();
  // Recorded before the early return below, so an empty text counts as built and is not redone on
  // each call.
  builtText_ = text;
  builtCharSize_ = characterSize;
  builtFontSize_ = fontSize;
  builtSpacing_ = lineSpacing;
  builtAnchor_ = anchor;
  builtAlignment_ = alignment;
  builtFont_ = f;
  mesh_->Clear();
  size_ = Vector2{};
  if (!f || text.empty()) return;

  // A characterSize of 0.5 with fontSize 20 gives an em of 1; a fontSize of 0 or less counts as
  // 10.
  const float em = characterSize * static_cast<float>(fontSize > 0 ? fontSize : 10) / 10.0f;
  const float line = f->lineHeight() * lineSpacing * em;
  // Lines and their widths first, for alignment and anchoring.
  int lines = 1;
  float widest = 0;
  // A trailing newline opens one more, empty line: "a\n" counts as two.
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    widest = std::max(widest, f->MeasureLine(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start)) * em);
    if (end == std::string::npos) break;
    start = end + 1;
    ++lines;
  }
  // Only the steps between lines scale with lineSpacing: for a line height of 1.2, em 1, spacing 2
  // and three lines this is 1.2 + 2 x 2.4 = 6.
  const float height = f->lineHeight() * em + line * static_cast<float>(lines - 1);
  size_ = Vector2{widest, height};

  // Relies on TextAnchor listing its values row by row: MiddleRight is 5, so column 2 and row 1,
  // which puts the left edge at -widest and the top at half the height.
  const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
  const float left = col == 0 ? 0 : (col == 1 ? -widest * 0.5f : -widest);
  const float top = row == 0 ? 0 : (row == 1 ? height * 0.5f : height);

  auto& v = mesh_->vertices;
  auto& uv = mesh_->uv;
  auto& idx = mesh_->subMeshes[0];
  float baseline = top - f->ascent() * em;
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    const std::string_view ln = std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
    const float w = f->MeasureLine(ln) * em;
    float pen = left + (alignment == TextAlignment::Left ? 0 : (alignment == TextAlignment::Center ? (widest - w) * 0.5f : widest - w));
    for (size_t i = 0; i < ln.size();) {
      const Font::Glyph& g = f->glyph(Font::DecodeUtf8(ln, i));
      // A glyph without area adds no quad but still moves the pen below.
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        const int b = static_cast<int>(v.size());
        const float x0 = pen + g.x0 * em, x1 = pen + g.x1 * em, y0 = baseline + g.y0 * em, y1 = baseline + g.y1 * em;
        v.push_back({x0, y0, 0});
        v.push_back({x0, y1, 0});
        v.push_back({x1, y1, 0});
        v.push_back({x1, y0, 0});
        uv.push_back({g.u0, g.v0});
        uv.push_back({g.u0, g.v1});
        uv.push_back({g.u1, g.v1});
        uv.push_back({g.u1, g.v0});
        // Clockwise seen from -Z, where the reader stands.
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
      }
      pen += g.advance * em;
    }
    if (end == std::string::npos) break;
    start = end + 1;
    baseline -= line;
  }
  mesh_->normals.assign(v.size(), Vector3{0, 0, -1});
  mesh_->RecalculateBounds();
  mesh_->MarkChanged();
}

}  // namespace engine
