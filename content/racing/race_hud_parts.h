#pragma once
// What the race HUD's builders share (race_hud.cpp, race_hud_menus.cpp): its colours and a few
// pieces on top of the interface art's plates and labels.
#include <functional>
#include <string>

#include "content/ui/widgets.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/build.h"
#include "racing/race_ui.h"

namespace content::race_hud {

namespace colours {
using engine::Color;
inline constexpr Color kGold = Color::FromBytes(255, 206, 64);
inline constexpr Color kSilver = Color::FromBytes(200, 208, 220);
inline constexpr Color kBronze = Color::FromBytes(214, 130, 70);
inline constexpr Color kPlayer = Color::FromBytes(96, 232, 120);
inline constexpr Color kWarning = Color::FromBytes(226, 44, 36);
inline constexpr Color kGo = Color::FromBytes(62, 170, 86);
inline constexpr Color kButton = Color::FromBytes(38, 46, 62);
inline constexpr Color kOrange = Color::FromBytes(247, 147, 30);
inline constexpr Color kNitro = Color::FromBytes(70, 160, 255);
inline constexpr Color kBackdrop{0.0f, 0.01f, 0.03f, 0.55f};
}  // namespace colours

// A text drawn a second time behind itself, offset and dark, so it reads over sky and sun alike.
class TextShadow final : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> source;
  float alpha = 0.7f;
  void LateUpdate() override;
};

// A label with its shadow under `parent`; returns the label (the one the HUD writes).
engine::ui::Text* ShadowedLabel(const std::string& name, engine::Transform* parent, const engine::ui::Placement& p, int size,
                                engine::Color color, engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter);
// A rounded button with a bold caption.
engine::ui::Button* TextButton(const std::string& name, engine::Transform* parent, const engine::ui::Placement& p,
                               const std::string& caption, engine::Color color, int size = 26);
// A row of a racer list: the five texts at the given x positions and widths in `row` (position,
// name, vehicle, best lap, total time; a width of 0 leaves that text out). The row is what shows
// and hides, so it is the position text's parent.
CVLN::TROVA_RaceUI::RacerInfoUI RacerRow(engine::Transform* row, const float (&x)[5], const float (&width)[5], int size);

// The menus over the race: the starting grid, pause, the fail panel, the results, the replay's
// controls, the not-enough-coins note and the fade (race_hud_menus.cpp).
void BuildRaceMenus(engine::Transform* canvas, CVLN::TROVA_RaceUI& ui);

}  // namespace content::race_hud
