/*
 * Builds a tabbed options panel and wires each choice to the component that applies it. The three
 * tab panels are made first, because every tab button's handler needs all of them to show one and
 * hide the others. Each choice button then gets its own component, told which value it stands for
 * and which hints it may show, and its click calls that component's OnClick. The panels are filled
 * while active, and two are switched off at the end. The close button is returned without a
 * listener for the caller to bind.
 */
#include "content/menu/options_panel.h"

#include "content/menu/menu_widgets.h"
#include "engine/core/engine.h"
#include "career/settings_tabs.h"
#include "highway/options/settings_buttons.h"

using namespace engine;
using ui::Placement;
using ui::TextAnchor;

namespace content::menu {

namespace {
// A caption on the left of a row of choices.
void OptionsRowCaption(Transform* parent, float y, const char* text) {
  // The object is named after the caption, for instance "STEERINGCaption", so captions within one
  // tab should differ.
  Label(std::string(text) + "Caption", parent, Placement::Anchored({0, 1}, {16, y - 4}, {150, 40}), text, 20, look::kDim,
        TextAnchor::MiddleLeft, true);
}

// A short line under a row telling what the chosen choice does (shown by its button).
GameObject* OptionsHint(const std::string& name, Transform* parent, float y, const std::string& text) {
  ui::Text* t = Label(name, parent, Placement::Anchored({0, 1}, {170, y}, {340, 26}), text, 15, look::kDim, TextAnchor::MiddleLeft);
  // Hints start hidden. Those of one row share the same place, so two visible at once would
  // overlap.
  t->gameObject()->SetActive(false);
  return t->gameObject();
}
}  // namespace

OptionsPanel BuildOptionsPanel(const std::string& name, Transform* parent, const Placement& p, bool withEffects,
                               const MenuMusic& music) {
  OptionsPanel out;
  // The width is read from p.size.x below, so the placement must carry a real width, as an
  // anchored one does; a stretched one would upset the title and the tabs.
  out.panel = Panel(name, parent, p);
  Transform* root = out.panel->transform();
  PanelTitle(root, "OPTIONS", p.size.x);

  // The tabs and their panels (the settings tabs of the career layer: one panel shown at a time).
  const char* const tabNames[] = {"GENERAL", "CONTROLS", "QUALITY"};
  Handle<GameObject> panels[3];
  for (int i = 0; i < 3; ++i) {
    // The insets leave room for the rest: 118 at the top clears the tab buttons, which end at 62 +
    // 44 = 106, and 80 at the bottom clears the close button, which ends at 16 + 52 = 68.
    ui::Image* tab = ui::CreateImage(std::string(tabNames[i]) + "Panel", root, Placement::Stretch(10, 80, 10, 118),
                                     Color(1, 1, 1, 0.035f));
    tab->cornerRadius = 12;
    tab->raycastTarget = false;
    panels[i] = tab->gameObject();
  }
  // The 40 units are two margins of 14 and two gaps of 6. A panel 640 wide gives tabs of 200,
  // starting at 14, 220 and 426 and ending at 626.
  const float tabWidth = (p.size.x - 40) / 3;
  for (int i = 0; i < 3; ++i) {
    ui::Button* b = Button(std::string(tabNames[i]) + "Tab", root,
                           Placement::Anchored({0, 1}, {14.0f + static_cast<float>(i) * (tabWidth + 6), -62}, {tabWidth, 44}),
                           tabNames[i], look::kSlate, 18);
    auto* handler = b->gameObject()->AddComponent<TROVA_SETTINGSHANDLER>();
    // The loop index becomes the enum value, so tabNames, panels and SETTINGSBUTTON must keep the
    // same order: general, controls, quality.
    handler->_SETTINGSBUTTON = static_cast<TROVA_SETTINGSHANDLER::SETTINGSBUTTON>(i);
    handler->button = b;
    handler->GENERALPANEL = panels[0];
    handler->CONTROLSPANEL = panels[1];
    handler->QUALITYPANEL = panels[2];
    b->onClick.AddListener(handler, [handler] { handler->OnClick(); });
  }

  // `music` may hold null pointers when the scene has no player; it is passed on as it is.
  BuildSoundSettings(panels[0]->transform(), music);

  // Steering: each button lights when chosen and shows what it means.
  Transform* controls = panels[1]->transform();
  OptionsRowCaption(controls, -16, "STEERING");
  GameObject* keypadHint = OptionsHint("SteeringHintButtons", controls, -62, "The arrow buttons steer (A / D, the stick)");
  GameObject* tiltHint = OptionsHint("SteeringHintTilt", controls, -62, "Tilt the phone (Left Alt + arrows here)");
  const std::pair<const char*, TROVA_ZR_Controller_Type::controllerType> steer[] = {
      {"TOUCH", TROVA_ZR_Controller_Type::controllerType::keypad}, {"TILT", TROVA_ZR_Controller_Type::controllerType::accelerometer}};
  // Buttons are 150 wide and step by 162, so they start at 170 and 332 with a gap of 12, to the
  // right of the caption, which ends at 166.
  float x = 170;
  for (const auto& [label, type] : steer) {
    ui::Button* b = Button(std::string("Steer") + label, controls, Placement::Anchored({0, 1}, {x, -12}, {150, 46}), label, look::kSlate, 20);
    auto* c = b->gameObject()->AddComponent<TROVA_ZR_Controller_Type>();
    c->_controllerType = type;
    c->sprite = b;
    // The keypad button shows its hint and hides the tilt one; the tilt button the other way.
    c->preview1 = tiltHint;
    c->preview2 = keypadHint;
    b->onClick.AddListener(c, [c] { c->OnClick(); });
    x += 162;
  }
  // The help text fills the tab from 96 units below its top, clear of the hint line, which ends at
  // 62 + 26 = 88.
  BuildControlsHelp(controls, Placement::Stretch(20, 10, 20, 96));

  Transform* quality = panels[2]->transform();
  OptionsRowCaption(quality, -16, "PICTURE");
  GameObject* lowHint = OptionsHint("QualityHintLow", quality, -62, "Fastest: fewer pixels, hard shadows, no glow");
  GameObject* medHint = OptionsHint("QualityHintMedium", quality, -62, "Sharp picture, hard shadows, lamp flares, glow");
  GameObject* highHint = OptionsHint("QualityHintHigh", quality, -62, "Soft shadows and more lamps lit per surface");
  const std::pair<const char*, TROVA_ZR_GraphicsLevel::graphicsLevel> levels[] = {
      {"LOW", TROVA_ZR_GraphicsLevel::graphicsLevel::Low},
      {"MEDIUM", TROVA_ZR_GraphicsLevel::graphicsLevel::Medium},
      {"HIGH", TROVA_ZR_GraphicsLevel::graphicsLevel::High}};
  // Three narrower buttons share the row: 100 wide in steps of 108, at 170, 278 and 386.
  x = 170;
  for (const auto& [label, level] : levels) {
    ui::Button* b = Button(std::string("Quality") + label, quality, Placement::Anchored({0, 1}, {x, -12}, {100, 46}), label, look::kSlate, 18);
    auto* g = b->gameObject()->AddComponent<TROVA_ZR_GraphicsLevel>();
    g->_graphicsLevel = level;
    g->button = b;
    // Each level button gets all three hints, so whichever is chosen can show its own and hide the
    // other two.
    g->IMAGELOW = lowHint;
    g->IMAGEMED = medHint;
    g->IMAGEHIGH = highHint;
    b->onClick.AddListener(g, [g] { g->OnClick(); });
    x += 108;
  }

  // The short form leaves this block out, so these switches are absent and not merely hidden.
  if (withEffects) {
    OptionsRowCaption(quality, -106, "EFFECTS");
    struct Effect {
      const char* name;
      const char* label;
      ImageEffectSwitch* (*make)(GameObject&);
    };
    // Each entry carries its own maker, because AddComponent needs the concrete type at compile
    // time. The lambdas capture nothing, so they convert to plain function pointers, and the loop
    // handles the results through their common base.
    const Effect effects[] = {
        {"EffectBloom", "GLOW", [](GameObject& g) -> ImageEffectSwitch* { return g.AddComponent<TROVA_ZR_ImageEffects_Bloom>(); }},
        {"EffectHQLights", "SUNLIGHT", [](GameObject& g) -> ImageEffectSwitch* { return g.AddComponent<TROVA_ZR_ImageEffects_HQLights>(); }},
        {"EffectMotionBlur", "BLUR", [](GameObject& g) -> ImageEffectSwitch* { return g.AddComponent<TROVA_ZR_ImageEffects_MotionBlur>(); }},
        {"EffectAO", "AO", [](GameObject& g) -> ImageEffectSwitch* { return g.AddComponent<TROVA_ZR_ImageEffects_AO>(); }},
    };
    int i = 0;
    for (const Effect& e : effects) {
      // Two columns, filled row by row: index 0 lands at (170, -102), 1 at (332, -102), 2 at (170,
      // -158) and 3 at (332, -158).
      const Vector2 at{170.0f + static_cast<float>(i % 2) * 162, -102.0f - static_cast<float>(i / 2) * 56};
      ui::Button* b = Button(e.name, quality, Placement::Anchored({0, 1}, at, {150, 46}), e.label, look::kSlate, 18);
      ImageEffectSwitch* sw = e.make(*b->gameObject());
      sw->sprite = b;
      b->onClick.AddListener(sw, [sw] { sw->OnClick(); });
      ++i;
    }
  }
  // GENERAL is left active and so is the tab seen first.
  panels[1]->SetActive(false);
  panels[2]->SetActive(false);

  // The panel's name is the prefix, so two options panels with different names have distinct close
  // buttons.
  out.close = Button(name + "Close", root, Placement::Anchored({0.5f, 0}, {0, 16}, {200, 52}), "DONE", look::kOrange, 22);
  return out;
}

}  // namespace content::menu
