/*
 * Builds ready-wired interface objects out of a few layers of helpers. CreateElement makes the
 * object and places its RectTransform, CreateImage and CreateText add a graphic to it, and the
 * control helpers assemble those pieces and then hand the parts to the control component.
 * Decorative parts have raycastTarget turned off, so that presses reach the graphics meant to take
 * them. Sizes inside the slider and toggle are derived from the height in the given placement.
 */
#include "engine/ui/build.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/transform.h"

namespace engine::ui {

// The size goes into sizeDelta, which is added to the span between the anchors. With both anchors
// on one point it is the size itself; for a stretched element it is a negative inset. Stretch(12,
// 2, 36, 2) gives position (-12, 0) and size (-48, -4).
void Place(RectTransform& rt, const Placement& p) {
  rt.anchorMin = p.anchorMin;
  rt.anchorMax = p.anchorMax;
  rt.pivot = p.pivot;
  rt.sizeDelta = p.size;
  rt.SetAnchoredPosition(p.position);
}

RectTransform* CreateElement(const std::string& name, Transform* parent, const Placement& p) {
  GameObject* go = GameObject::Create(name, parent);
  // A child takes its parent's layer, so a whole subtree follows the root it was built under.
  go->SetLayer(parent ? parent->gameObject()->layer() : LayerMask::NameToLayer("UI"));
  auto* rt = go->AddComponent<RectTransform>();
  Place(*rt, p);
  return rt;
}

Canvas* CreateCanvas(const std::string& name, Vector2 referenceResolution, float match, int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  go->SetLayer(LayerMask::NameToLayer("UI"));
  go->AddComponent<RectTransform>();  // now: inside a scene's builder Awake comes later
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = referenceResolution;
  scaler->matchWidthOrHeight = match;
  Canvas* canvas = go->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  // This relies on the RectTransform added above: where Awake is deferred, Canvas::Awake has not
  // yet had the chance to add one and the pointer would be null.
  canvas->rectTransform()->Sync();
  return canvas;
}

Image* CreateImage(const std::string& name, Transform* parent, const Placement& p, Color color) {
  RectTransform* rt = CreateElement(name, parent, p);
  Image* img = rt->gameObject()->AddComponent<Image>();
  img->color = color;
  return img;
}

Text* CreateText(const std::string& name, Transform* parent, const Placement& p, const std::string& text, int fontSize,
                 Color color, TextAnchor alignment) {
  RectTransform* rt = CreateElement(name, parent, p);
  Text* t = rt->gameObject()->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  return t;
}

Button* CreateButton(const std::string& name, Transform* parent, const Placement& p, const std::string& label, Color color,
                     Color labelColor, int fontSize) {
  Image* img = CreateImage(name, parent, p, color);
  Button* b = img->gameObject()->AddComponent<Button>();
  b->targetGraphic = img;
  if (!label.empty()) {
    Text* t = CreateText("Text", img->transform(), Placement::Stretch(), label, fontSize, labelColor);
    // The label covers the whole button, so it must let presses through to the image that is the
    // target graphic.
    t->raycastTarget = false;
  }
  return b;
}

Slider* CreateSlider(const std::string& name, Transform* parent, const Placement& p, float minValue, float maxValue, float value) {
  RectTransform* rt = CreateElement(name, parent, p);
  // Proportions come from p.size.y, which is the real height only when both vertical anchors are
  // equal; a stretched placement holds an inset there. A height of 20 gives a handle 16 wide, and
  // a height of 10 gives the minimum of 12.
  const float handleWidth = std::max(12.0f, p.size.y * 0.8f);
  // The bar spans 0.3 to 0.7 of the height, and a radius of 0.2 of the height is half of that,
  // which makes round ends: at height 20 the bar is 8 high with radius 4.
  CreateImage("Background", rt->transform(), {{0, 0.3f}, {1, 0.7f}, {0.5f, 0.5f}, {}, {}}, Color{0.25f, 0.25f, 0.28f, 1})
      ->cornerRadius = p.size.y * 0.2f;
  RectTransform* fillArea = CreateElement("Fill Area", rt->transform(), {{0, 0.3f}, {1, 0.7f}, {0.5f, 0.5f}, {}, {}});
  // Starts with zero width at the left edge of the fill area; the slider receives it below as
  // fillRect.
  Image* fill = CreateImage("Fill", fillArea->transform(), {{0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {0, 0}}, Color{0.3f, 0.6f, 1, 1});
  fill->cornerRadius = p.size.y * 0.2f;
  fill->raycastTarget = false;
  // Inset by half a handle at each side, so a handle centred on either end stays within the
  // slider. With a width of 200 and a handle of 16, the area runs from 8 to 192 and the handle
  // reaches exactly 0 or 200.
  RectTransform* slide = CreateElement("Handle Slide Area", rt->transform(), Placement::Stretch(handleWidth * 0.5f, 0, handleWidth * 0.5f, 0));
  Image* handle = CreateImage("Handle", slide->transform(), {{0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {handleWidth, 0}}, Color::white());
  handle->cornerRadius = handleWidth * 0.3f;
  Slider* s = rt->gameObject()->AddComponent<Slider>();
  s->targetGraphic = handle;
  s->fillRect = fill->rectTransform();
  s->handleRect = handle->rectTransform();
  s->minValue = minValue;
  s->maxValue = maxValue;
  s->SetValueWithoutNotify(value);
  // The whole slider takes presses, not just the bar: a transparent image under the parts.
  Image* hit = rt->gameObject()->AddComponent<Image>();
  hit->color = Color::clear();
  return s;
}

Toggle* CreateToggle(const std::string& name, Transform* parent, const Placement& p, const std::string& label, bool on) {
  RectTransform* rt = CreateElement(name, parent, p);
  // The box is a square as tall as the toggle. At height 30 the check mark is inset by 6.6 on each
  // side, leaving 16.8, the label starts at 40, and its font size is 18.
  const float box = p.size.y;
  Image* background = CreateImage("Background", rt->transform(), Placement::Anchored({0, 0.5f}, {}, {box, box}), Color::white());
  background->cornerRadius = box * 0.15f;
  Image* check = CreateImage("Checkmark", background->transform(), Placement::Stretch(box * 0.22f, box * 0.22f, box * 0.22f, box * 0.22f),
                             Color{0.15f, 0.5f, 0.95f, 1});
  check->cornerRadius = box * 0.1f;
  check->raycastTarget = false;
  if (!label.empty()) {
    Text* t = CreateText("Label", rt->transform(), Placement::Stretch(box + 10, 0, 0, 0), label,
                         static_cast<int>(box * 0.6f), Color::white(), TextAnchor::MiddleLeft);
    t->raycastTarget = false;
  }
  Toggle* toggle = rt->gameObject()->AddComponent<Toggle>();
  toggle->targetGraphic = background;
  toggle->graphic = check;
  toggle->SetIsOnWithoutNotify(on);
  check->CrossFadeAlpha(on ? 1.0f : 0.0f, 0);  // shown as it starts, without a fade
  // As with the slider, a clear image over the whole area takes presses, so the label and the gap
  // beside the box work too.
  Image* hit = rt->gameObject()->AddComponent<Image>();
  hit->color = Color::clear();
  return toggle;
}

InputField* CreateInputField(const std::string& name, Transform* parent, const Placement& p, const std::string& placeholder,
                             int fontSize) {
  Image* bg = CreateImage(name, parent, p, Color::white());
  bg->cornerRadius = 6;
  Text* ph = CreateText("Placeholder", bg->transform(), Placement::Stretch(12, 4, 12, 4), placeholder, fontSize,
                        Color{0.5f, 0.5f, 0.5f, 1}, TextAnchor::MiddleLeft);
  ph->raycastTarget = false;
  ph->horizontalOverflow = HorizontalWrapMode::Overflow;
  // Uses the same margins and alignment as the placeholder, so typed text appears exactly where
  // the hint stood.
  Text* text = CreateText("Text", bg->transform(), Placement::Stretch(12, 4, 12, 4), "", fontSize, Color{0.1f, 0.1f, 0.1f, 1},
                          TextAnchor::MiddleLeft);
  text->raycastTarget = false;
  text->horizontalOverflow = HorizontalWrapMode::Overflow;
  InputField* field = bg->gameObject()->AddComponent<InputField>();
  field->targetGraphic = bg;
  field->textComponent = text;
  field->placeholder = ph;
  return field;
}

Dropdown* CreateDropdown(const std::string& name, Transform* parent, const Placement& p, const std::vector<std::string>& options,
                         int fontSize) {
  Image* bg = CreateImage(name, parent, p, Color::white());
  bg->cornerRadius = 6;
  // The right margin of 36 keeps the caption clear of the arrow, which is 24 wide and ends 8 from
  // the right edge, so it covers 32 to 8 and leaves a gap of 4.
  Text* label = CreateText("Label", bg->transform(), Placement::Stretch(12, 2, 36, 2), "", fontSize, Color{0.1f, 0.1f, 0.1f, 1},
                           TextAnchor::MiddleLeft);
  label->raycastTarget = false;
  // Multiplying before dividing matters in integers: 24 gives 18, whereas 3 / 4 on its own would
  // be 0.
  Text* arrow = CreateText("Arrow", bg->transform(), {{1, 0}, {1, 1}, {1, 0.5f}, {-8, 0}, {24, 0}}, "\u25BC", fontSize * 3 / 4,
                           Color{0.2f, 0.2f, 0.2f, 1});
  arrow->raycastTarget = false;
  Dropdown* d = bg->gameObject()->AddComponent<Dropdown>();
  d->targetGraphic = bg;
  d->captionText = label;
  d->AddOptions(options);
  return d;
}

}  // namespace engine::ui
