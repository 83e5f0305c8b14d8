/*
 * Builds the interface's small pieces on the engine's own image, text and button creators, then
 * adjusts the few settings that give them a common look. RoundButton creates a button without a
 * caption, puts the round sprite on its image and lays a Picture over it as a child. That child
 * ignores pointers, so a press on the icon still lands on the button.
 */
#include "content/ui/widgets.h"

#include "engine/core/game_object.h"

namespace ui = engine::ui;
using engine::Color;

namespace content::ui_art {

ui::Image* Plate(const std::string& name, engine::Transform* parent, const ui::Placement& p, Color color) {
  ui::Image* image = ui::CreateImage(name, parent, p, color);
  image->cornerRadius = look::kPlateCorner;
  return image;
}

ui::Text* Label(const std::string& name, engine::Transform* parent, const ui::Placement& p, const std::string& text, int size,
                Color color, ui::TextAnchor align, bool bold) {
  ui::Text* t = ui::CreateText(name, parent, p, text, size, color, align);
  t->raycastTarget = false;
  // Text too long for its placement runs past the edges instead of wrapping or being cut.
  t->horizontalOverflow = ui::HorizontalWrapMode::Overflow;
  t->verticalOverflow = ui::VerticalWrapMode::Overflow;
  if (bold) t->fontStyle = ui::FontStyle::Bold;
  return t;
}

ui::Image* Picture(const std::string& name, engine::Transform* parent, const ui::Placement& p, const SpritePtr& sprite,
                   Color color) {
  ui::Image* image = ui::CreateImage(name, parent, p, color);
  image->sprite = sprite;
  image->raycastTarget = false;
  return image;
}

ui::Button* RoundButton(const std::string& name, engine::Transform* parent, const ui::Placement& p, Color color,
                        const SpritePtr& icon, float iconScale) {
  ui::Button* b = ui::CreateButton(name, parent, p, "", color);
  if (ui::Image* image = b->GetComponent<ui::Image>()) {
    image->sprite = RoundButtonSprite();
    image->preserveAspect = true;
  }
  b->colors.highlightedColor = Color{1, 1, 1, 1};
  b->colors.pressedColor = Color{0.62f, 0.62f, 0.62f, 1};
  b->colors.fadeDuration = 0.05f;
  if (icon) {
    // The icon is anchored about the button's centre: a scale of 0.6 spans 0.2 to 0.8 on both
    // axes, so it follows the button's size.
    const float s = iconScale;
    Picture("Icon", b->transform(), ui::Placement{{0.5f - s / 2, 0.5f - s / 2}, {0.5f + s / 2, 0.5f + s / 2}, {0.5f, 0.5f}, {}, {0, 0}},
            icon);
  }
  return b;
}

}  // namespace content::ui_art
