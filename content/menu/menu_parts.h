#pragma once
// The main menu's builders, by part (content/menu/main_menu.cpp assembles them).
#include "engine/core/transform.h"

class TROVA_ZR_MainMenuHandler;

namespace content::menu {

// The garage screen (the menu's carSelectionMenu): class tabs, the upgrades with their bars,
// colours and wheels. Returns the panel.
engine::GameObject* BuildGaragePanel(engine::Transform* parent, TROVA_ZR_MainMenuHandler& menu);

}  // namespace content::menu
