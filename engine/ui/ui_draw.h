#pragma once
// Turns the laid-out canvases into Dear ImGui draw data: one draw list per root canvas, in
// drawing order, in ImGui's pixel convention (origin top-left, y down) for a target of the
// screen's size. Only ImGui's draw lists and font atlas are used; none of its widgets.
//
// Texture ids in the commands are either the font atlas (UiFont::atlasTextureId(), flat shapes
// use its white texel) or a `const engine::Texture*` of a sprite; `textures()` holds the
// sprites' textures used this frame so a drawing pass can keep them alive and upload them.
#include <memory>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"
#include "engine/ui/image_geometry.h"
#include "engine/ui/text.h"

namespace engine {
struct Texture;
}

namespace engine::ui {

class EventSystem;
struct UiNode;

class UiDrawer {
 public:
  UiDrawer();
  ~UiDrawer();
  UiDrawer(const UiDrawer&) = delete;
  UiDrawer& operator=(const UiDrawer&) = delete;

  // Lays out and draws every canvas of `events` for this frame.
  const ImDrawData& Build(EventSystem& events);
  const ImDrawData& drawData() const { return data_; }
  const std::vector<std::shared_ptr<Texture>>& textures() const { return textures_; }

  // -- for graphics' Draw --
  // A convex polygon in the node's local coordinates. With a sprite, texture coordinates follow
  // the position inside `uvFrame` (the rect the sprite is stretched over); without, it is flat
  // and anti-aliased.
  void FillConvex(const UiNode& node, const ConvexPolygon& local, Color color, const Sprite* sprite, const Rect& uvFrame);
  // One line of text whose top-left is at `topLeft` (local coordinates).
  void TextLine(const UiNode& node, ImFont* face, float size, Vector2 topLeft, const char* begin, const char* end, Color color);
  // Pixels per local unit of the node (its scale on screen), for picking font sizes and curves.
  float PixelScale(const UiNode& node) const;
  std::vector<Text::Line>& lineScratch() { return lines_; }

 private:
  ImU32 Pack(const UiNode& node, Color c) const;
  Vector2 ToScreen(const UiNode& node, Vector2 local) const;
  void UseTexture(ImTextureID id);

  ImDrawListSharedData shared_;
  std::vector<ImDrawList*> lists_;
  std::vector<ImDrawList*> used_;
  ImDrawList* list_ = nullptr;
  ImTextureID texture_ = nullptr;
  std::vector<std::shared_ptr<Texture>> textures_;
  std::vector<Text::Line> lines_;
  std::vector<ImVec2> points_;
  ImDrawData data_;
  float screenHeight_ = 0;
};

}  // namespace engine::ui
