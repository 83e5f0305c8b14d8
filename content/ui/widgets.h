#pragma once
// The pieces the driving interface is assembled from: plates, labels, round buttons with an icon,
// the look every one of them shares. Sizes and positions are canvas units of a 1280 x 720 layout.
#include <string>

#include "content/ui/sprites.h"
#include "engine/core/math/color.h"
#include "engine/ui/build.h"

namespace content::ui_art {

namespace look {
using engine::Color;
inline constexpr Color kPlate{0.035f, 0.045f, 0.065f, 0.72f};  // dark glass behind figures
inline constexpr Color kAccent = Color::FromBytes(255, 170, 40);  // labels, marks
inline constexpr Color kText{0.96f, 0.97f, 1.0f, 1};
inline constexpr Color kDimText{0.7f, 0.74f, 0.8f, 1};
inline constexpr Color kSteer{0.30f, 0.36f, 0.46f, 0.88f};
inline constexpr Color kGas{0.55f, 1.0f, 0.62f, 1};
inline constexpr Color kBrake{1.0f, 0.52f, 0.46f, 1};
inline constexpr Color kHandbrake{1.0f, 0.66f, 0.16f, 0.92f};
inline constexpr Color kNitrous{0.25f, 0.65f, 1.0f, 0.92f};
inline constexpr Color kFlash{0.92f, 0.88f, 0.45f, 0.92f};
inline constexpr Color kSwitch{0.24f, 0.27f, 0.33f, 0.9f};
inline constexpr float kPlateCorner = 14;
}  // namespace look

// A rounded dark plate.
engine::ui::Image* Plate(const std::string& name, engine::Transform* parent, const engine::ui::Placement& p,
                         engine::Color color = look::kPlate);
// A label that never takes pointers (so the control under it does).
engine::ui::Text* Label(const std::string& name, engine::Transform* parent, const engine::ui::Placement& p,
                        const std::string& text, int size, engine::Color color = look::kText,
                        engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter, bool bold = false);
// An image of a sprite that never takes pointers.
engine::ui::Image* Picture(const std::string& name, engine::Transform* parent, const engine::ui::Placement& p,
                           const SpritePtr& sprite, engine::Color color = engine::Color::white());
// A round button (the sprite tinted `color`) with a white icon filling `iconScale` of it; its
// colour block darkens it while pressed.
engine::ui::Button* RoundButton(const std::string& name, engine::Transform* parent, const engine::ui::Placement& p,
                                engine::Color color, const SpritePtr& icon, float iconScale = 0.6f);

}  // namespace content::ui_art
