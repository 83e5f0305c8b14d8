/*
 * Builds the garage menu: three tabs over stacked panels for upgrades, paints and wheels, in which
 * each item is a button carrying its own purchase component. BuildGaragePanel adds the
 * TROVA_ZR_ModHandler before the contents because the tabs, bars, level texts and purchase notice
 * are stored in its fields as they are made; the main menu handler receives the owned bus's body
 * and the siren slot. A press on an item goes to OnClick of the component on the same object,
 * which was given its kind and its price labels here. The panel is returned hidden, with the
 * upgrades as its open class.
 */
#include <string>

#include "content/art/wheels.h"
#include "content/menu/menu_parts.h"
#include "content/menu/menu_widgets.h"
#include "engine/core/engine.h"
#include "highway/garage/mod_buttons.h"
#include "highway/garage/mod_handler.h"
#include "highway/menu/main_menu_handler.h"

using namespace engine;
using ui::Placement;
using ui::TextAnchor;

namespace content::menu {

namespace {
// Used here for the upgrades tab alone, which is open before any tab has been pressed.
constexpr Color kGarageChosenTab{0.65f, 1, 0, 1};
constexpr float kGarageWidth = 480;

// Prices of the garage's items, in coins (the wheels' are the wheel catalogue's).
constexpr int kSpeedPrice = 300, kHandlingPrice = 250, kBrakePrice = 250;
constexpr int kSirenPrice = 800, kNitrousPrice = 1500, kTurboPrice = 1200;
// Indexed by the pickedColor value, so the order must follow that enum and the table needs an
// entry for each of the ten swatches. The entry at index 6 is 0.
constexpr int kColourPrices[] = {200, 150, 150, 150, 200, 100, 0, 250, 250, 300};

// Makes an empty horizontal bar that covers its parent. It starts at fillAmount 0 and takes no
// raycasts; the caller keeps the pointer so that the amount can be set later.
ui::Image* GarageBar(const std::string& name, Transform* parent, Color c) {
  ui::Image* b = ui::CreateImage(name, parent, Placement::Stretch(), c);
  b->cornerRadius = 6;
  b->raycastTarget = false;
  b->type = ui::Image::Type::Filled;
  b->fillMethod = ui::Image::FillMethod::Horizontal;
  b->fillAmount = 0;
  return b;
}

// A stat row: caption, the two bars, the level and its upgrade button.
TROVA_ZR_ModificationUpgrade* GarageStatRow(Transform* parent, float y, const char* caption, const char* name,
                                      TROVA_ZR_ModificationUpgrade::UpgradeClass cls, int price, Handle<ui::Image>& bar,
                                      Handle<ui::Image>& maxBar, Handle<ui::Text>& level) {
  Label(std::string(name) + "Caption", parent, Placement::Anchored({0, 1}, {16, y}, {200, 26}), caption, 18, look::kDim,
        TextAnchor::MiddleLeft, true);
  // Positions are offsets from the row's y. For the first row, y = -8 puts the track at -40; the
  // rows are called 76 apart, at -8, -84 and -160.
  ui::Image* track = ui::CreateImage(std::string(name) + "Track", parent, Placement::Anchored({0, 1}, {16, y - 32}, {228, 16}),
                                     Color(1, 1, 1, 0.1f));
  track->cornerRadius = 6;
  track->raycastTarget = false;
  // Both bars stretch over the same track. The maximum bar is added first and is only 30 percent
  // opaque, so the solid bar follows it among the siblings and both can be told apart.
  maxBar = GarageBar(std::string("Max") + name + "Bar", track->transform(), Color(look::kOrange.r, look::kOrange.g, look::kOrange.b, 0.3f));
  bar = GarageBar(std::string(name) + "Bar", track->transform(), look::kOrange);
  level = Label(std::string(name) + "Level", parent, Placement::Anchored({0, 1}, {254, y - 12}, {40, 40}), "0", 30, look::kText,
                TextAnchor::MiddleRight, true);
  Label(std::string(name) + "LevelOf", parent, Placement::Anchored({0, 1}, {294, y - 20}, {40, 30}), "/5", 18, look::kDim,
        TextAnchor::MiddleLeft, true);
  ui::Button* b = Button(std::string(name) + "UpgradeButton", parent, Placement::Anchored({1, 1}, {-12, y + 2}, {118, 64}), "",
                         look::kSlate);
  // The button is created without a text of its own because its face carries two: this caption and
  // the price tag below.
  Label("Action", b->transform()->Find("Face"), Placement::Anchored({0.5f, 1}, {0, -4}, {110, 22}), "UPGRADE", 15, look::kText,
        TextAnchor::MiddleCenter, true);
  ui::Text* priceText = PriceTag(b, std::to_string(price), 100);
  auto* up = b->gameObject()->AddComponent<TROVA_ZR_ModificationUpgrade>();
  up->upgradeClass = cls;
  up->upgradePrice = price;
  up->priceLabel = priceText;
  // PriceTag returns the text, while the component also needs the tag's image. That image is on
  // the text's parent, so the text must stay a direct child of the tag.
  up->priceImage = priceText->transform()->parent()->gameObject()->GetComponent<ui::Image>();
  b->onClick.AddListener(up, [up] { up->OnClick(); });
  return up;
}

// One of the siren, nitrous and turbo buttons: its name, whether it is on, its price.
TROVA_ZR_ModificationUpgrade* GarageExtra(Transform* parent, Vector2 at, const char* name, const char* title,
                                    TROVA_ZR_ModificationUpgrade::UpgradeClass cls, int price, Handle<ui::Text>& state) {
  ui::Button* b = Button(name, parent, Placement::Anchored({0, 1}, at, {140, 104}), "", look::kSlate);
  // The labels go on the button's "Face" child, found by name, and not on the button's root.
  Transform* face = b->transform()->Find("Face");
  Label("Name", face, Placement::Anchored({0.5f, 1}, {0, -6}, {130, 26}), title, 18, look::kText, TextAnchor::MiddleCenter, true);
  state = Label("State", face, Placement::Anchored({0.5f, 1}, {0, -34}, {130, 26}), "OFF", 18, look::kDim, TextAnchor::MiddleCenter,
                true);
  ui::Text* priceText = PriceTag(b, std::to_string(price), 110);
  auto* up = b->gameObject()->AddComponent<TROVA_ZR_ModificationUpgrade>();
  up->upgradeClass = cls;
  up->upgradePrice = price;
  up->priceLabel = priceText;
  up->priceImage = priceText->transform()->parent()->gameObject()->GetComponent<ui::Image>();
  b->onClick.AddListener(up, [up] { up->OnClick(); });
  return up;
}

// An element without a picture that fills the class area. The three of them lie on top of each
// other, so just one should be active at a time.
GameObject* GarageClassPanel(const char* name, Transform* parent) {
  ui::RectTransform* p = ui::CreateElement(name, parent, Placement::Stretch());
  return p->gameObject();
}
}  // namespace

GameObject* BuildGaragePanel(Transform* parent, TROVA_ZR_MainMenuHandler& menu) {
  ui::Image* panel = Panel("GarageMenu", parent, Placement::Anchored({0, 1}, {296, -96}, {kGarageWidth, 500}));
  Transform* root = panel->transform();
  PanelTitle(root, "GARAGE", kGarageWidth);
  auto* mods = panel->gameObject()->AddComponent<TROVA_ZR_ModHandler>();
  mods->menuHandler = &menu;

  // Shown while the bus is not the player's (the owned bus's body covers it).
  Label("NotOwnedNote", root, Placement::Anchored({0.5f, 0.5f}, {0, -20}, {400, 80}), "Buy this bus to upgrade,\npaint and fit it.",
        22, look::kDim, TextAnchor::MiddleCenter, true);

  // Leaves 60 free at the top for the title and the workshop button. It is added after the note,
  // so that while active it lies over it.
  ui::Image* body = ui::CreateImage("ModsBody", root, Placement::Stretch(0, 0, 0, 60), Color(0.06f, 0.08f, 0.11f, 1));
  body->cornerRadius = 16;
  menu.modCarPanel = body->gameObject();
  Transform* b = body->transform();

  // The class tabs: the first press of one opens its panel, the next press of any closes them.
  const struct {
    const char* name;
    const char* label;
    Handle<ui::Button>* slot;
  } tabs[] = {{"UpgradesTab", "UPGRADES", &mods->upgradeButton},
              {"ColorsTab", "COLOURS", &mods->bodyPaintButton},
              {"WheelsTab", "WHEELS", &mods->rimButton}};
  float x = 14;
  std::vector<ui::Button*> tabButtons;
  for (const auto& t : tabs) {
    ui::Button* tab = Button(t.name, b, Placement::Anchored({0, 1}, {x, -8}, {146, 46}), t.label, look::kSlate, 18);
    *t.slot = tab;
    tabButtons.push_back(tab);
    // The step is the tab's width of 146 and a gap of 6: the tabs begin at 14, 166 and 318, and
    // the last ends at 464, inside the panel's 480.
    x += 152;
  }
  ui::RectTransform* area = ui::CreateElement("ClassArea", b, Placement::Stretch(0, 8, 0, 64));
  Transform* a = area->transform();
  GameObject* upgrades = GarageClassPanel("Upgrades", a);
  GameObject* colours = GarageClassPanel("Colors", a);
  GameObject* wheels = GarageClassPanel("Wheels", a);
  mods->upgradesClass = upgrades;
  mods->colorClass = colours;
  mods->wheelClass = wheels;
  // Must keep the order of the tabs table, since index i joins a tab to the panel it opens. A new
  // tab needs an entry in both.
  GameObject* panels[] = {upgrades, colours, wheels};
  for (size_t i = 0; i < tabButtons.size(); ++i) {
    ui::Button* tab = tabButtons[i];
    GameObject* target = panels[i];
    // The class is switched before the tab buttons are checked. Tab and target are captured by
    // value because these variables end with each turn of the loop.
    tab->onClick.AddListener(mods, [mods, tab, target] {
      mods->ChooseClass(target);
      mods->CheckButtonsforColors(tab);
    });
  }

  // Upgrades: the three levels with their bars, then the siren, nitrous and turbo.
  using UC = TROVA_ZR_ModificationUpgrade::UpgradeClass;
  Transform* u = upgrades->transform();
  GarageStatRow(u, -8, "TOP SPEED", "Speed", UC::Speed, kSpeedPrice, mods->speedBar, mods->maxSpeedBar, mods->speedUpgradeLevel);
  GarageStatRow(u, -84, "HANDLING", "Handling", UC::Handling, kHandlingPrice, mods->handlingBar, mods->maxHandlingBar,
          mods->handlingUpgradeLevel);
  GarageStatRow(u, -160, "BRAKES", "Brake", UC::Brake, kBrakePrice, mods->brakeBar, mods->maxBrakeBar, mods->brakeUpgradeLevel);
  // The siren has a slot element of its own because the menu handler keeps it as
  // ModificationPanel, apart from the other extras. The button is at 0, 0 in the slot, so the
  // slot's x of 14 continues the spacing of 156 to the buttons at 170 and 326.
  ui::RectTransform* sirenSlot = ui::CreateElement("ModificationPanel", u, Placement::Anchored({0, 1}, {14, -244}, {140, 104}));
  GarageExtra(sirenSlot->transform(), {0, 0}, "SirenUpgradeButton", "SIREN", UC::Siren, kSirenPrice, mods->sirenUpgradeLevel);
  menu.ModificationPanel = sirenSlot->gameObject();
  GarageExtra(u, {170, -244}, "NitrousUpgradeButton", "NITROUS", UC::NOS, kNitrousPrice, mods->nosUpgradeLevel);
  GarageExtra(u, {326, -244}, "TurboUpgradeButton", "TURBO", UC::Turbo, kTurboPrice, mods->turboUpgradeLevel);

  // Colours: ten paints, five to a row.
  Transform* c = colours->transform();
  for (int i = 0; i < 10; ++i) {
    const auto picked = static_cast<TROVA_ZR_ModificationColor::pickedColor>(i);
    Color shown = TROVA_ZR_ModificationColor::ColorOf(picked);
    // Only the swatch is made opaque. The paint component is handed the enum value and not this
    // colour.
    shown.a = 1;
    // Five swatches to a row: i = 7 is column 2 of row 1, so x = 16 + 180 = 196 and y = -12 - 112
    // = -124.
    const Vector2 at{16.0f + static_cast<float>(i % 5) * 90, -12.0f - static_cast<float>(i / 5) * 112};
    ui::Button* swatch =
        Button(std::string("Color_") + TROVA_ZR_ModificationColor::NameOf(picked), c, Placement::Anchored({0, 1}, at, {82, 100}), "", shown);
    ui::Text* price = PriceTag(swatch, std::to_string(kColourPrices[i]), 76);
    auto* paint = swatch->gameObject()->AddComponent<TROVA_ZR_ModificationColor>();
    paint->_pickedColor = picked;
    paint->colorPrice = kColourPrices[i];
    paint->priceLabel = price;
    paint->priceImage = price->transform()->parent()->gameObject()->GetComponent<ui::Image>();
    swatch->onClick.AddListener(paint, [paint] { paint->OnClick(); });
  }
  Label("ColoursHint", c, Placement::Anchored({0.5f, 1}, {0, -244}, {440, 50}), "Buy a colour, then tap it again to paint.", 17,
        look::kDim, TextAnchor::MiddleCenter);

  // Wheels: the catalogue's, one to a row.
  Transform* w = wheels->transform();
  // Counts along with the range loop and becomes each button's wheelIndex, so the index follows
  // the order of kRimStyles. Rows are 64 apart: the third is at -8 - 128 = -136.
  int i = 0;
  for (art::RimStyle style : art::kRimStyles) {
    ui::Button* row = Button("Wheel_" + std::to_string(i), w, Placement::Anchored({0.5f, 1}, {0, -8.0f - static_cast<float>(i) * 64},
                                                                                    {440, 56}), "", look::kSlate);
    Transform* face = row->transform()->Find("Face");
    std::string title = art::RimStyleName(style);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char& ch : title) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    Label("Name", face, Placement::Anchored({0, 0.5f}, {18, 0}, {240, 40}), title + " RIMS", 20, look::kText, TextAnchor::MiddleLeft, true);
    ui::Image* tag = ui::CreateImage("PriceTag", face, Placement::Anchored({1, 0.5f}, {-10, 0}, {120, 32}), Color(0, 0, 0, 0.45f));
    tag->cornerRadius = 8;
    tag->raycastTarget = false;
    // The text starts empty, as no wheel price is set in this function; the label and its tag are
    // passed to the wheel component below.
    ui::Text* price = Label("Price", tag->transform(), Placement::Stretch(4, 0, 4, 0), "", 18, look::kGold, TextAnchor::MiddleCenter, true);
    auto* fit = row->gameObject()->AddComponent<TROVA_ZR_ModificationWheel>();
    fit->wheelIndex = i;
    fit->priceLabel = price;
    fit->priceImage = tag;
    row->onClick.AddListener(fit, [fit] { fit->OnClick(); });
    ++i;
  }

  // The tuning workshop's way in, at the right of the title; the menu binds it and shows it while
  // the shown bus is owned.
  ui::Button* workshop = Button("WorkshopButton", root, Placement::Anchored({1, 1}, {-14, -12}, {180, 40}), "WORKSHOP", look::kSlate, 18);
  // GarageWorkshop in the main menu looks this button up by the name "WorkshopButton". If the name
  // changes, the lookup finds nothing and the button stays hidden and unbound.
  workshop->gameObject()->SetActive(false);

  // "PURCHASED!", shown for three seconds after every upgrade step.
  ui::Image* notice = Panel("PurchasedNotice", root, Placement::Anchored({0.5f, 1}, {0, 40}, {260, 44}), look::kGreen, 12);
  notice->raycastTarget = false;
  Label("Text", notice->transform(), Placement::Stretch(), "PURCHASED!", 22, look::kText, TextAnchor::MiddleCenter, true);
  notice->gameObject()->SetActive(false);
  // The handler gets the hidden notice as its means to show it; nothing in this function does.
  mods->TEXTbUY = notice->gameObject();

  // Opened on the upgrades.
  colours->SetActive(false);
  wheels->SetActive(false);
  mods->a = 1;
  // No tab has been pressed yet, so the open one is tinted by hand to agree with the panel left
  // active.
  mods->upgradeButton->image()->color = kGarageChosenTab;
  // Hiding the whole panel leaves the children's own states alone, so the upgrades are the class
  // in view when the menu is first opened.
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

}  // namespace content::menu
