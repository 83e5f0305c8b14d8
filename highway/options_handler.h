#pragma once
// The highway's pause menu: shows itself and stops time when the run controller pauses, and
// carries the pause menu's buttons (resume, restart, back to the menu, options, camera view).
#include <array>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class TROVA_ZR_OptionsHandler : public engine::Component {
 public:
  engine::Handle<engine::GameObject> pausedMenu, pausedButtons, optionsMenu, optionsMenu_PP;

  // Button actions.
  void ResumeGame();
  void RestartGame();
  void MainMenu();
  void OptionsMenu(bool open);
  void ChangeCamera();

  const engine::MethodTable* methods() const override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Paused();
  void Resumed();
  std::array<int, 2> subscriptions_{};
};
