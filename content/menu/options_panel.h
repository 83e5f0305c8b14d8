#pragma once
// The options of the menu and of the pause menu, in three tabs: GENERAL (music and sound, volume,
// the music track), CONTROLS (how the bus steers on a phone: touch buttons or tilt, and the keys
// that drive) and QUALITY (low, medium or high picture and, in the full form, the four
// image-effect switches). Its close button is "<name>Close"; the caller binds it.
#include <string>

#include "content/menu/menu_extras.h"
#include "engine/ui/build.h"

namespace content::menu {

struct OptionsPanel {
  engine::ui::Image* panel = nullptr;
  engine::ui::Button* close = nullptr;
};

// `music` is the scene's music player, when it has one (the switch works without).
OptionsPanel BuildOptionsPanel(const std::string& name, engine::Transform* parent, const engine::ui::Placement& p,
                               bool withEffects, const MenuMusic& music = {});

}  // namespace content::menu
