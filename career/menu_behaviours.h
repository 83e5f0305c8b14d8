#pragma once
// Small interface behaviours the menus share: a sliding panel, a self-hiding image, a button
// recolour, a touch turntable, a spinner and a vibration button.
#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/math/vector.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

// Slides its object towards `finalPosition`, a tenth of the remaining way each frame, and jumps
// back to where it started when disabled (so it slides in again when shown). Positions are the
// anchored position (x, y) for an interface element, the local position otherwise.
class AnimScript : public engine::Component {
 public:
  engine::Vector3 finalPosition;

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::Vector3 Position() const;
  void SetPosition(engine::Vector3 p);
  engine::Vector3 start_;
};

// Hides `Img` 0.8 s of game time after it is enabled.
class TROVA_AnimationEventExtension : public engine::Component {
 public:
  static constexpr float kDelay = 0.8f;
  engine::Handle<engine::GameObject> Img;

  void OnEnable() override;

 private:
  engine::Routine HideLater();
};

// Gives `button1` the colour `wantedcolor` in its normal, highlighted and pressed states.
class TROVA_BUTTONCOLORCHANGE : public engine::Component {
 public:
  engine::Handle<engine::ui::Button> button1;
  engine::Color wantedcolor = engine::Color::white();

  void changebuttoncolor();
  const engine::MethodTable* methods() const override;
};

// While the first finger moves, turns its object about world up by the finger's horizontal
// movement (pixels) x roatateSpeedModifier degrees.
class TROVA_TouchRotate : public engine::Component {
 public:
  float roatateSpeedModifier = 0.5f;
  void Update() override;
};

// Turns its object about world up by `rotatespeed` degrees every frame.
class TROVA_Rotate : public engine::Component {
 public:
  float rotatespeed = 1;
  void Update() override;
};

// One short vibration: a rumble on every attached game controller (none attached: nothing).
class TROVA_Vibrate : public engine::Component {
 public:
  void vibration();
  const engine::MethodTable* methods() const override;
};
