#pragma once
// The level pause menu and the buttons that go back to the start-up scene (build index 0, whose
// loader opens the main menu).
//
// Both ways back set the time scale to 1 before they wait or load: a paused game's game-time
// wait would never end, and the loader's own 3 s wait would never end either.
#include "engine/core/component.h"
#include "engine/core/object.h"

class TROVA_Pause : public engine::Component {
 public:
  engine::Handle<engine::GameObject> pause;  // the pause panel
  bool gamepaused = false;
  engine::Handle<engine::GameObject> winpanel, losepanel, loadingpanel;

  // Pauses a running game (time scale 0, the cursor and the pause panel shown, an interstitial
  // and a banner asked for) or resumes a paused one (and hides the banner).
  void pauseMenu();
  void unpause();
  // Back to the start-up scene behind the loading panel.
  void Mainhere();
  engine::Routine waithere();

  const engine::MethodTable* methods() const override;
};

class TROVA_Try : public engine::Component {
 public:
  engine::Handle<engine::GameObject> loadingpanel;

  // Shows the loading panel; 3 s later hides it and loads the start-up scene.
  void Mainhere();
  engine::Routine waithere();

  const engine::MethodTable* methods() const override;
};
