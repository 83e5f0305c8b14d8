#pragma once
// The options panel of the menu and of the pause menu: how the bus steers on a phone (touch
// buttons or tilt), the picture's quality (low, medium, high) and, in its full form, the four
// image-effect switches. Its close button is "<name>Close"; the caller binds it.
#include <string>

#include "engine/ui/build.h"

namespace content::menu {

struct OptionsPanel {
  engine::ui::Image* panel = nullptr;
  engine::ui::Button* close = nullptr;
};

OptionsPanel BuildOptionsPanel(const std::string& name, engine::Transform* parent, const engine::ui::Placement& p,
                               bool withEffects);

}  // namespace content::menu
