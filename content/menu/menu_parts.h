#pragma once
// The main menu's builders, by part (content/menu/main_menu.cpp assembles them).
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"

class TROVA_ZR_MainMenuHandler;

namespace content::menu {

// The garage screen (the menu's carSelectionMenu): class tabs, the upgrades with their bars,
// colours and wheels. Returns the panel.
engine::GameObject* BuildGaragePanel(engine::Transform* parent, TROVA_ZR_MainMenuHandler& menu);
// The level selection (the menu's MODELEVEL): the five unlock screens, PLAY for bought levels,
// the valley cup. Its pop-up that waits for a press joins `dialogs` (closed by Escape first).
engine::GameObject* BuildLevelSelection(engine::Transform* root, TROVA_ZR_MainMenuHandler& menu,
                                        std::vector<engine::Handle<engine::GameObject>>& dialogs);

}  // namespace content::menu
