/*
 * Assembles the menu scene: a garage with a turning bus, menus and popups over it on several
 * canvases, and a loading screen. The panels, labels and buttons are stored in the fields of one
 * TROVA_ZR_MainMenuHandler, whose methods the main buttons call, and small components poll that
 * handler each frame to keep labels, paint and rotation in step with the shown bus. The order in
 * BuildMainMenu matters: the garage panel must exist before the workshop is bound, the credits
 * menu before the extras, and the popups before the purchase buttons get their failure panel.
 * MenuBack answers Escape by closing one thing at a time.
 */
#include "content/menu/main_menu.h"

#include <string>

#include "career/admob.h"
#include "career/liveries.h"
#include "content/art/garage.h"
#include "content/menu/menu_extras.h"
#include "content/menu/menu_parts.h"
#include "content/menu/menu_widgets.h"
#include "content/menu/options_panel.h"
#include "content/ui/customizer.h"
#include "content/ui/sprites.h"
#include "content/vehicles/liveries.h"
#include "engine/core/engine.h"
#include "engine/audio/audio_source.h"
#include "engine/core/format.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/event_system.h"
#include "engine/ui/navigator.h"
#include "highway/assets/player_cars.h"
#include "highway/garage/mod_buttons.h"
#include "highway/menu/main_menu_handler.h"
#include "highway/options/image_effects.h"
#include "highway/options/scene_look.h"
#include "player_data/pref_keys.h"
#include "racing/race_setup.h"
#include "vehicle/gvm.h"
#include "vehicle/ui/customizer_example.h"

using namespace engine;
using ui::Placement;
using ui::TextAnchor;

namespace content {

namespace {
using namespace menu;

// Turns the turntable and the bus shown on it, at a slow showroom pace of real time.
class GarageTurntable final : public Component {
 public:
  float degreesPerSecond = 9;
  Quaternion spawnRotation = Quaternion::identity();
  void Update() override {
    transform()->Rotate({0, degreesPerSecond * Time::unscaledDeltaTime(), 0}, Space::World);
    const TROVA_ZR_MainMenuHandler* menu = TROVA_ZR_MainMenuHandler::Instance();
    TROVA_GVM_CarControllerV3* bus = menu ? menu->currentCar.get() : nullptr;
    // The rotation is set from the turntable's and not added up, so a bus that has just been put
    // on show takes the current angle at once. The spawn rotation is applied first, as the bus's
    // own offset on the table.
    if (bus) bus->transform()->SetRotation(transform()->rotation() * spawnRotation);
  }
};

// Turns an interface element on screen, in real time.
class LoadingSpinner final : public Component {
 public:
  // 240 degrees a second is a full turn in 1.5 seconds, whatever the time scale.
  void Update() override { transform()->Rotate({0, 0, -240 * Time::unscaledDeltaTime()}); }
};

// The select button says whether the shown bus is the one driven; the tag over the bus says
// whether it is the player's.
class ShownBusState final : public Component {
 public:
  Handle<ui::Text> selectLabel, tag;
  Handle<GameObject> workshopButton;  // offered for an owned bus only
  void Update() override {
    const TROVA_ZR_MainMenuHandler* menu = TROVA_ZR_MainMenuHandler::Instance();
    if (!menu) return;
    const bool owned = menu->ShownCarOwned();
    // Acts just when the state differs, so SetActive is not called each frame.
    if (GameObject* w = workshopButton; w && w->activeSelf() != owned) w->SetActive(owned);
    // Needs ownership as well as the stored index, so a bus that is not owned reads SELECT and FOR
    // SALE even if the index points to it.
    const bool driven = owned && PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex) == menu->carIndex;
    if (ui::Text* t = selectLabel) t->text = driven ? "SELECTED" : "SELECT";
    if (ui::Text* t = tag) t->text = driven ? "YOUR BUS" : (owned ? "OWNED" : "FOR SALE");
  }
};

// The shown bus wears its stored livery on its bands, as it will on the road and in the races
// (the showroom of scene 8 chooses it).
class GarageLivery final : public Component {
 public:
  void Update() override {
    const TROVA_ZR_MainMenuHandler* menu = TROVA_ZR_MainMenuHandler::Instance();
    // The index comes from the handler and may lie outside the list of created buses; nothing is
    // painted then. The test for a negative value comes before the cast, which would turn it into
    // a huge number.
    if (!menu || menu->carIndex < 0 || static_cast<size_t>(menu->carIndex) >= menu->createdCars.size()) return;
    GameObject* bus = menu->createdCars[static_cast<size_t>(menu->carIndex)];
    if (!bus) return;
    const std::string_view key = PrefKeys::Livery(menu->carIndex);
    if (key.empty()) return;  // past the seven buses the liveries are kept for
    const std::string& name = bus->name;
    // An instantiated bus may carry the seven characters "(Clone)" after its template's name,
    // while the materials are looked up by the template: "PlayerCar3(Clone)" becomes "PlayerCar3".
    const std::string templateName = name.ends_with("(Clone)") ? name.substr(0, name.size() - 7) : name;
    // The tag search is not limited to one bus, so the parts are narrowed to those under the shown
    // bus. It is repeated each frame, so a change of bus or of stored livery needs no event to
    // reach the paint.
    for (GameObject* part : GameObject::FindGameObjectsWithTag("Hi"))
      if (part->transform()->IsChildOf(*bus->transform()))
        livery::Paint(*part, LiveryMaterials(templateName), PlayerPrefs::GetInt(key), kLiveryMaterial);
  }
};

// Escape or the controller's B: closes the dialog or menu on top, or asks whether to quit.
class MenuBack final : public Component {
 public:
  std::vector<Handle<GameObject>> dialogs;  // closed first, in this order
  // Does one thing per press: each branch returns after its action, so the order of the tests is
  // the order in which open layers are closed. A new menu must be added above the final quit
  // question, or Escape would ask to quit over it.
  void Back() {
    TROVA_ZR_MainMenuHandler* menu = TROVA_ZR_MainMenuHandler::Instance();
    // Presses are dropped while the handler is busy, and not kept for later.
    if (!menu || menu->busy()) return;
    // The workshop, open over the garage, hands the bus back first.
    if (TROVA_GVM_CustomizerExample* w = TROVA_GVM_CustomizerExample::Instance(); w && w->isOpen()) return w->Close();
    // Escape on the quit question counts as STAY and goes through the handler's own method, not
    // through a bare SetActive.
    if (GameObject* q = menu->quitpopup; q && q->activeSelf()) return menu->noQuit();
    for (const auto& d : dialogs)
      if (GameObject* g = d; g && g->activeSelf()) return g->SetActive(false);
    // Returning without an action also keeps the quit question from opening over this dialog.
    if (GameObject* p = menu->PrivacyPolicy; p && p->activeSelf()) return;  // it wants an answer
    // These two menus are second steps, so Escape leads to the menu they were opened from: the
    // places to the modes, the levels to the race fees.
    if (GameObject* s = menu->sceneSelectionMenu; s && s->activeSelf()) return menu->EnableMenuhere(menu->modsSelectionMenu);
    if (GameObject* l = menu->MODELEVEL; l && l->activeSelf()) return menu->EnableMenuhere(menu->multimodepanel);
    for (const Handle<GameObject>* m : {&menu->modsSelectionMenu, &menu->multimodepanel, &menu->carSelectionMenu,
                                        &menu->optionsMenu, &menu->optionsMenu_PP, &menu->creditsMenu})
      if (GameObject* g = *m; g && g->activeSelf()) return g->SetActive(false);
    // Reached only when none of the menus and dialogs tested above is open.
    menu->QuitGame();
  }
};

// Draws a small tab picture in code, one shade to a row. The active one runs from 200 to 231 and
// the quiet one from 120 to 151, so adding the row number never overflows the byte.
std::shared_ptr<ui::Sprite> PlayTabSprite(bool on) {
  auto tex = std::make_shared<Texture>();
  tex->name = on ? "MenuTabOn" : "MenuTabOff";
  tex->width = 4;
  tex->height = 32;
  tex->repeat = false;
  tex->mipmaps = false;
  // Four bytes to a pixel: 4 * 32 * 4 = 512 bytes.
  tex->pixels.resize(4 * 32 * 4);
  for (int y = 0; y < 32; ++y) {
    // On: bright with an orange underline; off: a quiet grey.
    uint8_t v = on ? static_cast<uint8_t>(200 + y) : static_cast<uint8_t>(120 + y);
    for (int x = 0; x < 4; ++x) {
      // Rows follow each other without padding, four bytes a pixel: x = 1, y = 2 starts at byte (8
      // + 1) * 4 = 36.
      uint8_t* px = &tex->pixels[static_cast<size_t>((y * 4 + x) * 4)];
      const bool line = on && y < 4;
      px[0] = line ? 247 : v;
      px[1] = line ? 147 : v;
      px[2] = line ? 30 : v;
      px[3] = 255;
    }
  }
  return ui::Sprite::Create(tex);
}

// One card of the highway mode menu. The score label is handed back through best, so the handler
// can put the stored score in place of the 0 shown here.
GameObject* MenuModeCard(Transform* parent, TROVA_ZR_MainMenuHandler& menu, const char* name, const char* title, const char* what,
                     int mode, Vector2 at, Handle<ui::Text>& best) {
  ui::Button* b = Button(name, parent, Placement::Anchored({0, 1}, at, {222, 150}), "", look::kSlate);
  Transform* face = b->transform()->Find("Face");
  Label("Name", face, Placement::Anchored({0.5f, 1}, {0, -12}, {200, 34}), title, 24, look::kText, TextAnchor::MiddleCenter, true);
  Label("What", face, Placement::Anchored({0.5f, 1}, {0, -46}, {200, 24}), what, 15, look::kDim);
  ui::Text* score = Label("BestScore", face, Placement::Anchored({0.5f, 0}, {0, 14}, {200, 56}), "BEST SCORE\n0", 18, look::kGold,
                          TextAnchor::MiddleCenter, true);
  best = score;
  TROVA_ZR_MainMenuHandler* m = &menu;
  // The mode is set before the scene menu opens because the buttons there pass on only a scene
  // index. The mode is captured by value, since the listener outlives this call.
  b->onClick.AddListener(m, [m, mode] {
    m->SelectModehere(mode);
    m->EnableMenuhere(m->sceneSelectionMenu);
  });
  return b->gameObject();
}

void MenuMainButtons(Transform* root, TROVA_ZR_MainMenuHandler& menu) {
  TROVA_ZR_MainMenuHandler* m = &menu;
  // The column's height of 442 holds the seven buttons: QUIT starts at 82 + 5 * 60 = 382 and ends
  // at 430. Another entry needs a taller column.
  ui::RectTransform* column = ui::CreateElement("MainButtons", root, Placement::Anchored({0, 1}, {24, -96}, {250, 442}));
  struct Entry {
    const char* name;
    const char* label;
    Color face;
    float height;
    // Each action is a std::function because PLAY needs two calls and others pass an argument, so
    // a plain method pointer would not do for all of them.
    std::function<void()> act;
  };
  const Entry entries[] = {
      // The play buttons are the single-player (highway) and multi-player (race) pair.
      {"SinglePlayer", "PLAY", look::kOrange, 70, [m] {
         m->SingleMultiplayer();
         m->EnableMenuSM();
       }},
      {"MultiPlayer", "RACE", look::kSlate, 48, [m] { m->multiplayerScene(); }},
      {"GarageButton", "GARAGE", look::kSlate, 48, [m] { m->EnableMenuhere(m->carSelectionMenu); }},
      // The livery showroom (scene 8).
      {"LiveriesButton", "LIVERIES", look::kSlate, 48, [m] { m->SelectScenehere(8); }},
      {"OptionsButton", "OPTIONS", look::kSlate, 48, [m] { m->EnableMenuhere(m->optionsMenu_PP); }},
      {"MoreButton", "MORE", look::kSlate, 48, [m] { m->EnableMenuhere(m->creditsMenu); }},
      {"QuitButton", "QUIT", Color::FromBytes(96, 52, 52), 48, [m] { m->QuitGame(); }},
  };
  float y = 0;
  for (const Entry& e : entries) {
    ui::Button* b = Button(e.name, column->transform(), Placement::Anchored({0, 1}, {0, -y}, {250, e.height}), e.label, e.face,
                           e.height > 60 ? 32 : 24);
    b->onClick.AddListener(m, e.act);
    // Compared as a string_view so that the characters are compared and not the addresses of two
    // literals. These two buttons are kept by the handler, which has the pair of sprites for them.
    if (e.name == std::string_view("SinglePlayer")) menu.Single = b;
    if (e.name == std::string_view("MultiPlayer")) menu.Multiple = b;
    // The step depends on the button's own height: 70 + 12 = 82 after PLAY, 48 + 12 = 60 after the
    // others.
    y += e.height + 12;
  }
}

void MenuTopBar(Transform* root, TROVA_ZR_MainMenuHandler& menu) {
  Label("GameTitle", root, Placement::Anchored({0, 1}, {26, -14}, {420, 48}), "LANE RUNNER", 40, look::kOrange, TextAnchor::MiddleLeft,
        true);
  Label("GameSubtitle", root, Placement::Anchored({0, 1}, {28, -58}, {420, 24}), "HIGHWAY BUS GARAGE", 16, look::kDim,
        TextAnchor::MiddleLeft, true);
  ui::Image* coins = Panel("CoinsPlate", root, Placement::Anchored({1, 1}, {-24, -18}, {230, 54}));
  ui::Image* coin = ui::CreateImage("CoinIcon", coins->transform(), Placement::Anchored({0, 0.5f}, {12, 0}, {34, 34}), look::kGold);
  coin->cornerRadius = 17;
  coin->raycastTarget = false;
  Label("CoinMark", coin->transform(), Placement::Stretch(), "$", 22, Color::FromBytes(150, 100, 10), TextAnchor::MiddleCenter, true);
  // The left inset of 56 clears the coin, which ends at 12 + 34 = 46. The text is right-aligned,
  // so a longer amount grows towards the coin.
  menu.currency = Label("Coins", coins->transform(), Placement::Stretch(56, 0, 14, 0), "0", 30, look::kGold, TextAnchor::MiddleRight, true);
}

void MenuBusBar(Transform* root, TROVA_ZR_MainMenuHandler& menu, ShownBusState& state) {
  TROVA_ZR_MainMenuHandler* m = &menu;
  ui::RectTransform* bar = ui::CreateElement("BusBar", root, Placement::Anchored({1, 0}, {-24, 22}, {440, 150}));
  Transform* b = bar->transform();
  ui::Image* plate = Panel("BusNamePlate", b, Placement::Anchored({0.5f, 1}, {0, 0}, {440, 62}));
  // The insets of 80 keep the name clear of the arrow buttons, which take 8 + 64 = 72 on either
  // side.
  menu.busesName = Label("BusName", plate->transform(), Placement::Stretch(80, 0, 80, 0), "", 30, look::kText, TextAnchor::MiddleCenter,
                         true);
  ui::Button* prev = Button("PrevBusButton", plate->transform(), Placement::Anchored({0, 0.5f}, {8, 0}, {64, 50}), "", look::kSlate);
  ui::Button* next = Button("NextBusButton", plate->transform(), Placement::Anchored({1, 0.5f}, {-8, 0}, {64, 50}), "", look::kSlate);
  // Runs the same few lines for both arrow buttons. The picture goes on the button's face and
  // takes no raycasts, so presses reach the button.
  for (auto [button, icon] : {std::pair{prev, ui_art::Icon::ArrowLeft}, std::pair{next, ui_art::Icon::ArrowRight}}) {
    ui::Image* arrow = ui::CreateImage("Arrow", button->transform()->Find("Face"), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {30, 30}));
    arrow->sprite = ui_art::IconSprite(icon);
    arrow->raycastTarget = false;
  }
  prev->onClick.AddListener(m, [m] { m->NegativeCarIndexhere(); });
  next->onClick.AddListener(m, [m] { m->PositiveCarIndexhere(); });

  // BUY and SELECT take the same place and both start active. The handler is given both, so that
  // it can leave the fitting one in view.
  ui::Button* buy = Button("BuyCarButton", b, Placement::Anchored({0.5f, 0}, {0, 0}, {260, 76}), "BUY FOR\n0", look::kGreen, 24);
  buy->onClick.AddListener(m, [m] { m->BuyCar(); });
  menu.buyCarButton = buy->gameObject();
  ui::Button* select = Button("SelectCarButton", b, Placement::Anchored({0.5f, 0}, {0, 0}, {260, 76}), "SELECT", look::kGreen, 28);
  select->onClick.AddListener(m, [m] { m->SelectCarhere(); });
  menu.selectCarButton = select->gameObject();
  // The label is kept apart from the button because ShownBusState rewrites it as SELECT or
  // SELECTED.
  state.selectLabel = LabelOf(select);
}

// Makes a hidden dialog whose buttons are added by the caller. The body text stays 90 above the
// bottom, enough for a row of buttons at 22 with a height of 58, and 70 below the top for the
// title.
GameObject* MenuDialog(const std::string& name, Transform* root, Vector2 size, const std::string& title, const std::string& body) {
  ui::Image* shade = Blocker(name, root, 0.62f);
  ui::Image* box = Panel("Box", shade->transform(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, size), look::kGlassLight, 18);
  PanelTitle(box->transform(), title, size.x);
  ui::Text* t = Label("Body", box->transform(), Placement::Stretch(28, 90, 28, 70), body, 20, look::kText, TextAnchor::UpperLeft);
  t->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
  shade->gameObject()->SetActive(false);
  return shade->gameObject();
}

// Relies on the name MenuDialog gives its box. Buttons belong in the box and not on the dialog
// itself, which is the shade behind it.
Transform* DialogBox(GameObject* dialog) { return dialog->transform()->Find("Box"); }

void MenuDialogs(Transform* root, TROVA_ZR_MainMenuHandler& menu, MenuBack& back) {
  TROVA_ZR_MainMenuHandler* m = &menu;
  GameObject* privacy = MenuDialog("PrivacyPolicy", root, {620, 330}, "YOUR PRIVACY",
                               "Lane Runner keeps your coins, buses and settings on this device. Adverts and the online "
                               "extras may use your device's advertising identifier and rough location. Read the whole "
                               "policy before you play.");
  ui::Button* ok = Button("PrivacyOKButton", DialogBox(privacy), Placement::Anchored({0.5f, 0}, {140, 22}, {240, 58}), "ACCEPT", look::kOrange);
  ok->onClick.AddListener(m, [m] { m->OK(); });
  ui::Button* read = Button("ReadPolicyButton", DialogBox(privacy), Placement::Anchored({0.5f, 0}, {-140, 22}, {240, 58}), "READ POLICY");
  read->onClick.AddListener(m, [m] { m->privacy(); });
  // Not added to back.dialogs: Escape would then close the dialog without an answer. MenuBack
  // tests this field on its own.
  menu.PrivacyPolicy = privacy;

  GameObject* quit = MenuDialog("QuitPopup", root, {520, 260}, "LEAVE THE GAME?", "Your coins and buses are saved.");
  ui::Button* yes = Button("QuitYesButton", DialogBox(quit), Placement::Anchored({0.5f, 0}, {-120, 22}, {210, 58}), "QUIT", look::kRed);
  yes->onClick.AddListener(m, [m] { m->ExitGame(); });
  ui::Button* no = Button("QuitNoButton", DialogBox(quit), Placement::Anchored({0.5f, 0}, {120, 22}, {210, 58}), "STAY", look::kOrange);
  no->onClick.AddListener(m, [m] { m->noQuit(); });
  menu.quitpopup = quit;

  // Two "not enough coins" dialogs: the race fees', and the buses' and garage items'.
  const std::pair<const char*, Handle<GameObject>*> poor[] = {{"NotEnoughCoinsRace", &menu.notenoughmoney},
                                                              {"NotEnoughCoins", &menu.NotEnoughmoney}};
  // The two handler fields differ only in the case of their letters, notenoughmoney and
  // NotEnoughmoney, so take care which one is meant. The second is also the failure panel of the
  // garage's purchase buttons.
  for (const auto& [name, slot] : poor) {
    GameObject* d = MenuDialog(name, root, {520, 250}, "NOT ENOUGH COINS",
                           "Earn more on the highway: near misses, speed and the oncoming lane all pay.");
    ui::Button* close = Button(std::string(name) + "OK", DialogBox(d), Placement::Anchored({0.5f, 0}, {0, 22}, {210, 58}), "OK", look::kOrange);
    close->onClick.AddListener(d, [d] { d->SetActive(false); });
    *slot = d;
    // These two need no more than hiding, so they can go in the plain list. The quit and privacy
    // dialogs have branches of their own in MenuBack::Back.
    back.dialogs.emplace_back(d);
  }
}

void BuildLoadingScreen(TROVA_ZR_MainMenuHandler& menu) {
  // Order 40 puts the loading screen over the menu at 0 and the popups at 30, and below the key
  // focus canvas at 50.
  ui::Canvas* canvas = ui::CreateCanvas("LoadingCanvas", {1280, 720}, 0.5f, 40);
  ui::Image* screen = ui::CreateImage("LoadingScreen", canvas->transform(), Placement::Stretch(), Color::FromBytes(10, 13, 20));
  Transform* s = screen->transform();
  Label("LoadingTitle", s, Placement::Anchored({0.5f, 0.5f}, {0, 90}, {900, 80}), "LANE RUNNER", 64, look::kOrange,
        TextAnchor::MiddleCenter, true);
  Label("LoadingTip", s, Placement::Anchored({0.5f, 0.5f}, {0, 20}, {900, 40}),
        "Near misses in a row build a combo: keep it going for up to 2000 points a pass.", 20, look::kDim);
  ui::Image* track = ui::CreateImage("LoadingTrack", s, Placement::Anchored({0.5f, 0}, {0, 120}, {620, 18}), Color(1, 1, 1, 0.12f));
  track->cornerRadius = 6;
  ui::Image* bar = ui::CreateImage("LoadingBar", track->transform(), Placement::Stretch(), look::kOrange);
  bar->type = ui::Image::Type::Filled;
  bar->fillMethod = ui::Image::FillMethod::Horizontal;
  // Starts empty; the handler gets the bar and the percentage text below as the two things that
  // show progress.
  bar->fillAmount = 0;
  menu.loadingBar = bar;
  menu.loadingText = Label("LoadingText", s, Placement::Anchored({0.5f, 0}, {0, 150}, {300, 30}), "0 %", 20, look::kText,
                           TextAnchor::MiddleCenter, true);
  Label("LoadingCaption", s, Placement::Anchored({0.5f, 0}, {0, 80}, {300, 30}), "LOADING", 18, look::kDim, TextAnchor::MiddleCenter,
        true);
  // Turning while the load waits its three seconds and while it runs.
  ui::Image* spin = ui::CreateImage("LoadingSpinner", s, Placement::Anchored({0.5f, 0}, {0, 200}, {56, 56}), look::kOrange);
  spin->type = ui::Image::Type::Filled;
  spin->fillMethod = ui::Image::FillMethod::Radial360;
  // A full circle would look still while turning; the missing quarter makes the rotation visible.
  spin->fillAmount = 0.75f;
  spin->cornerRadius = 28;
  spin->raycastTarget = false;
  spin->gameObject()->AddComponent<LoadingSpinner>();
  // Hidden once its contents are complete, and handed to the handler, which brings it up when a
  // scene is loaded.
  screen->gameObject()->SetActive(false);
  menu.loadingScreen = screen->gameObject();
}

// Makes an empty titled panel, hidden. All of these panels share one corner at x = 296, just right
// of the button column that ends at 24 + 250 = 274, so two open at once would overlap.
GameObject* PlayPanel(const std::string& name, Transform* root, float height, const std::string& title) {
  ui::Image* p = Panel(name, root, Placement::Anchored({0, 1}, {296, -96}, {480, height}));
  PanelTitle(p->transform(), title, 480);
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

void PlayMenus(Transform* root, TROVA_ZR_MainMenuHandler& menu) {
  TROVA_ZR_MainMenuHandler* m = &menu;
  GameObject* modes = PlayPanel("ModesMenu", root, 420, "HIGHWAY: CHOOSE A MODE");
  Transform* mt = modes->transform();
  // The number before the position is the mode given to SelectModehere. Each card fills a best
  // score field of its own, so number, title and field must be kept matched.
  MenuModeCard(mt, menu, "ModeOneWay", "ONE WAY", "All traffic goes your way", 0, {14, -66}, menu.bestScoreOneWay);
  MenuModeCard(mt, menu, "ModeTwoWay", "TWO WAY", "The left side comes at you", 1, {244, -66}, menu.bestScoreTwoWay);
  MenuModeCard(mt, menu, "ModeTimeAttack", "TIME ATTACK", "100 seconds on the clock", 2, {14, -226}, menu.bestScoreTimeLeft);
  MenuModeCard(mt, menu, "ModeBomb", "BOMB", "Stay above 80 km/h", 3, {244, -226}, menu.bestScoreBomb);
  menu.modsSelectionMenu = modes;

  GameObject* scenes = PlayPanel("ScenesMenu", root, 420, "WHERE TO DRIVE");
  Transform* st = scenes->transform();
  const struct {
    const char* name;
    const char* label;
    Color sky;
    int index;
  } weathers[] = {{"SceneDay", "DAY", Color::FromBytes(96, 156, 222), 2},
                  {"SceneNight", "NIGHT", Color::FromBytes(20, 28, 64), 3},
                  {"SceneRain", "RAIN", Color::FromBytes(110, 118, 130), 4},
                  {"SceneSnow", "SNOW", Color::FromBytes(214, 224, 236), 5}};
  int i = 0;
  for (const auto& w : weathers) {
    // Two cards to a row: i = 3 is column 1 of row 1, so x = 14 + 230 = 244 and y = -66 - 160 =
    // -226.
    const Vector2 at{14.0f + static_cast<float>(i % 2) * 230, -66.0f - static_cast<float>(i / 2) * 160};
    ui::Button* b = Button(w.name, st, Placement::Anchored({0, 1}, at, {222, 150}), "", look::kSlate);
    Transform* face = b->transform()->Find("Face");
    ui::Image* sky = ui::CreateImage("Sky", face, Placement::Stretch(10, 46, 10, 10), w.sky);
    sky->cornerRadius = 8;
    sky->raycastTarget = false;
    Label("Name", face, Placement::Anchored({0.5f, 0}, {0, 8}, {200, 36}), w.label, 24, look::kText, TextAnchor::MiddleCenter, true);
    // The listener needs a copy of the scene index, because w refers to a table that is gone once
    // the function returns.
    const int index = w.index;
    b->onClick.AddListener(m, [m, index] { m->SelectScenehere(index); });
    ++i;
  }
  ui::Button* backToModes = Button("ScenesBackButton", st, Placement::Anchored({1, 1}, {-14, -14}, {90, 40}), "BACK", look::kSlate, 16);
  backToModes->onClick.AddListener(m, [m] { m->EnableMenuhere(m->modsSelectionMenu); });
  menu.sceneSelectionMenu = scenes;

  GameObject* race = PlayPanel("RaceMenu", root, 410, "CIRCUIT RACE: ENTRY FEE");
  Transform* rt = race->transform();
  const struct {
    const char* name;
    const char* label;
    // Both numbers only feed the labels. The press calls the method without them, so a change here
    // must be matched by what easy, medium and hard charge and pay.
    int fee, reward;
    void (TROVA_ZR_MainMenuHandler::*pay)();
  } fees[] = {{"EasyRace", "EASY", 500, 1000, &TROVA_ZR_MainMenuHandler::easy},
              {"MediumRace", "MEDIUM", 1000, 2000, &TROVA_ZR_MainMenuHandler::medium},
              {"HardRace", "HARD", 2000, 3000, &TROVA_ZR_MainMenuHandler::hard}};
  float y = -68;
  for (const auto& f : fees) {
    ui::Button* b = Button(f.name, rt, Placement::Anchored({0.5f, 1}, {0, y}, {440, 70}), "", look::kSlate);
    Transform* face = b->transform()->Find("Face");
    Label("Name", face, Placement::Anchored({0, 0.5f}, {20, 0}, {160, 40}), f.label, 26, look::kText, TextAnchor::MiddleLeft, true);
    Label("Reward", face, Placement::Anchored({0.5f, 0.5f}, {20, 0}, {150, 30}), "WIN " + std::to_string(f.reward), 16, look::kDim,
          TextAnchor::MiddleCenter, true);
    Label("Fee", face, Placement::Anchored({1, 0.5f}, {-20, 0}, {120, 40}), std::to_string(f.fee), 26, look::kGold,
          TextAnchor::MiddleRight, true);
    auto pay = f.pay;
    b->onClick.AddListener(m, [m, pay] { (m->*pay)(); });
    // A button's height of 70 and a gap of 12. After three fees y is -68 - 246 = -314, which
    // places the custom race button at -320.
    y -= 82;
  }
  // A race of the player's own making: the set-up screen (scene 6).
  auto* setup = race->AddComponent<CVLN::TROVA_MenuManager>();
  ui::Button* custom = Button("CustomRaceButton", rt, Placement::Anchored({0.5f, 1}, {0, y - 6}, {440, 56}), "CUSTOM RACE", look::kGreen, 22);
  custom->onClick.AddListener(setup, [setup] {
    // Preferences are written out before the scene is left.
    PlayerPrefs::Save();
    setup->sceneloader();
  });
  menu.multimodepanel = race;
}

void MoreMenu(Transform* root, TROVA_ZR_MainMenuHandler& menu) {
  TROVA_ZR_MainMenuHandler* m = &menu;
  GameObject* more = PlayPanel("MoreMenu", root, 440, "MORE");
  Transform* t = more->transform();
  const struct {
    const char* name;
    const char* label;
    // The links differ only in the method they call, so a table of method pointers and one loop
    // serve them all.
    void (TROVA_ZR_MainMenuHandler::*open)();
  } links[] = {{"RateUsButton", "RATE US", &TROVA_ZR_MainMenuHandler::Rateus},
               {"MoreGamesButton", "MORE GAMES", &TROVA_ZR_MainMenuHandler::MoreGames},
               {"PrivacyPolicyButton", "PRIVACY POLICY", &TROVA_ZR_MainMenuHandler::privacy},
               {"OtherGameButton", "PLAY DUNE HOP", &TROVA_ZR_MainMenuHandler::DunehopAd}};
  float y = -68;
  for (const auto& l : links) {
    ui::Button* b = Button(l.name, t, Placement::Anchored({0.5f, 1}, {0, y}, {420, 54}), l.label);
    auto open = l.open;
    b->onClick.AddListener(m, [m, open] { (m->*open)(); });
    // After four links y is -68 - 4 * 64 = -324, the height BuildMainMenu gives the share button.
    // Adding a link here means moving that button too.
    y -= 64;
  }
  // The share button joins them (content/menu/menu_extras.h makes it).
  Label("Credits", t, Placement::Anchored({0.5f, 0}, {0, 18}, {440, 40}), "Made with our own engine on Bullet, SDL2, OpenGL ES and OpenAL",
        14, look::kDim);
  menu.creditsMenu = more;
}
}  // namespace

// The tuning workshop over the garage: the garage's "WorkshopButton" opens it for the shown bus
// when the player owns it; the garage's interface steps aside while it is open. What is saved
// there goes with the bus into every run (the bus templates' SavedTuning).
TROVA_GVM_CustomizerExample* GarageWorkshop(ui::Canvas& canvas, TROVA_ZR_MainMenuHandler& menu, ShownBusState& state) {
  // The workshop is built without an open button of its own, since the garage's button opens it.
  // Only the main canvas is listed to hide, as the zoom canvas does not exist yet; BuildMainMenu
  // adds it later.
  CustomizerOptions options;
  options.openButton = false;
  options.doneLabel = "DONE";
  options.hideWhileOpen = {canvas.gameObject()};
  TROVA_GVM_CustomizerExample* screen = BuildCustomizer(options);
  // Needs the garage panel to have been stored in carSelectionMenu already. Without the panel or
  // the button the workshop is still returned, but nothing opens it.
  Transform* slot = menu.carSelectionMenu ? menu.carSelectionMenu->transform()->FindDeep("WorkshopButton") : nullptr;
  if (!slot) return screen;
  auto* button = slot->gameObject()->GetComponent<ui::Button>();
  TROVA_ZR_MainMenuHandler* m = &menu;
  button->onClick.AddListener(screen, [screen, m] {
    // Ownership is asked again at the press, because the button's visibility is brought up to date
    // only once a frame. While the handler is busy the press is ignored.
    if (m->busy() || !m->ShownCarOwned()) return;
    if (TROVA_GVM_CarControllerV3* bus = m->currentCar) screen->Open(bus);
  });
  // From here on ShownBusState switches the button with ownership; until this is set the button
  // stays hidden as the garage panel left it.
  state.workshopButton = slot->gameObject();
  return screen;
}

void BuildMainMenu(Scene& scene) {
  art::GarageRoom room = art::BuildGarageRoom(scene);

  // The key light: the scene's real-time sun, which the high-quality-lights switch turns off.
  Light* light = art::CreateGarageKeyLight();
  light->shadowStrength = 0.65f;
  light->gameObject()->AddComponent<TROVA_ZR_DirectionalLight_RT>();

  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  // The bus stands right of centre, clear of the menus on the left.
  cam->transform()->SetPosition({16.4f, 5.9f, -19.4f});
  cam->transform()->LookAt({-11.7f, 0.8f, 1.3f});
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 40;
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::FromBytes(14, 16, 22);
  camera->farClipPlane = 200;

  GameObject::Create("Ads")->AddComponent<admob>();
  // The garage's buses are display copies: none of them is the player's vehicle.
  TROVA_GVM_SceneManager::Instance()->registerFirstVehicleAsPlayer = false;
  GameObject::Create("ImageEffects")->AddComponent<TROVA_ZR_ImageEffects>();

  GameObject* spot = GameObject::Create("CarSpawnLocation");
  spot->transform()->SetPosition({0, art::kTurntableTop, 0});
  auto* spin = room.turntable->AddComponent<GarageTurntable>();
  // The component and the spawn point share this rotation, so a bus placed at the spawn point
  // already has the heading that the first update works from.
  spin->spawnRotation = Quaternion::Euler(0, 200, 0);
  spot->transform()->SetRotation(spin->spawnRotation);

  ui::Canvas* canvas = ui::CreateCanvas("UICanvas", {1280, 720}, 0.5f, 0);
  Transform* root = canvas->transform();
  auto* menu = GameObject::Create("MainMenuHandler")->AddComponent<TROVA_ZR_MainMenuHandler>();
  menu->carSpawnLocation = spot->transform();
  menu->mainCam = camera;
  menu->UICanvas = canvas->gameObject();
  // Created before the panels because the builders below take them: the bus bar fills in the
  // select label, and the level selection adds a dialog to the Escape list.
  auto* state = canvas->gameObject()->AddComponent<ShownBusState>();
  auto* back = canvas->gameObject()->AddComponent<MenuBack>();
  canvas->gameObject()->AddComponent<GarageLivery>();

  MenuTopBar(root, *menu);
  MenuMainButtons(root, *menu);
  MenuBusBar(root, *menu, *state);
  PlayMenus(root, *menu);
  MoreMenu(root, *menu);
  // The local variable menu does not hide the namespace of the same name here, because a name
  // before :: is looked up only among namespaces and types.
  menu->MODELEVEL = menu::BuildLevelSelection(root, *menu, back->dialogs);
  menu->carSelectionMenu = menu::BuildGaragePanel(root, *menu);
  TROVA_ZR_MainMenuHandler* m = menu;
  TROVA_GVM_CustomizerExample* workshop = GarageWorkshop(*canvas, *m, *state);
  // The menu's music: the loader's first track carries on, the options choose another.
  const MenuMusic music = AddMenuMusicPlayer();
  // Relies on the first child of the music object being the track that is to play on in the menu.
  // Without an object there the handler's field is left alone.
  if (GameObject* first = music.music->transform()->GetChild(0)->gameObject()) menu->mainMenuSoundtrack = first->GetComponent<AudioSource>();
  // Builds the same options panel twice in the same place, with and without the effects settings.
  // The OPTIONS button opens the one with effects, and both are closed by their own button.
  for (auto [name, slot, effects] : {std::tuple{"OptionsMenu", &menu->optionsMenu, false}, std::tuple{"OptionsMenuPP", &menu->optionsMenu_PP, true}}) {
    OptionsPanel o = BuildOptionsPanel(name, root, Placement::Anchored({0, 1}, {296, -96}, {520, 440}), effects, music);
    GameObject* panel = o.panel->gameObject();
    o.close->onClick.AddListener(panel, [panel] { panel->SetActive(false); });
    panel->SetActive(false);
    *slot = panel;
  }

  // The tag over the bus follows it on screen (and through the zoom).
  GameObject* mark = GameObject::Create("BusTagPoint");
  // A fixed point in the world above the turntable. The tag has no useful position of its own, as
  // the viewport component is given this point to follow.
  mark->transform()->SetPosition({-1, 4.6f, 0});
  ui::Image* tag = Panel("BusTag", root, Placement::Anchored({0, 0}, {0, 0}, {150, 34}), Color(0.05f, 0.07f, 0.1f, 0.7f), 10);
  tag->raycastTarget = false;
  state->tag = Label("BusTagText", tag->transform(), Placement::Stretch(), "", 16, look::kGold, TextAnchor::MiddleCenter, true);
  auto* follow = tag->gameObject()->AddComponent<TROVA_ZR_Viewport>();
  follow->target = mark->transform();

  // The zoom buttons sit on a canvas of their own, under the menu's (its dialogs cover them):
  // zooming in hides the rest of the interface.
  ui::Canvas* zoomCanvas = ui::CreateCanvas("ZoomCanvas", {1280, 720}, 0.5f, -1);
  ui::Button* zoomIn = Button("ZoomInButton", zoomCanvas->transform(), Placement::Anchored({1, 1}, {-268, -18}, {120, 54}), "ZOOM", look::kSlate, 18);
  zoomIn->onClick.AddListener(m, [m] { m->zoomedCamOn(); });
  ui::Button* zoomOut = Button("ZoomOutButton", zoomCanvas->transform(), Placement::Anchored({1, 1}, {-24, -18}, {160, 54}), "BACK", look::kOrange, 20);
  zoomOut->onClick.AddListener(m, [m] { m->zoomedCamOFF(); });
  // Only the way in is offered at first. The handler receives both buttons below, so that it can
  // swap them as it zooms.
  zoomOut->gameObject()->SetActive(false);
  menu->zoonbuttonOn = zoomIn->gameObject();
  menu->zoombuttonoff = zoomOut->gameObject();
  // Added after the fact because the workshop was built before this canvas. Without it the zoom
  // buttons would stay on screen over the open workshop.
  workshop->hideWhileOpen.emplace_back(zoomCanvas->gameObject());

  // The daily reward, sharing, the review prompt and the online line (the career layer's).
  MenuExtrasLayout extras;
  extras.dailyReward = Placement::Anchored({1, 1}, {-24, -82}, {230, 48});
  // MoreMenu must have run by now, since it sets creditsMenu. The share button becomes a child of
  // that menu and so shows and hides with it.
  extras.shareParent = menu->creditsMenu->transform();
  extras.share = Placement::Anchored({0.5f, 1}, {0, -324}, {420, 54});
  extras.onlineLine = Placement::Anchored({0, 0}, {24, 22}, {360, 92});
  AddMenuExtras(root, extras);
  // Escape closes the calendar and the review prompt like the menu's own dialogs.
  for (const char* dialog : {"DailyRewardsPanel", "ReviewPrompt"})
    if (Transform* d = root->FindDeep(dialog)) back->dialogs.emplace_back(d->gameObject());

  // Order 30 draws the dialogs over the menu and zoom canvases, while the loading screen at 40
  // still covers them.
  ui::Canvas* popups = ui::CreateCanvas("PopupCanvas", {1280, 720}, 0.5f, 30);
  MenuDialogs(popups->transform(), *menu, *back);
  // The failed-purchase panel of the garage's upgrade and wheel buttons is "not enough coins".
  for (auto* up : menu->carSelectionMenu->GetComponentsInChildren<TROVA_ZR_ModificationUpgrade>(true)) up->failedpanel = menu->NotEnoughmoney;
  // Must come after MenuDialogs, which sets NotEnoughmoney; earlier the empty handle would be
  // copied. The argument true includes inactive objects, which is needed because the garage panel
  // and its wheels page are hidden at this point.
  for (auto* wh : menu->carSelectionMenu->GetComponentsInChildren<TROVA_ZR_ModificationWheel>(true)) wh->failedpanel = menu->NotEnoughmoney;
  BuildLoadingScreen(*menu);

  // The single-player / multi-player sprites the play buttons wear.
  menu->IMGsPRITES = {PlayTabSprite(true), PlayTabSprite(false)};

  // Keys and the controller: arrows move, Enter presses, Escape goes back.
  ui::Canvas* focus = ui::CreateCanvas("FocusCanvas", {1280, 720}, 0.5f, 50);
  ui::Navigator* keys = AddMenuKeys(focus->transform(), *focus->gameObject());
  keys->root = nullptr;  // every canvas of the menu
  // Cancel is the only key bound here by hand; it goes to MenuBack, which decides what to close.
  keys->onCancel.AddListener(back, [back] { back->Back(); });
}

}  // namespace content
