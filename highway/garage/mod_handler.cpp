/*
 * Shows the selected bus's figures on the garage screen and carries out the steps its buttons ask
 * for. Update follows the main menu's carIndex to the bus on show, while the steps look it up
 * through ActiveApplier, change its fields and call UpdateStats, which writes the vehicle and
 * saves. The Upgrade steps charge nothing themselves; payment is the caller's part, and only
 * BuyProperty charges here. ChooseClass must run before CheckButtonsforColors, because the second
 * reads the press count the first has just changed.
 */
#include "highway/garage/mod_handler.h"

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/math/mathf.h"
#include "engine/prefs/player_prefs.h"
#include "highway/assets/wheels.h"
#include "highway/garage/mod_applier.h"
#include "highway/menu/main_menu_handler.h"
#include "highway/menu/purchase.h"
#include "player_data/pref_keys.h"

using namespace engine;

namespace {
constexpr Color kChosenClassTab{0.65f, 1, 0, 1};
constexpr float kBarEase = 5;          // 1/s
constexpr float kFullSpeedBar = 350;   // km/h
constexpr float kFullHelperBar = 10;

void EaseBar(const Handle<ui::Image>& bar, float target, float dt) {
  // Each frame covers 5 * dt of the remaining gap, about 8% at 60 frames a second, so the bar
  // slows as it nears its target. The target is held to 0..1, so a figure above full scale just
  // fills the bar.
  if (ui::Image* b = bar) b->fillAmount = Mathf::Lerp(b->fillAmount, Mathf::Clamp01(target), kBarEase * dt);
}
void ShowFigure(const Handle<ui::Text>& t, const std::string& s) {
  if (ui::Text* text = t; text && text->text != s) text->text = s;
}
}  // namespace

const MethodTable* TROVA_ZR_ModHandler::methods() const {
  using M = TROVA_ZR_ModHandler;
  // Coroutines are started and stopped by these names, so "WAIT" must match the string used in
  // Purchased. The table is built once and shared by all instances.
  static const MethodTable t = MethodTable()
                                   .Message("UpgradeSpeed", &M::UpgradeSpeed)
                                   .Message("UpgradeHandling", &M::UpgradeHandling)
                                   .Message("UpgradeBrake", &M::UpgradeBrake)
                                   .Message("UpgradeSirenhere", &M::UpgradeSirenhere)
                                   .Message("UpgradeNOShere", &M::UpgradeNOShere)
                                   .Message("UpgradeTurbohere", &M::UpgradeTurbohere)
                                   .Coroutine("WAIT", &M::WAIT);
  return &t;
}

TROVA_ZR_ModApplier* TROVA_ZR_ModHandler::ActiveApplier() { return FindObjectOfType<TROVA_ZR_ModApplier>(); }

void TROVA_ZR_ModHandler::Awake() {
  // The paint button's colour stands for all three tabs and must be taken before
  // CheckButtonsforColors tints any of them.
  if (ui::Button* b = bodyPaintButton) orgButtonColor = b->image()->color;
}

void TROVA_ZR_ModHandler::OnEnable() { instance_.Claim(*this); }
void TROVA_ZR_ModHandler::OnDisable() { instance_.Release(*this); }

void TROVA_ZR_ModHandler::Update() {
  if (!menuHandler) menuHandler = TROVA_ZR_MainMenuHandler::Instance();
  TROVA_ZR_MainMenuHandler* menu = menuHandler;
  if (!menu) return;
  // A negative index turns into a huge unsigned one and fails the size tests below, so -1 simply
  // gives no car and no applier.
  const size_t i = static_cast<size_t>(menu->carIndex);
  currentCar = i < menu->currentCarControllers.size() ? menu->currentCarControllers[i].get() : nullptr;
  currentApplier = i < menu->currentModAppliers.size() ? menu->currentModAppliers[i].get() : nullptr;
  TROVA_GVM_CarControllerV3* car = currentCar;
  TROVA_ZR_ModApplier* applier = currentApplier;
  if (!car || !applier) return;
  const float dt = Time::deltaTime();
  // A 160 km/h bus aims at 160/350, about 0.46, and the bar for an upgrade end of 220 at about
  // 0.63.
  EaseBar(speedBar, car->maxspeed / kFullSpeedBar, dt);
  EaseBar(handlingBar, car->highwaySteeringHelper / kFullHelperBar, dt);
  EaseBar(brakeBar, car->highwayBrakingHelper / kFullHelperBar, dt);
  EaseBar(maxSpeedBar, applier->maxUpgradeSpeed / kFullSpeedBar, dt);
  EaseBar(maxHandlingBar, applier->maxUpgradeHandling / kFullHelperBar, dt);
  EaseBar(maxBrakeBar, applier->maxUpgradeBrake / kFullHelperBar, dt);
  ShowFigure(speedUpgradeLevel, ToString(applier->speedLevel(), "F0"));
  ShowFigure(handlingUpgradeLevel, ToString(applier->handlingLevel(), "F0"));
  ShowFigure(brakeUpgradeLevel, ToString(applier->brakeLevel(), "F0"));
  const GameObject* front = applier->attachedFrontSiren;
  // A siren that is owned but taken off reads OFF, while nitrous and turbo show only whether they
  // were bought.
  ShowFigure(sirenUpgradeLevel, applier->isSirenPurchased && front && front->activeSelf() ? "ON" : "OFF");
  ShowFigure(nosUpgradeLevel, applier->isNOSPurchased ? "ON" : "OFF");
  ShowFigure(turboUpgradeLevel, applier->isTurboPurchased ? "ON" : "OFF");
}

void TROVA_ZR_ModHandler::ChooseClass(GameObject* activeClass) {
  ++a;
  for (const Handle<GameObject>* panel : {&colorClass, &wheelClass, &upgradesClass})
    if (GameObject* p = *panel) p->SetActive(false);
  if (!activeClass) return;
  const std::string& n = activeClass->name;
  // The panel is recognised by its object name, so renaming one of these objects stops its tab
  // from opening it.
  if (n == "Wheels" || n == "Colors" || n == "Upgrades") {
    // From a = 0 the first press makes it 1 and opens the panel. The next press, on whichever tab,
    // makes it 2: the panels stay closed and the count returns to 0.
    if (a == 1) {
      activeClass->SetActive(true);
    } else {
      a = 0;
    }
  }
}

void TROVA_ZR_ModHandler::CheckButtonsforColors(ui::Button* activeButton) {
  for (const Handle<ui::Button>* b : {&bodyPaintButton, &rimButton, &upgradeButton})
    if (ui::Button* button = *b) button->image()->color = orgButtonColor;
  if (activeButton) activeButton->image()->color = a == 1 ? kChosenClassTab : orgButtonColor;
}

void TROVA_ZR_ModHandler::Purchased() {
  if (GameObject* notice = TEXTbUY) {
    notice->SetActive(true);
    // Restarts the wait. With a second step 2 s after the first, the old wait would hide the
    // notice 1 s later; this way it stays for the full 3 s.
    StopCoroutine("WAIT");
    StartCoroutine("WAIT");
  }
}

Routine TROVA_ZR_ModHandler::WAIT() {
  co_await WaitForSeconds(3);
  // The handle is read again after the wait, as the notice may have gone in the meantime.
  if (GameObject* notice = TEXTbUY) notice->SetActive(false);
}

void TROVA_ZR_ModHandler::UpgradeSpeed() {
  TROVA_ZR_ModApplier* ap = ActiveApplier();
  if (!ap) return;
  Purchased();
  // At level 5 the level stays as it is, but the state is still applied and saved.
  if (ap->speedLevel() + 1 <= TROVA_ZR_ModApplier::kMaxLevel) ap->SetSpeedLevel(ap->speedLevel() + 1);
  // The top speed just bought replaces one saved in the tuning workshop (which a bus made later
  // would otherwise put back over the level paid for).
  PlayerPrefs::DeleteKey(ap->Key(VehicleSuffix::MaximumSpeed));
  ap->UpdateStats();
}

void TROVA_ZR_ModHandler::UpgradeHandling() {
  TROVA_ZR_ModApplier* ap = ActiveApplier();
  if (!ap) return;
  Purchased();
  if (ap->handlingLevel() + 1 <= TROVA_ZR_ModApplier::kMaxLevel) ap->SetHandlingLevel(ap->handlingLevel() + 1);
  ap->UpdateStats();
}

void TROVA_ZR_ModHandler::UpgradeBrake() {
  TROVA_ZR_ModApplier* ap = ActiveApplier();
  if (!ap) return;
  Purchased();
  if (ap->brakeLevel() + 1 <= TROVA_ZR_ModApplier::kMaxLevel) ap->SetBrakeLevel(ap->brakeLevel() + 1);
  ap->UpdateStats();
}

void TROVA_ZR_ModHandler::UpgradeSirenhere() {
  TROVA_ZR_ModApplier* ap = ActiveApplier();
  if (!ap) return;
  Purchased();
  ap->isSirenPurchased = true;
  // Must come before the toggle, which does nothing until a siren is built. On a first purchase
  // with the siren stored as off, this builds it hidden and the toggle shows it; later calls find
  // it built and only flip it.
  ap->UpdateStats();
  ap->ToggleSirenhere();
}

void TROVA_ZR_ModHandler::UpgradeNOShere() {
  TROVA_ZR_ModApplier* ap = ActiveApplier();
  if (!ap) return;
  Purchased();
  ap->isNOSPurchased = true;
  ap->UpdateStats();
}

void TROVA_ZR_ModHandler::UpgradeTurbohere() {
  TROVA_ZR_ModApplier* ap = ActiveApplier();
  if (!ap) return;
  Purchased();
  ap->isTurboPurchased = true;
  ap->UpdateStats();
}

void TROVA_ZR_ModHandler::ChangeChassisColorhere(Color color) {
  TROVA_ZR_ModApplier* ap = ActiveApplier();
  if (!ap) return;
  ap->bodyColor = color;
  ap->UpdateStats();
}

void TROVA_ZR_ModHandler::ChangeWheels(int wheelIndex) {
  TROVA_ZR_ModApplier* ap = ActiveApplier();
  const auto catalogue = TROVA_ZR_Wheels::Instance();
  const TROVA_ZR_Wheels::Wheels* w = catalogue ? catalogue->At(wheelIndex) : nullptr;
  if (!ap || !w || !w->wheel) return;
  // Index and template are set together because UpdateStats stores the one and fits the other. A
  // wheel missing from the catalogue has returned above with nothing changed.
  ap->wheelIndex = wheelIndex;
  ap->selectedWheel = w->wheel;
  ap->UpdateStats();
}

bool TROVA_ZR_ModHandler::BuyProperty(int price, std::string_view prefsKey) {
  // Owned already (the key is there; a second tap before the button shows it): nothing to pay.
  if (PlayerPrefs::HasKey(prefsKey)) return false;
  // The key is written inside the purchase step, so it is not set without the payment. A false
  // result means nothing was charged.
  return purchase::Buy(price, [&] { purchase::Own(prefsKey); });
}
