#pragma once
// On a desktop the on-screen pedals and buttons are in the way while a keyboard or a game
// controller drives: they fade out as soon as a bound key, controller button or stick works any
// of them, and come back at the next touch or mouse press (which also works the control under it,
// as a finger would). Hidden, they still take pointers: only their look goes.
//
// Sits on the controls' canvas; `groups` are faded together (the canvas's own and the
// dashboard switches').
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"

class GVM_UIDashboardButton;
class TROVA_GVM_UIController;

class OnScreenControlsVisibility final : public engine::Component {
 public:
  std::vector<engine::Handle<engine::ui::CanvasGroup>> groups;
  float fadeSeconds = 0.25f;  // real seconds to fade out (coming back is at once)

  bool hidden() const { return hidden_; }

  void Start() override;
  void Update() override;

 private:
  bool HardwareDrives() const;
  // The scene's controls and switches, taken before the first frame (the scene builds them with
  // the dashboard), so a frame looks them over without allocating.
  std::vector<engine::Handle<TROVA_GVM_UIController>> controls_;
  std::vector<engine::Handle<GVM_UIDashboardButton>> switches_;
  bool hidden_ = false;
  float alpha_ = 1;
};
