/*
 * Assembles menu controls from plain images and texts, layer on layer, with decoration kept out of
 * pointer hits so a press lands on the control beneath. A button is a stack: a dark lip that
 * carries the name and the component, a "Face" on it, then a gloss and a "Text" on the face.
 * LabelOf and PriceTag find those layers again by child name, so the names are a contract with
 * Button. AddMenuKeys puts a focus frame on the canvas and hands it to a navigator.
 */
#include "content/menu/menu_widgets.h"

#include "engine/core/engine.h"

using namespace engine;
using ui::Placement;

namespace content::menu {

namespace {
// Scales the colour channels and leaves alpha alone, so a translucent face keeps its translucency
// in the lip.
Color DarkerShade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
constexpr float kButtonLip = 5;  // canvas units of the darker lip under a button's face
}  // namespace

ui::Image* Panel(const std::string& name, Transform* parent, const Placement& p, Color color, float corner) {
  ui::Image* img = ui::CreateImage(name, parent, p, color);
  img->cornerRadius = corner;
  return img;
}

ui::Text* PanelTitle(Transform* panel, const std::string& text, float width) {
  // The strip is centred and 20 units narrower than the panel, so a width of 720 gives 700, with
  // 10 units free on each side.
  ui::Image* strip = ui::CreateImage("TitleStrip", panel, Placement::Anchored({0.5f, 1}, {0, -10}, {width - 20, 44}),
                                     Color(1, 1, 1, 0.05f));
  strip->cornerRadius = 10;
  strip->raycastTarget = false;
  ui::Image* accent = ui::CreateImage("Accent", strip->transform(), Placement::Anchored({0, 0.5f}, {0, 0}, {6, 30}), look::kOrange);
  accent->cornerRadius = 3;
  accent->raycastTarget = false;
  return Label("Title", strip->transform(), Placement::Stretch(18, 0, 10, 0), text, 26, look::kText, ui::TextAnchor::MiddleLeft,
               true);
}

ui::Text* Label(const std::string& name, Transform* parent, const Placement& p, const std::string& text, int size, Color color,
                ui::TextAnchor align, bool bold) {
  ui::Text* t = ui::CreateText(name, parent, p, text, size, color, align);
  t->raycastTarget = false;
  if (bold) t->fontStyle = ui::FontStyle::Bold;
  return t;
}

ui::Button* Button(const std::string& name, Transform* parent, const Placement& p, const std::string& label, Color face,
                   int fontSize) {
  ui::Image* lip = ui::CreateImage(name, parent, p, DarkerShade(face, 0.55f));
  lip->cornerRadius = 12;
  ui::Image* top = ui::CreateImage("Face", lip->transform(), Placement::Stretch(0, kButtonLip, 0, 0), face);
  // The face has the lip's corner radius, so the two outlines match where the lip shows below.
  top->cornerRadius = 12;
  // Anchored to the face's upper half: the negative size takes 4 units off each side, and 2 each
  // off the top and bottom of that half.
  ui::Image* gloss = ui::CreateImage("Gloss", top->transform(), Placement{{0, 0.5f}, {1, 1}, {0.5f, 1}, {0, -2}, {-8, -4}},
                                     Color(1, 1, 1, 0.10f));
  gloss->cornerRadius = 10;
  gloss->raycastTarget = false;
  // An empty label creates no text object, and LabelOf then returns null for this button.
  if (!label.empty()) {
    ui::Text* t = Label("Text", top->transform(), Placement::Stretch(8, 2, 8, 2), label, fontSize, look::kText,
                        ui::TextAnchor::MiddleCenter, true);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 12;
    t->resizeTextMaxSize = fontSize;
  }
  auto* b = lip->gameObject()->AddComponent<ui::Button>();
  // The component sits on the lip but tints the face, so the lip keeps its dark colour while the
  // face reacts. Factors above 1 brighten it, those below 1 darken it.
  b->targetGraphic = top;
  b->colors.highlightedColor = Color(1.12f, 1.12f, 1.12f, 1);
  b->colors.pressedColor = Color(0.72f, 0.72f, 0.72f, 1);
  b->colors.selectedColor = Color(1.08f, 1.08f, 1.08f, 1);
  return b;
}

ui::Text* LabelOf(ui::Button* button) {
  if (!button) return nullptr;
  // The path starts at the lip, which is the button's own object; a button without these layers
  // gives null.
  Transform* t = button->transform()->Find("Face/Text");
  return t ? t->gameObject()->GetComponent<ui::Text>() : nullptr;
}

ui::Text* PriceTag(ui::Button* button, const std::string& text, float width) {
  Transform* face = button->transform()->Find("Face");
  // A button without a "Face" child gets the tag directly on itself.
  ui::Image* tag = ui::CreateImage("PriceTag", face ? face : button->transform(),
                                   Placement::Anchored({0.5f, 0}, {0, 6}, {width, 26}), Color(0, 0, 0, 0.45f));
  tag->cornerRadius = 8;
  tag->raycastTarget = false;
  ui::Text* price = Label("Price", tag->transform(), Placement::Stretch(4, 0, 4, 0), text, 18, look::kGold, ui::TextAnchor::MiddleCenter, true);
  // "UNLOCKED" and "UPGRADED" fit a small tag in a smaller size, on one line (wrapped, the best
  // fit would rather break the word in two).
  price->horizontalOverflow = ui::HorizontalWrapMode::Overflow;
  price->resizeTextForBestFit = true;
  price->resizeTextMinSize = 10;
  price->resizeTextMaxSize = 18;
  return price;
}

ui::Navigator* AddMenuKeys(Transform* canvas, GameObject& holder) {
  // The 100 x 100 size is just a starting value: the four edges below are anchored to the frame's
  // sides, so they follow when it is resized and stay 4 units thick. Call this after the canvas's
  // other controls exist, or later ones are drawn over the frame.
  ui::Image* frame = ui::CreateImage("FocusFrame", canvas, Placement::Anchored({0, 0}, {0, 0}, {100, 100}), Color::clear());
  frame->raycastTarget = false;
  for (const Placement& p : {Placement{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 4}}, Placement{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 4}},
                             Placement{{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {4, 0}}, Placement{{1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {4, 0}}}) {
    ui::Image* edge = ui::CreateImage("Edge", frame->transform(), p, look::kGold);
    edge->raycastTarget = false;
  }
  // Hidden until there is a control to frame.
  frame->gameObject()->SetActive(false);
  auto* keys = holder.AddComponent<ui::Navigator>();
  keys->root = canvas;
  keys->focusFrame = frame->rectTransform();
  return keys;
}

ui::Image* Blocker(const std::string& name, Transform* parent, float alpha) {
  // Unlike the decorative images here, this one keeps its raycast target on, which is what stops
  // the pointer.
  return ui::CreateImage(name, parent, Placement::Stretch(), Color(0.01f, 0.015f, 0.03f, alpha));
}

}  // namespace content::menu
