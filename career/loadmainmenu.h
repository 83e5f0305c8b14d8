#pragma once
// The start-up scene's one job: show the loading picture for a moment, then open the main menu.
#include "engine/core/component.h"

class TROVA_loadmainmenu : public engine::Component {
 public:
  void loadingmainmenu();  // opens the main menu (scene 1)

  const engine::MethodTable* methods() const override;
  void Start() override;
};
