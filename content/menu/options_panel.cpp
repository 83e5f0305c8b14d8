#include "content/menu/options_panel.h"

#include "content/menu/menu_widgets.h"
#include "engine/core/engine.h"
#include "highway/options/settings_buttons.h"

using namespace engine;
using ui::Placement;
using ui::TextAnchor;

namespace content::menu {

namespace {
// A caption on the left of a row of choices.
void RowCaption(Transform* parent, float y, const char* text) {
  Label(std::string(text) + "Caption", parent, Placement::Anchored({0, 1}, {20, y}, {150, 40}), text, 20, look::kDim,
        TextAnchor::MiddleLeft, true);
}

// A short line under a row telling what the chosen choice does (shown by its button).
GameObject* Hint(const std::string& name, Transform* parent, float y, const std::string& text) {
  ui::Text* t = Label(name, parent, Placement::Anchored({0, 1}, {170, y}, {340, 26}), text, 15, look::kDim, TextAnchor::MiddleLeft);
  t->gameObject()->SetActive(false);
  return t->gameObject();
}
}  // namespace

OptionsPanel BuildOptionsPanel(const std::string& name, Transform* parent, const Placement& p, bool withEffects) {
  OptionsPanel out;
  out.panel = Panel(name, parent, p);
  Transform* root = out.panel->transform();
  PanelTitle(root, "OPTIONS", p.size.x);

  // Steering: each button lights when chosen and shows what it means.
  RowCaption(root, -74, "STEERING");
  GameObject* keypadHint = Hint("SteeringHintButtons", root, -120, "The arrow buttons steer (A / D, the stick)");
  GameObject* tiltHint = Hint("SteeringHintTilt", root, -120, "Tilt the phone (Left Alt + arrows here)");
  const std::pair<const char*, TROVA_ZR_Controller_Type::controllerType> steer[] = {
      {"TOUCH", TROVA_ZR_Controller_Type::controllerType::keypad}, {"TILT", TROVA_ZR_Controller_Type::controllerType::accelerometer}};
  float x = 170;
  for (const auto& [label, type] : steer) {
    ui::Button* b = Button(std::string("Steer") + label, root, Placement::Anchored({0, 1}, {x, -70}, {150, 48}), label, look::kSlate, 20);
    auto* c = b->gameObject()->AddComponent<TROVA_ZR_Controller_Type>();
    c->_controllerType = type;
    c->sprite = b;
    // The keypad button shows its hint and hides the tilt one; the tilt button the other way.
    c->preview1 = tiltHint;
    c->preview2 = keypadHint;
    b->onClick.AddListener(c, [c] { c->OnClick(); });
    x += 162;
  }

  RowCaption(root, -160, "QUALITY");
  GameObject* lowHint = Hint("QualityHintLow", root, -206, "Fastest: fewer pixels, hard shadows, no glow");
  GameObject* medHint = Hint("QualityHintMedium", root, -206, "Sharp picture, hard shadows, lamp flares, glow");
  GameObject* highHint = Hint("QualityHintHigh", root, -206, "Soft shadows and more lamps lit per surface");
  const std::pair<const char*, TROVA_ZR_GraphicsLevel::graphicsLevel> levels[] = {
      {"LOW", TROVA_ZR_GraphicsLevel::graphicsLevel::Low},
      {"MEDIUM", TROVA_ZR_GraphicsLevel::graphicsLevel::Medium},
      {"HIGH", TROVA_ZR_GraphicsLevel::graphicsLevel::High}};
  x = 170;
  for (const auto& [label, level] : levels) {
    ui::Button* b = Button(std::string("Quality") + label, root, Placement::Anchored({0, 1}, {x, -156}, {100, 48}), label, look::kSlate, 18);
    auto* g = b->gameObject()->AddComponent<TROVA_ZR_GraphicsLevel>();
    g->_graphicsLevel = level;
    g->button = b;
    g->IMAGELOW = lowHint;
    g->IMAGEMED = medHint;
    g->IMAGEHIGH = highHint;
    b->onClick.AddListener(g, [g] { g->OnClick(); });
    x += 108;
  }

  if (withEffects) {
    RowCaption(root, -246, "EFFECTS");
    struct Effect {
      const char* name;
      const char* label;
      ImageEffectSwitch* (*make)(GameObject&);
    };
    const Effect effects[] = {
        {"EffectBloom", "GLOW", [](GameObject& g) -> ImageEffectSwitch* { return g.AddComponent<TROVA_ZR_ImageEffects_Bloom>(); }},
        {"EffectHQLights", "SUNLIGHT", [](GameObject& g) -> ImageEffectSwitch* { return g.AddComponent<TROVA_ZR_ImageEffects_HQLights>(); }},
        {"EffectMotionBlur", "BLUR", [](GameObject& g) -> ImageEffectSwitch* { return g.AddComponent<TROVA_ZR_ImageEffects_MotionBlur>(); }},
        {"EffectAO", "AO", [](GameObject& g) -> ImageEffectSwitch* { return g.AddComponent<TROVA_ZR_ImageEffects_AO>(); }},
    };
    int i = 0;
    for (const Effect& e : effects) {
      const Vector2 at{170.0f + static_cast<float>(i % 2) * 162, -242.0f - static_cast<float>(i / 2) * 58};
      ui::Button* b = Button(e.name, root, Placement::Anchored({0, 1}, at, {150, 48}), e.label, look::kSlate, 18);
      ImageEffectSwitch* s = e.make(*b->gameObject());
      s->sprite = b;
      b->onClick.AddListener(s, [s] { s->OnClick(); });
      ++i;
    }
  }

  out.close = Button(name + "Close", root, Placement::Anchored({0.5f, 0}, {0, 18}, {200, 52}), "DONE", look::kOrange, 22);
  return out;
}

}  // namespace content::menu
