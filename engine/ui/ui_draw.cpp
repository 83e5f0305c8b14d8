/*
 * Collects laid-out UI nodes into ImGui draw lists, starting a new list whenever the canvas
 * changes. Build prepares the list and calls Draw on the visible graphics, which call back into
 * FillConvex and TextLine to write to it. Those turn local points with y up into screen points
 * with y down and drop fully transparent shapes. Lists and buffers are reused, so the data Build
 * returns holds only until the next Build or the drawer's end.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_font.h"

namespace engine::ui {

namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

UiDrawer::UiDrawer() {
  const UiFont& font = UiFont::Get();
  shared_.TexUvWhitePixel = ImVec2(font.whiteU(), font.whiteV());
  shared_.Font = font.Face(FontStyle::Normal, 16);
  shared_.FontSize = 16;
  shared_.CurveTessellationTol = 1.25f;
  shared_.SetCircleTessellationMaxError(0.3f);
  // AllowVtxOffset lets a list with 16-bit indices pass 65,535 vertices by starting a command with
  // a new vertex offset, which the renderer must apply.
  shared_.InitialFlags = ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AllowVtxOffset;
  points_.reserve(ConvexPolygon::kMax);
  lines_.reserve(16);
}

UiDrawer::~UiDrawer() {
  // Each list points at shared_, which is still alive here because members are destroyed after
  // this body.
  for (ImDrawList* l : lists_) IM_DELETE(l);
}

const ImDrawData& UiDrawer::Build(EventSystem& events) {
  const std::vector<UiNode>& nodes = events.Layout();
  const Vector2 screen = ScreenSize();
  screenHeight_ = screen.y;
  shared_.ClipRectFullscreen = ImVec4(0, 0, screen.x, screen.y);
  textures_.clear();
  used_.clear();
  size_t listIndex = 0;
  const Canvas* canvas = nullptr;
  list_ = nullptr;
  for (const UiNode& node : nodes) {
    // Compared with the previous node only, so a canvas's nodes need to be adjacent: canvases A,
    // B, A would make three lists.
    if (node.canvas != canvas) {
      canvas = node.canvas;
      if (listIndex == lists_.size()) lists_.push_back(IM_NEW(ImDrawList)(&shared_));
      list_ = lists_[listIndex++];
      // The reset also empties the clip and texture stacks, so both are pushed again before
      // anything is drawn.
      list_->_ResetForNewFrame();
      list_->PushClipRectFullScreen();
      texture_ = UiFont::Get().atlasTextureId();
      list_->PushTextureID(texture_);
      used_.push_back(list_);
    }
    if (node.graphic && node.alpha > 0 && node.graphic->isActiveAndEnabled()) node.graphic->Draw(*this, node);
  }
  data_ = ImDrawData();
  data_.Valid = true;
  // Points into used_, which must stay untouched while the result is in use.
  data_.CmdLists = used_.data();
  data_.CmdListsCount = static_cast<int>(used_.size());
  for (ImDrawList* l : used_) {
    l->_PopUnusedDrawCmd();
    data_.TotalVtxCount += l->VtxBuffer.Size;
    data_.TotalIdxCount += l->IdxBuffer.Size;
  }
  data_.DisplayPos = ImVec2(0, 0);
  data_.DisplaySize = ImVec2(screen.x, screen.y);
  data_.FramebufferScale = ImVec2(1, 1);
  return data_;
}

// The length of the matrix's first column, which is the horizontal scale whatever the rotation:
// scale 2 turned by 90 degrees has the column (0, 2) and still gives 2.
float UiDrawer::PixelScale(const UiNode& node) const {
  const Matrix4x4& m = node.rect->transform()->localToWorldMatrix();
  return std::sqrt(m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0));
}

Vector2 UiDrawer::ToScreen(const UiNode& node, Vector2 p) const {
  const Matrix4x4& m = node.rect->transform()->localToWorldMatrix();
  const float x = m(0, 0) * p.x + m(0, 1) * p.y + m(0, 3);
  const float y = m(1, 0) * p.x + m(1, 1) * p.y + m(1, 3);
  return {x, screenHeight_ - y};
}

ImU32 UiDrawer::Pack(const UiNode& node, Color c) const {
  return IM_COL32(Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * node.alpha));
}

void UiDrawer::UseTexture(ImTextureID id) {
  // Changing the texture starts a new draw command, so shapes that share one stay in a single
  // command.
  if (id == texture_) return;
  list_->PopTextureID();
  list_->PushTextureID(id);
  texture_ = id;
}

void UiDrawer::FillConvex(const UiNode& node, const ConvexPolygon& poly, Color color, const Sprite* sprite,
                          const Rect& frame) {
  if (!list_ || poly.count < 3) return;
  const ImU32 col = Pack(node, color);
  if ((col & IM_COL32_A_MASK) == 0) return;
  points_.clear();
  float area = 0;
  for (int i = 0; i < poly.count; ++i) {
    const Vector2 s = ToScreen(node, poly.points[static_cast<size_t>(i)]);
    points_.push_back(ImVec2(s.x, s.y));
  }
  for (size_t i = 0; i < points_.size(); ++i) {
    const ImVec2 a = points_[i], b = points_[(i + 1) % points_.size()];
    // Sums to twice the signed area. (0,0), (10,0), (10,10) give 100, and positive means clockwise
    // with y down.
    area += a.x * b.y - b.x * a.y;
  }
  // An element scaled flat has no area to fill and no winding to read.
  if (std::fabs(area) < 1e-6f) return;
  if (!sprite) {
    // ImGui's anti-aliased fill wants clockwise points on screen (y down): a mirrored element
    // turns our counter-clockwise polygons the other way.
    if (area < 0) std::reverse(points_.begin(), points_.end());
    UseTexture(UiFont::Get().atlasTextureId());
    list_->AddConvexPolyFilled(points_.data(), static_cast<int>(points_.size()), col);
    return;
  }
  if (textures_.empty() || textures_.back() != sprite->texture) textures_.push_back(sprite->texture);
  UseTexture(const_cast<Texture*>(sprite->texture.get()));
  const Rect uv = sprite->uvRect();
  const int n = poly.count;
  // A fan over n points needs n - 2 triangles, so 6 points take 12 indices. The writes below must
  // match these counts exactly.
  list_->PrimReserve((n - 2) * 3, n);
  // Read after PrimReserve, which may begin a new vertex offset and restart the index at 0.
  const ImDrawIdx base = static_cast<ImDrawIdx>(list_->_VtxCurrentIdx);
  for (int i = 0; i < n; ++i) {
    const Vector2 p = poly.points[static_cast<size_t>(i)];
    // Places the point within the frame: x 25 in a frame 100 wide from 0, with uv.x 0.5 and
    // uv.width 0.5, gives 0.625. A frame without width uses the left edge of the uv rect.
    const float u = uv.x + (frame.width > 0 ? (p.x - frame.x) / frame.width : 0) * uv.width;
    const float v = uv.y + (frame.height > 0 ? (p.y - frame.y) / frame.height : 0) * uv.height;
    list_->PrimWriteVtx(points_[static_cast<size_t>(i)], ImVec2(u, v), col);
  }
  // Triangles (0,1,2), (0,2,3) and so on share point 0, which covers the shape only because it is
  // convex.
  for (int i = 1; i + 1 < n; ++i) {
    list_->PrimWriteIdx(base);
    list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
  }
}

void UiDrawer::TextLine(const UiNode& node, ImFont* face, float size, Vector2 topLeft, const char* begin, const char* end,
                        Color color) {
  if (!list_ || !face || begin >= end) return;
  const ImU32 col = Pack(node, color);
  if ((col & IM_COL32_A_MASK) == 0) return;
  UseTexture(UiFont::Get().atlasTextureId());
  // Glyphs are laid out in local units with y down, then every new vertex goes through the
  // element's transform, so rotated and scaled labels come out right.
  const int first = list_->VtxBuffer.Size;
  // RenderText compares glyphs with this rect before they are moved to the screen, so a real
  // screen clip would drop the wrong ones.
  const ImVec4 noClip(-1e9f, -1e9f, 1e9f, 1e9f);
  // The wrap width is 0 because the caller passes a single line, already broken.
  face->RenderText(list_, size, ImVec2(topLeft.x, -topLeft.y), col, noClip, begin, end, 0, false);
  for (int i = first; i < list_->VtxBuffer.Size; ++i) {
    ImDrawVert& v = list_->VtxBuffer[i];
    // Undoes the flip made for RenderText, since ToScreen expects local y to point up.
    const Vector2 s = ToScreen(node, {v.pos.x, -v.pos.y});
    v.pos = ImVec2(s.x, s.y);
  }
}

}  // namespace engine::ui
