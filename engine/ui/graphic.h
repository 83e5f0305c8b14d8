#pragma once
// Things that draw: the Graphic base (colour, raycast target, the tint that controls fade), and
// Image. Text lives in text.h.
//
// A graphic's drawn colour is `color` x its tint x the alpha of the canvas groups above it. Game
// code owns `color`; the tint belongs to whatever animates the graphic (a button's colour block,
// a toggle's check mark), so a button tinted "pressed" still shows the colour the game gave it.
// Tint fades run on real time by default, so they go on at time scale 0.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math/bounds.h"
#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"

namespace engine {
struct Texture;
}

namespace engine::ui {

class RectTransform;
class UiDrawer;
struct UiNode;

// A region of a texture. An empty rect means the whole texture.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;  // pixels of the texture, origin bottom-left

  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {}, std::string name = {});
  // The region in texture coordinates (0..1, v up).
  Rect uvRect() const;
  // The region's size in pixels (for preserving the aspect).
  Vector2 pixelSize() const;
};

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;

  // Tint towards `target` over `duration` seconds (real time unless `ignoreTimeScale` is false).
  // Without `useAlpha` the tint's alpha is kept.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale = true, bool useAlpha = true);
  // Tint alpha only.
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale = true);
  // The tint now (white when nothing tinted it).
  Color tint() const;
  // color x tint (the canvas groups' alpha is applied when drawing).
  Color drawColor() const { return color * tint(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Appends the graphic's geometry for this frame. `node` carries the layout.
  virtual void Draw(UiDrawer& drawer, const UiNode& node) const = 0;

 protected:
  Graphic() = default;

 private:
  Color tintFrom_ = Color::white(), tintTo_ = Color::white();
  double fadeStart_ = 0;
  float fadeDuration_ = 0;
  bool fadeRealTime_ = true;
};

class Image final : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Where a fill starts (`fillOrigin` takes these values as ints):
  //   Horizontal: 0 left, 1 right.        Vertical: 0 bottom, 1 top.
  //   Radial90 (about a corner):  0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
  //   Radial180 (about an edge's middle): 0 bottom, 1 left, 2 top, 3 right.
  //   Radial360 (about the centre, starting towards an edge): 0 bottom, 1 right, 2 top, 3 left.
  // A radial fill sweeps clockwise on screen when `fillClockwise`, else counter-clockwise. About
  // the centre it starts towards the origin edge; about a corner or an edge's middle it starts
  // at one end of the range it can cover: clockwise from the bottom-left corner starts pointing
  // up, clockwise from the bottom edge starts pointing left (counter-clockwise: right).
  enum OriginHorizontal { Left = 0, Right = 1 };
  enum OriginVertical { Bottom = 0, Top = 1 };

  std::shared_ptr<Sprite> sprite;  // null: a flat rectangle of `color`
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;            // 0..1, used when Filled
  bool fillClockwise = true;
  bool preserveAspect = false;     // fit the sprite's aspect inside the rect
  float cornerRadius = 0;          // rounded corners, canvas units (0: square)

  void Draw(UiDrawer& drawer, const UiNode& node) const override;
};

}  // namespace engine::ui
