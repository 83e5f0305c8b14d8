#pragma once
// A 3D text label: UTF-8 text laid out in the object's XY plane, read from its -Z side (a camera
// looking along the object's +Z sees it the right way round). One line is
// characterSize x (fontSize or 10) / 10 metres tall, so the defaults give 1 m lines.
// Drawn unlit and alpha blended in `color`; the glyph quads are rebuilt only when something that
// shapes them changes.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Font;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };

class TextMesh final : public Component {
 public:
  std::string text;
  float characterSize = 1;
  int fontSize = 0;  // 0: 10
  float lineSpacing = 1;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  Color color = Color::white();
  std::shared_ptr<Font> font;  // null: Font::Default()

  // The glyph quads in local space and the material they are drawn with, brought up to date.
  const std::shared_ptr<Mesh>& mesh();
  const std::shared_ptr<Material>& material();
  // Local-space size of the laid-out text (m).
  Vector2 size();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Rebuild();
  std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
  std::shared_ptr<Material> material_;
  Vector2 size_;
  // What the mesh was built from.
  std::string builtText_;
  float builtCharSize_ = -1, builtSpacing_ = -1;
  int builtFontSize_ = -1;
  TextAnchor builtAnchor_ = TextAnchor::UpperLeft;
  TextAlignment builtAlignment_ = TextAlignment::Left;
  const Font* builtFont_ = nullptr;
};

}  // namespace engine
