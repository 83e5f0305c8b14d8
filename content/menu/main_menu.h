#pragma once
// Scene 1, the main menu and garage: the lit workshop with the shown bus on its turntable, the
// menus (play, race, garage, options, more), the coin balance, the dialogs and the loading
// screen, all run by TROVA_ZR_MainMenuHandler and the garage screen TROVA_ZR_ModHandler.
//
// Object names scripts press (docs/garage.md has the whole list): "SinglePlayer" (play), "MultiPlayer" (race),
// "GarageButton", "OptionsButton", "MoreButton", "QuitButton", "PrevBusButton", "NextBusButton",
// "BuyCarButton", "SelectCarButton", the mode cards "ModeOneWay" .. "ModeBomb", the scene cards
// "SceneDay" .. "SceneSnow", "EasyRace", "MediumRace", "HardRace", the garage's "UpgradesTab",
// "ColorsTab", "WheelsTab", "SpeedUpgradeButton", "Color_Orange", "Wheel_2", "PrivacyOKButton".
#include "engine/core/scene.h"

namespace content {

void BuildMainMenu(engine::Scene& scene);

}  // namespace content
