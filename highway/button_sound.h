#pragma once
// The click of an interface button: a click on its element plays the click sound (the
// properties asset's `buttonClickAudioClip` unless `clickSound` names another) at the main
// camera, heard through the listener's pause and volume (the game's sound settings still apply).
// On a button it listens to the button's own click, so a button that closes the panel it sits
// on still clicks; on any other element it takes the pointer click. The game's scenes give one
// to every button that does something when clicked (content/scene_sound.h).
#include <string>

#include "engine/core/component.h"
#include "engine/ui/pointer.h"

class TROVA_ZR_ButtonSound : public engine::Component, public engine::ui::PointerClickHandler {
 public:
  std::string clickSound;  // a clip name; empty: the properties asset's

  void Play();

  void Awake() override;
  void OnPointerClick(engine::ui::PointerEventData& e) override;

 private:
  bool onButton_ = false;
};
