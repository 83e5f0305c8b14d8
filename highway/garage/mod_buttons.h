#pragma once
// One button component per item the garage sells, each bound to its button's click: an upgrade
// (speed, handling or brake level, siren, nitrous, turbo), a body colour, or a wheel. Each shows
// its price on its label while the item can be bought and "UPGRADED" or "UNLOCKED" once it is,
// and acts on the first active modification applier of the scene (in the garage, the shown bus's).
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class TROVA_ZR_ModApplier;
class TROVA_ZR_ModHandler;

class TROVA_ZR_ModificationUpgrade : public engine::Component {
 public:
  enum class UpgradeClass { Speed = 0, Handling = 1, Brake = 2, Siren = 3, NOS = 4, Turbo = 5 };

  UpgradeClass upgradeClass = UpgradeClass::Speed;
  engine::Handle<TROVA_ZR_ModApplier> applier;
  int upgradePrice = 0;  // coins per level, or for the item
  bool fullyUpgraded = false;
  engine::Handle<engine::ui::Text> priceLabel;
  engine::Handle<engine::ui::Image> priceImage;
  engine::Handle<engine::GameObject> failedpanel;

  void OnClick();
  void Start() override;
  void Update() override;
};

class TROVA_ZR_ModificationColor : public engine::Component {
 public:
  enum class pickedColor { Orange = 0, Red = 1, Green = 2, Blue = 3, Yellow = 4, Black = 5, White = 6, Cyan = 7, Magenta = 8, Pink = 9 };

  pickedColor _pickedColor = pickedColor::Orange;
  int colorPrice = 0;
  bool unlocked = false;
  engine::Handle<engine::ui::Text> priceLabel;
  engine::Handle<engine::ui::Image> priceImage;

  // The paint of each picked colour. Orange is red plus half of green taken component by
  // component, alpha included: (1, 0.5, 0, 1.5).
  static engine::Color ColorOf(pickedColor c);
  static const char* NameOf(pickedColor c);

  void OnClick();
  void Start() override;
  void Update() override;
};

class TROVA_ZR_ModificationWheel : public engine::Component {
 public:
  int wheelIndex = 0;
  bool unlocked = false;
  engine::Handle<engine::ui::Text> priceLabel;
  engine::Handle<engine::ui::Image> priceImage;
  engine::Handle<engine::GameObject> failedpanel;

  int wheelPrice() const;  // the catalogue's price of `wheelIndex` (0 outside it)

  void OnClick();
  void Start() override;
  void Update() override;
};
