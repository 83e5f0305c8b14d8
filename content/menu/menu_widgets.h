#pragma once
// The menu's look: dark glass panels and raised buttons (a face over a darker lip, a gloss on its
// top half, a bold label). Sizes and positions are canvas units of a 1280 x 720 layout. A button's object name is what scripts press; every
// button clicks through the scenes' own sound (content/scene_sound.h).
#include <string>

#include "engine/core/math/color.h"
#include "engine/ui/build.h"
#include "engine/ui/navigator.h"

namespace content::menu {

namespace look {
using engine::Color;
inline constexpr Color kGlass{0.045f, 0.06f, 0.085f, 0.84f};
inline constexpr Color kGlassLight{0.09f, 0.11f, 0.15f, 0.9f};
inline constexpr Color kOrange = Color::FromBytes(247, 147, 30);
inline constexpr Color kSlate = Color::FromBytes(52, 64, 84);
inline constexpr Color kGreen = Color::FromBytes(54, 168, 86);
inline constexpr Color kRed = Color::FromBytes(196, 56, 46);
inline constexpr Color kGold = Color::FromBytes(255, 212, 72);
inline constexpr Color kText{0.97f, 0.97f, 1.0f, 1};
inline constexpr Color kDim{0.66f, 0.71f, 0.79f, 1};
}  // namespace look

engine::ui::Image* Panel(const std::string& name, engine::Transform* parent, const engine::ui::Placement& p,
                         engine::Color color = look::kGlass, float corner = 16);
// A title strip across a panel's top with its text.
engine::ui::Text* PanelTitle(engine::Transform* panel, const std::string& text, float width);
engine::ui::Text* Label(const std::string& name, engine::Transform* parent, const engine::ui::Placement& p,
                        const std::string& text, int size, engine::Color color = look::kText,
                        engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter, bool bold = false);
// A raised button. Its image (the tinted one, `button->image()`) is the face, so code that
// recolours a button recolours the face; its label is the face's child "Text".
engine::ui::Button* Button(const std::string& name, engine::Transform* parent, const engine::ui::Placement& p,
                           const std::string& label, engine::Color face = look::kSlate, int fontSize = 24);
// The label a Button() carries.
engine::ui::Text* LabelOf(engine::ui::Button* button);
// A small dark tag at the bottom of a button (an image holding a gold price text), the price tag
// the garage's item buttons read.
engine::ui::Text* PriceTag(engine::ui::Button* button, const std::string& text, float width = 96);
// Keys and the game controller for the controls under `canvas` (arrows move, Enter presses; see
// engine/ui/navigator.h), the navigator sitting on `holder` (so it works while that is active),
// with a gold frame round the chosen control drawn last on the canvas.
engine::ui::Navigator* AddMenuKeys(engine::Transform* canvas, engine::GameObject& holder);
// A darkened full-screen catcher that keeps pointers off what is below, for dialogs.
engine::ui::Image* Blocker(const std::string& name, engine::Transform* parent, float alpha = 0.6f);

}  // namespace content::menu
