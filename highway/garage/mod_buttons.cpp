/*
 * Keeps each garage button's price tag in step with what the bus owns, and turns a press into a
 * purchase or into applying what is owned. Start finds the label and image, Update polls the owned
 * state every frame, and OnClick reads that state again before it charges. Colours and wheels are
 * owned per bus by the mere presence of a preference key, while upgrades are read from the
 * applier's levels and flags. The buttons leave changes to the vehicle to TROVA_ZR_ModHandler.
 */
#include "highway/garage/mod_buttons.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "highway/assets/wheels.h"
#include "highway/garage/mod_applier.h"
#include "highway/garage/mod_handler.h"
#include "highway/menu/purchase.h"
#include "player_data/pref_keys.h"

using namespace engine;

namespace {
// Called every frame by the Update methods, so the image and text are written only when they
// differ from what is wanted. The price and its image show while the item is for sale, and `done`
// replaces the price afterwards.
void ShowItemPrice(const Handle<ui::Text>& label, const Handle<ui::Image>& image, bool forSale, int price, const char* done) {
  if (ui::Image* i = image; i && i->enabled() != forSale) i->SetEnabled(forSale);
  if (ui::Text* t = label) {
    const std::string s = forSale ? std::to_string(price) : done;
    if (t->text != s) t->text = s;
  }
}

// The first text among the button's children and the image among that label's parents.
void FindItemPriceTag(Component& button, Handle<ui::Text>& label, Handle<ui::Image>& image) {
  // Handles that are already assigned are kept. Without a label the image search is skipped, since
  // it climbs from the label's parent and takes the nearest image.
  if (!label) label = button.GetComponentInChildren<ui::Text>(true);
  if (!image && label) {
    for (Transform* t = label->transform()->parent(); t; t = t->parent()) {
      if (auto* i = t->gameObject()->GetComponent<ui::Image>()) {
        image = i;
        break;
      }
    }
  }
}

// With no active applier the name is empty. The colour and wheel buttons then return early, so no
// ownership key is built without a bus.
std::string GarageBusName() {
  const TROVA_ZR_ModApplier* ap = TROVA_ZR_ModHandler::ActiveApplier();
  return ap ? ap->gameObject()->name : std::string();
}

void ShowFailedPanel(const Handle<GameObject>& g) {
  if (GameObject* p = g) p->SetActive(true);
}
}  // namespace

// ---- upgrades ----

void TROVA_ZR_ModificationUpgrade::Start() { FindItemPriceTag(*this, priceLabel, priceImage); }

void TROVA_ZR_ModificationUpgrade::Update() {
  // The applier binds itself here when it is enabled; until one has done so, the scene's active
  // one is used.
  TROVA_ZR_ModApplier* ap = applier ? applier.get() : TROVA_ZR_ModHandler::ActiveApplier();
  if (!ap) return;
  using C = UpgradeClass;
  // Levels are for sale until the last step: at level 4 the price still shows, at 5 the label
  // turns to UPGRADED. Siren, nitrous and turbo are bought once.
  switch (upgradeClass) {
    case C::Speed: fullyUpgraded = ap->speedLevel() == TROVA_ZR_ModApplier::kMaxLevel; break;
    case C::Handling: fullyUpgraded = ap->handlingLevel() == TROVA_ZR_ModApplier::kMaxLevel; break;
    case C::Brake: fullyUpgraded = ap->brakeLevel() == TROVA_ZR_ModApplier::kMaxLevel; break;
    case C::Siren: fullyUpgraded = ap->isSirenPurchased; break;
    case C::NOS: fullyUpgraded = ap->isNOSPurchased; break;
    case C::Turbo: fullyUpgraded = ap->isTurboPurchased; break;
  }
  ShowItemPrice(priceLabel, priceImage, !fullyUpgraded, upgradePrice, "UPGRADED");
}

void TROVA_ZR_ModificationUpgrade::OnClick() {
  TROVA_ZR_ModHandler* handler = TROVA_ZR_ModHandler::Instance();
  TROVA_ZR_ModApplier* ap = applier ? applier.get() : TROVA_ZR_ModHandler::ActiveApplier();
  if (!handler || !ap) return;
  using C = UpgradeClass;
  // A bought siren's button mounts and takes it off for free; nitrous and turbo apply again.
  if (fullyUpgraded) {
    // fullyUpgraded is the value from the last Update, so an item bought this frame does not reach
    // this branch before the next one.
    if (upgradeClass == C::Siren) handler->UpgradeSirenhere();
    if (upgradeClass == C::NOS) handler->UpgradeNOShere();
    if (upgradeClass == C::Turbo) handler->UpgradeTurbohere();
  }
  if (!purchase::CanAfford(upgradePrice)) ShowFailedPanel(failedpanel);
  if (fullyUpgraded) return;
  // Read afresh: a second press in the frame of the first sees the item at its end.
  bool atEnd = false;
  // For whole numbers this means "5 or more". If a first press has just raised level 4 to 5 while
  // fullyUpgraded is still false, the second press stops here without a charge.
  switch (upgradeClass) {
    case C::Speed: atEnd = ap->speedLevel() > TROVA_ZR_ModApplier::kMaxLevel - 1; break;
    case C::Handling: atEnd = ap->handlingLevel() > TROVA_ZR_ModApplier::kMaxLevel - 1; break;
    case C::Brake: atEnd = ap->brakeLevel() > TROVA_ZR_ModApplier::kMaxLevel - 1; break;
    case C::Siren: atEnd = ap->isSirenPurchased; break;
    case C::NOS: atEnd = ap->isNOSPurchased; break;
    case C::Turbo: atEnd = ap->isTurboPurchased; break;
  }
  if (atEnd) return;
  // The balance check above only opens the panel and does not return, so declining a price the
  // balance does not cover is left to Buy. The upgrade is passed in as a step so that it goes
  // together with the payment.
  purchase::Buy(upgradePrice, [&] {
    switch (upgradeClass) {
      case C::Speed: handler->UpgradeSpeed(); break;
      case C::Handling: handler->UpgradeHandling(); break;
      case C::Brake: handler->UpgradeBrake(); break;
      case C::Siren: handler->UpgradeSirenhere(); break;
      case C::NOS: handler->UpgradeNOShere(); break;
      case C::Turbo: handler->UpgradeTurbohere(); break;
    }
  });
}

// ---- colours ----

Color TROVA_ZR_ModificationColor::ColorOf(pickedColor c) {
  switch (c) {
    case pickedColor::Orange: return Color::red() + Color::green() * 0.5f;
    case pickedColor::Red: return Color::red();
    case pickedColor::Green: return Color::green();
    case pickedColor::Blue: return Color::blue();
    case pickedColor::Yellow: return Color::yellow();
    case pickedColor::Black: return Color::black();
    case pickedColor::White: return Color::white();
    case pickedColor::Cyan: return Color::cyan();
    case pickedColor::Magenta: return Color::magenta();
    case pickedColor::Pink: return {1, 0, 0.5f, 1};
  }
  // Reached only by a value that is none of the listed colours, for example 10 cast to the enum.
  return Color::white();
}

// The enum's number is the index into PaintColourNames, so both must keep the same order. The name
// becomes part of the ownership key: changing one would make colours already bought under it look
// unowned.
const char* TROVA_ZR_ModificationColor::NameOf(pickedColor c) {
  const int i = static_cast<int>(c);
  return i >= 0 && i < static_cast<int>(PrefKeys::PaintColourNames.size()) ? PrefKeys::PaintColourNames[static_cast<size_t>(i)].data()
                                                                            : "";
}

void TROVA_ZR_ModificationColor::Start() { FindItemPriceTag(*this, priceLabel, priceImage); }

void TROVA_ZR_ModificationColor::Update() {
  const std::string bus = GarageBusName();
  if (bus.empty()) return;
  const std::string key = PrefKeys::OwnedColor(bus, NameOf(_pickedColor));
  // A free colour is recorded as owned the first time it is seen, so OnClick needs no special case
  // for it. The key test keeps this to one write instead of one per frame.
  if (colorPrice <= 0 && !PlayerPrefs::HasKey(key)) purchase::Own(key);
  unlocked = PlayerPrefs::HasKey(key);
  ShowItemPrice(priceLabel, priceImage, !unlocked, colorPrice, "UNLOCKED");
}

void TROVA_ZR_ModificationColor::OnClick() {
  TROVA_ZR_ModHandler* handler = TROVA_ZR_ModHandler::Instance();
  const std::string bus = GarageBusName();
  if (!handler || bus.empty()) return;
  const std::string key = PrefKeys::OwnedColor(bus, NameOf(_pickedColor));
  // Read afresh: a second tap in the frame of the purchase paints instead of paying again.
  if (!PlayerPrefs::HasKey(key)) {
    if (purchase::CanAfford(colorPrice)) handler->BuyProperty(colorPrice, key);
    // Buying ends the press here without painting; the next tap finds the key and paints.
    return;
  }
  handler->ChangeChassisColorhere(ColorOf(_pickedColor));
}

// ---- wheels ----

int TROVA_ZR_ModificationWheel::wheelPrice() const {
  const auto catalogue = TROVA_ZR_Wheels::Instance();
  const TROVA_ZR_Wheels::Wheels* w = catalogue ? catalogue->At(wheelIndex) : nullptr;
  return w ? w->price : 0;
}

void TROVA_ZR_ModificationWheel::Start() {
  FindItemPriceTag(*this, priceLabel, priceImage);
  const auto catalogue = TROVA_ZR_Wheels::Instance();
  const TROVA_ZR_Wheels::Wheels* w = catalogue ? catalogue->At(wheelIndex) : nullptr;
  // A first value from the catalogue alone. Update replaces it once a bus is present, adding what
  // that bus has bought.
  unlocked = w && w->unlocked;
}

void TROVA_ZR_ModificationWheel::Update() {
  const std::string bus = GarageBusName();
  if (bus.empty()) return;
  const std::string key = PrefKeys::OwnedWheel(bus, wheelIndex);
  const int price = wheelPrice();
  if (price <= 0 && !PlayerPrefs::HasKey(key)) purchase::Own(key);
  const auto catalogue = TROVA_ZR_Wheels::Instance();
  const TROVA_ZR_Wheels::Wheels* w = catalogue ? catalogue->At(wheelIndex) : nullptr;
  // Either is enough: the key unlocks the wheel for this bus only, the catalogue's flag for every
  // bus.
  unlocked = PlayerPrefs::HasKey(key) || (w && w->unlocked);
  ShowItemPrice(priceLabel, priceImage, !unlocked, price, "UNLOCKED");
}

void TROVA_ZR_ModificationWheel::OnClick() {
  TROVA_ZR_ModHandler* handler = TROVA_ZR_ModHandler::Instance();
  const std::string bus = GarageBusName();
  if (!handler || bus.empty()) return;
  const std::string key = PrefKeys::OwnedWheel(bus, wheelIndex);
  const auto catalogue = TROVA_ZR_Wheels::Instance();
  const TROVA_ZR_Wheels::Wheels* w = catalogue ? catalogue->At(wheelIndex) : nullptr;
  // The same test as in Update, made again here so that a second tap after a purchase fits the
  // wheel instead of paying twice.
  if (!PlayerPrefs::HasKey(key) && !(w && w->unlocked)) {
    if (!purchase::CanAfford(wheelPrice())) {
      ShowFailedPanel(failedpanel);
    } else {
      handler->BuyProperty(wheelPrice(), key);
    }
    // Whether bought or refused, the press ends without changing the wheels; an owned wheel is
    // fitted by a further tap.
    return;
  }
  handler->ChangeWheels(wheelIndex);
}
