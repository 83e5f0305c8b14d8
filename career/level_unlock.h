#pragma once
// The level shop: twenty levels on five unlock screens of four slots each. Slot n (1..4) of screen
// s (0..4) holds level 4 s + n, stored as "Level%02d" (1 = owned, absent = locked), and costs
// 1000 n coins on every screen. A bought slot shows no lock and no buy button, now and after any
// restart: the screen derives that from the store every frame.
//
// The five screens are one implementation (LevelUnlockScreen) told which screen it is; the five
// class names are thin names over it, each with its own scene instance.
//
// Buying is the coin helpers' spending pattern: the fresh balance must cover the price, the level
// key and the coins are written together and saved at once, and a level already owned is never
// charged again (a double tap on the buy button pays once).
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"
#include "engine/ui/selectable.h"
#include "engine/ui/graphic.h"

class LevelUnlockScreen : public engine::Component {
 public:
  static constexpr int kSlots = 4;
  static constexpr int kScreens = 5;
  static constexpr float kPopupSeconds = 2;  // game time the confirmation stays up

  // Lock images and buy buttons of slots 1 to 4.
  engine::Handle<engine::ui::Image> Image, Image1, Image2, Image3;
  engine::Handle<engine::ui::Button> button1, button2, button3, button4;
  engine::Handle<engine::GameObject> popupbought, popupnotenoughmoney;

  // Price of slot 1..4, the same on every screen.
  static int Price(int slot) { return 1000 * slot; }
  // The level of slot 1..4 on this screen (1..20).
  int LevelOf(int slot) const { return kSlots * screen_ + slot; }
  int screen() const { return screen_; }
  // The level is owned: its key holds 1.
  static bool Owned(int level);

  // Click handlers of the four buy buttons.
  void buyScene1() { Buy(1); }
  void buyScene2() { Buy(2); }
  void buyScene3() { Buy(3); }
  void buyScene4() { Buy(4); }
  // Closes the confirmation pop-up 2 s after a purchase.
  engine::Routine popuplevelbought();

  void Update() override;
  // A screen put away while its confirmation is up closes it: the routine that would have closed
  // it stops with the screen.
  void OnDisable() override;
  const engine::MethodTable* methods() const override;

 protected:
  explicit LevelUnlockScreen(int screen) : screen_(screen) {}

 private:
  void Buy(int slot);
  void HideSlot(int slot);
  int screen_;
  bool popupOpen_ = false;  // this screen showed the confirmation and it has not closed yet
};

// Screen s's own name and scene instance.
template <int Screen>
class LevelUnlockOf : public LevelUnlockScreen {
 public:
  LevelUnlockOf() : LevelUnlockScreen(Screen) {}
  void OnEnable() override { _instance.Claim(static_cast<LevelUnlockOf&>(*this)); }
  void OnDisable() override {
    _instance.Release(*this);
    LevelUnlockScreen::OnDisable();
  }

 protected:
  static inline engine::SceneInstance<LevelUnlockOf> _instance;
};

// Levels 1-4 ("Level01".."Level04"), 5-8, 9-12, 13-16 and 17-20.
class TROVA_LevelUnlock final : public LevelUnlockOf<0> {
 public:
  static TROVA_LevelUnlock* Instance();
};
class TROVA_LevelUnlock1 final : public LevelUnlockOf<1> {
 public:
  static TROVA_LevelUnlock1* Instance();
};
class TROVA_LevelUnlock2 final : public LevelUnlockOf<2> {
 public:
  static TROVA_LevelUnlock2* Instance();
};
class TROVA_LevelUnlock3 final : public LevelUnlockOf<3> {
 public:
  static TROVA_LevelUnlock3* Instance();
};
class TROVA_LevelUnlock4 final : public LevelUnlockOf<4> {
 public:
  static TROVA_LevelUnlock4* Instance();
};
