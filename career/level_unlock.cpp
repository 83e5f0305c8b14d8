/*
 * Sells levels for coins and keeps the shop's slots in step with the stored preferences. The four
 * click handlers lead to Buy, which charges, records the level, saves and opens the confirmation.
 * popuplevelbought closes that later, or OnDisable does if the screen goes first. Ownership is not
 * cached in the screen, since Update rereads it from the store.
 */
#include "career/level_unlock.h"

#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "player_data/coins.h"
#include "player_data/pref_keys.h"

using namespace engine;

namespace {
// Acts only on a real change, because Update comes through here every frame for owned slots.
void SetShown(GameObject* g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}

// The accessor finds the screen in the scene when nothing is cached.
template <class T, class Cached>
T* FindScreen(const Cached& cached) {
  // The cache holds the template base, so the cast relies on the claimed object really being a T.
  if (cached) return static_cast<T*>(cached.get());
  return engine::FindObjectOfType<T>();
}
}  // namespace

bool LevelUnlockScreen::Owned(int level) { return PlayerPrefs::GetInt(PrefKeys::Level(level)) == 1; }

const MethodTable* LevelUnlockScreen::methods() const {
  static const MethodTable t = MethodTable()
                                   .Message("buyScene1", &LevelUnlockScreen::buyScene1)
                                   .Message("buyScene2", &LevelUnlockScreen::buyScene2)
                                   .Message("buyScene3", &LevelUnlockScreen::buyScene3)
                                   .Message("buyScene4", &LevelUnlockScreen::buyScene4)
                                   .Coroutine("popuplevelbought", &LevelUnlockScreen::popuplevelbought);
  return &t;
}

void LevelUnlockScreen::HideSlot(int slot) {
  // Slots count from 1 and the arrays from 0, so slot 3 uses Image2 and button3; a slot outside 1
  // to 4 would read past the arrays.
  const Handle<ui::Image>* locks[] = {&Image, &Image1, &Image2, &Image3};
  const Handle<ui::Button>* buttons[] = {&button1, &button2, &button3, &button4};
  if (ui::Image* lock = *locks[slot - 1]) SetShown(lock->gameObject(), false);
  if (ui::Button* buy = *buttons[slot - 1]) SetShown(buy->gameObject(), false);
}

void LevelUnlockScreen::Buy(int slot) {
  const int level = LevelOf(slot);
  // Owned already (a second tap before the button hid, or a purchase made elsewhere): no charge.
  if (Owned(level)) {
    HideSlot(slot);
    return;
  }
  // The charge comes before the level is recorded, so a failed Spend leaves the level locked.
  if (!coins::Spend(Price(slot))) {
    SetShown(popupnotenoughmoney.get(), true);
    return;
  }
  PlayerPrefs::SetInt(PrefKeys::Level(level), 1);
  // The coins and the level reach the disk together.
  PlayerPrefs::Save();
  SetShown(popupbought.get(), true);
  popupOpen_ = true;
  StartCoroutine("popuplevelbought", popuplevelbought());
  HideSlot(slot);
}

Routine LevelUnlockScreen::popuplevelbought() {
  co_await WaitForSeconds(kPopupSeconds);
  SetShown(popupbought.get(), false);
  popupOpen_ = false;
}

void LevelUnlockScreen::OnDisable() {
  // A screen that did not open the confirmation leaves popupbought alone.
  if (!popupOpen_) return;
  popupOpen_ = false;
  SetShown(popupbought.get(), false);
}

void LevelUnlockScreen::Update() {
  // On screen 2 the slots 1 to 4 stand for levels 9 to 12.
  for (int slot = 1; slot <= kSlots; ++slot)
    if (Owned(LevelOf(slot))) HideSlot(slot);
}

TROVA_LevelUnlock* TROVA_LevelUnlock::Instance() { return FindScreen<TROVA_LevelUnlock>(_instance); }
TROVA_LevelUnlock1* TROVA_LevelUnlock1::Instance() { return FindScreen<TROVA_LevelUnlock1>(_instance); }
TROVA_LevelUnlock2* TROVA_LevelUnlock2::Instance() { return FindScreen<TROVA_LevelUnlock2>(_instance); }
TROVA_LevelUnlock3* TROVA_LevelUnlock3::Instance() { return FindScreen<TROVA_LevelUnlock3>(_instance); }
TROVA_LevelUnlock4* TROVA_LevelUnlock4::Instance() { return FindScreen<TROVA_LevelUnlock4>(_instance); }
