// The level selection (the menu's MODELEVEL): after a race difficulty, the twenty levels on five
// unlock screens of four, one screen shown at a time. A locked level shows its lock and its buy
// button with the price; a bought one its best time and PLAY, which starts it for the chosen
// difficulty's fee. The valley cup (scene 7) is there too.
#include <string>

#include "career/level_unlock.h"
#include "content/levels/level_circuits.h"
#include "content/menu/menu_parts.h"
#include "content/menu/menu_widgets.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "highway/menu/main_menu_handler.h"
#include "player_data/pref_keys.h"

using namespace engine;
using ui::Placement;
using ui::TextAnchor;

namespace content::menu {

namespace {

// Shows one of the five screens and marks its tab.
class LevelScreenTabs final : public Component {
 public:
  // Screens and tabs are filled in the same turn of the building loop, so index s means a tab and
  // the page it opens.
  std::vector<Handle<GameObject>> screens;
  std::vector<Handle<ui::Button>> tabs;
  int shown = 0;
  void Show(int s) {
    shown = s;
    // SetActive is called just on pages whose state differs, so pressing the open tab switches
    // nothing. Empty handles are skipped here and in the tab loop.
    for (size_t i = 0; i < screens.size(); ++i)
      if (GameObject* g = screens[i]; g && g->activeSelf() != (static_cast<int>(i) == s)) g->SetActive(static_cast<int>(i) == s);
    for (size_t i = 0; i < tabs.size(); ++i)
      if (ui::Button* b = tabs[i]) b->image()->color = static_cast<int>(i) == s ? look::kOrange : look::kSlate;
  }
};

// A slot's PLAY button and best time, shown once its level is bought.
class LevelSlotState final : public Component {
 public:
  int level = 1;
  Handle<GameObject> play;
  Handle<ui::Text> best;
  void Update() override {
    // Ownership is read afresh each frame, so a purchase turns the card over without the buying
    // code having to know this component.
    const bool owned = LevelUnlockScreen::Owned(level);
    if (GameObject* p = play; p && p->activeSelf() != owned) p->SetActive(owned);
    if (ui::Text* t = best) {
      // The default of 0 stands for a level without a stored time, which is why only values above
      // 0 are shown as a best.
      const float b = PlayerPrefs::GetFloat(PrefKeys::LevelBest(level), 0);
      t->text = !owned ? "" : (b > 0 ? "BEST " + LevelTimeText(b) : "NOT RACED YET");
    }
  }
};

// The difficulty chosen and what it costs and pays.
class LevelSelectionLine final : public Component {
 public:
  Handle<ui::Text> text;
  void Update() override {
    const TROVA_ZR_MainMenuHandler* m = TROVA_ZR_MainMenuHandler::Instance();
    ui::Text* t = text;
    if (!m || !t) return;
    const auto d = m->chosenDifficulty();
    static constexpr const char* kNames[] = {"", "EASY", "MEDIUM", "HARD"};
    // The level is checked before it indexes the names, whose entry 0 is only a filler. Level 2
    // gives "MEDIUM", its fee and WIN 2000; any level outside 1 to 3 leaves the line blank.
    t->text = d.level >= 1 && d.level <= 3 ? std::string(kNames[d.level]) + "   FEE " + std::to_string(d.fee) + "   WIN " +
                                                 std::to_string(1000 * d.level)
                                           : "";
  }
};

// Makes a hidden dialog on a half-dark blocker. When closes is false it has no button at all, so
// whoever shows it must also hide it.
GameObject* LevelPopup(const std::string& name, Transform* root, const std::string& title, const std::string& body, bool closes) {
  ui::Image* shade = Blocker(name, root, 0.5f);
  ui::Image* box = Panel("Box", shade->transform(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {480, 220}), look::kGlassLight, 18);
  PanelTitle(box->transform(), title, 480);
  Label("Body", box->transform(), Placement::Anchored({0.5f, 0.5f}, {0, 10}, {440, 60}), body, 20, look::kText);
  GameObject* g = shade->gameObject();
  if (closes) {
    ui::Button* ok = Button(name + "OK", box->transform(), Placement::Anchored({0.5f, 0}, {0, 22}, {200, 54}), "OK", look::kOrange);
    ok->onClick.AddListener(g, [g] { g->SetActive(false); });
  }
  g->SetActive(false);
  return g;
}

// Wraps AddComponent for one screen class in a plain function that returns the common base. This
// lets five different types stand in one table of function pointers and be created in a loop.
template <class Screen>
LevelUnlockScreen* AddScreen(GameObject& g) {
  return g.AddComponent<Screen>();
}

}  // namespace

GameObject* BuildLevelSelection(Transform* root, TROVA_ZR_MainMenuHandler& menu, std::vector<Handle<GameObject>>& dialogs) {
  TROVA_ZR_MainMenuHandler* m = &menu;
  ui::Image* panel = Panel("LevelSelection", root, Placement::Anchored({0, 1}, {296, -96}, {596, 500}));
  Transform* p = panel->transform();
  PanelTitle(p, "CIRCUIT RACE: CHOOSE A LEVEL", 596);
  auto* line = panel->gameObject()->AddComponent<LevelSelectionLine>();
  line->text = Label("Difficulty", p, Placement::Anchored({0.5f, 1}, {0, -64}, {560, 26}), "", 17, look::kGold, TextAnchor::MiddleCenter, true);

  GameObject* bought = LevelPopup("LevelBoughtPopup", root, "LEVEL BOUGHT!", "It is yours for good: race it any time.", false);
  GameObject* poor = LevelPopup("LevelNotEnoughCoins", root, "NOT ENOUGH COINS", "This level costs more coins than you have.", true);
  // Only this popup joins the list that Escape closes. The "bought" popup has neither an OK button
  // nor a place in that list.
  dialogs.emplace_back(poor);

  auto* tabs = panel->gameObject()->AddComponent<LevelScreenTabs>();
  // Entry s decides which class serves tab s, so the order fixes which levels appear under which
  // tab, and kScreens must not exceed the five entries.
  LevelUnlockScreen* (*makers[])(GameObject&) = {&AddScreen<TROVA_LevelUnlock>, &AddScreen<TROVA_LevelUnlock1>, &AddScreen<TROVA_LevelUnlock2>,
                                                 &AddScreen<TROVA_LevelUnlock3>, &AddScreen<TROVA_LevelUnlock4>};
  for (int s = 0; s < LevelUnlockScreen::kScreens; ++s) {
    // Screen s = 2 reads "9-12". The text is worked out apart from LevelOf, so both must agree on
    // four levels to a screen.
    const std::string range = std::to_string(4 * s + 1) + "-" + std::to_string(4 * s + 4);
    ui::Button* tab = Button("LevelsTab" + std::to_string(s + 1), p, Placement::Anchored({0.5f, 1}, {-232.0f + 116.0f * static_cast<float>(s), -108}, {104, 42}),
                             range, look::kSlate, 18);
    tab->onClick.AddListener(tabs, [tabs, s] { tabs->Show(s); });
    tabs->tabs.emplace_back(tab);

    ui::RectTransform* page = ui::CreateElement("LevelScreen" + std::to_string(s + 1), p, Placement::Stretch(16, 92, 16, 140));
    LevelUnlockScreen* screen = makers[s](*page->gameObject());
    screen->popupbought = bought;
    screen->popupnotenoughmoney = poor;
    // The locks, buy buttons and buy methods are three parallel tables for the four slots. Slots
    // count from 1, hence the index n - 1 wherever they are used.
    Handle<ui::Image>* locks[] = {&screen->Image, &screen->Image1, &screen->Image2, &screen->Image3};
    Handle<ui::Button>* buys[] = {&screen->button1, &screen->button2, &screen->button3, &screen->button4};
    void (LevelUnlockScreen::*buy[])() = {&LevelUnlockScreen::buyScene1, &LevelUnlockScreen::buyScene2, &LevelUnlockScreen::buyScene3,
                                          &LevelUnlockScreen::buyScene4};
    for (int n = 1; n <= LevelUnlockScreen::kSlots; ++n) {
      const int level = screen->LevelOf(n);
      const LevelCircuit& c = GetLevelCircuit(level);
      char id[24];
      // Two digits keep the object names even: level 7 gives LevelCard07, PlayLevel07 and
      // BuyLevel07. The 24 characters are enough for any int.
      std::snprintf(id, sizeof id, "%02d", level);
      ui::Image* card = Panel(std::string("LevelCard") + id, page->transform(), Placement::Anchored({0, 0.5f}, {2.0f + 142.0f * static_cast<float>(n - 1), 0}, {134, 262}),
                              look::kGlassLight, 12);
      Transform* ct = card->transform();
      Label("Number", ct, Placement::Anchored({0.5f, 1}, {0, -22}, {128, 30}), "LEVEL " + std::to_string(level), 22, look::kText,
            TextAnchor::MiddleCenter, true);
      ui::Text* place = Label("Place", ct, Placement::Anchored({0.5f, 1}, {0, -48}, {128, 24}), LevelPlaceName(level), 15, look::kGold,
                              TextAnchor::MiddleCenter, true);
      // Lets a long place name shrink from 15 down to 11 to fit the 128 wide label.
      place->resizeTextForBestFit = true;
      place->resizeTextMinSize = 11;
      place->resizeTextMaxSize = 15;
      Label("Look", ct, Placement::Anchored({0.5f, 1}, {0, -68}, {128, 20}), c.look.name, 13, look::kDim);
      // The circuit's colour of sky for a glance at its time of day.
      ui::Image* sky = ui::CreateImage("Sky", ct, Placement::Anchored({0.5f, 1}, {0, -104}, {112, 44}), c.look.skyHorizon);
      sky->cornerRadius = 8;
      sky->raycastTarget = false;
      ui::Image* top = ui::CreateImage("SkyTop", sky->transform(), Placement::Anchored({0.5f, 1}, {0, -10}, {112, 20}), c.look.skyTop);
      top->cornerRadius = 8;
      top->raycastTarget = false;

      // The shade is inset at both ends, which keeps the level number and the bottom button
      // uncovered. It takes no raycasts, so it cannot swallow a press.
      ui::Image* lock = ui::CreateImage(std::string("Lock") + id, ct, Placement::Stretch(6, 62, 6, 82), Color(0.02f, 0.03f, 0.05f, 0.72f));
      lock->cornerRadius = 10;
      lock->raycastTarget = false;
      Label("Locked", lock->transform(), Placement::Stretch(), "LOCKED", 20, look::kDim, TextAnchor::MiddleCenter, true);
      *locks[n - 1] = lock;

      // Sits on the card and not on PLAY, so that it goes on running while PLAY is inactive and
      // can switch it on.
      auto* state = card->gameObject()->AddComponent<LevelSlotState>();
      state->level = level;
      state->best = Label("Best", ct, Placement::Anchored({0.5f, 0}, {0, 72}, {128, 22}), "", 14, look::kText);
      ui::Button* play = Button(std::string("PlayLevel") + id, ct, Placement::Anchored({0.5f, 0}, {0, 12}, {118, 50}), "PLAY", look::kGreen, 22);
      // Level 1 is the first level scene, so level 20 is 19 scenes further on. The number is
      // worked out here and captured by value for the listener.
      const int scene = kFirstLevelScene + level - 1;
      play->onClick.AddListener(m, [m, scene] { m->PlayLevelhere(scene); });
      play->gameObject()->SetActive(false);
      state->play = play->gameObject();

      // BUY takes the same place as PLAY, so only one of them should be visible. Price is given
      // the slot and not the level, so a slot costs the same on each of the five screens.
      ui::Button* buyButton = Button(std::string("BuyLevel") + id, ct, Placement::Anchored({0.5f, 0}, {0, 12}, {118, 50}),
                                 "BUY " + std::to_string(LevelUnlockScreen::Price(n)), look::kOrange, 17);
      // Copied because the table of methods is local to this turn of the loop, while the listener
      // lives on.
      auto fn = buy[n - 1];
      buyButton->onClick.AddListener(screen, [screen, fn] { (screen->*fn)(); });
      *buys[n - 1] = buyButton;
    }
    tabs->screens.emplace_back(page->gameObject());
  }
  // The pages were all created active over the same area; this call leaves the first one alone in
  // view and colours the tabs.
  tabs->Show(0);

  ui::Button* valley = Button("ValleyCupButton", p, Placement::Anchored({0.5f, 0}, {-120, 24}, {300, 54}), "VALLEY CUP (6 RACERS)", look::kGreen, 18);
  // Goes through the same PlayLevelhere as the levels, with the race scene's index in place of a
  // level's.
  valley->onClick.AddListener(m, [m] { m->PlayLevelhere(TROVA_ZR_MainMenuHandler::kRaceScene); });
  ui::Button* back = Button("LevelsBackButton", p, Placement::Anchored({0.5f, 0}, {170, 24}, {200, 54}), "BACK", look::kSlate, 20);
  back->onClick.AddListener(m, [m] { m->EnableMenuhere(m->multimodepanel); });
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

}  // namespace content::menu
