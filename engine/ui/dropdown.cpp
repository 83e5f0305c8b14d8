/*
 * Keeps one chosen index into a list of options, mirrors it in a caption, and builds a temporary
 * list canvas whenever the control is opened. Set clamps a requested index, refreshes the caption
 * and may notify, while ClearOptions resets the index silently. Show builds one button per option
 * from the options as they are then, so later edits do not reach an open list. Hide destroys the
 * canvas, and list_ alone records whether the list is open.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/ui/build.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {
// Above every canvas a scene would use.
constexpr int kListSortingOrder = 30000;
}  // namespace

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::Set(int v, bool notify) {
  const int last = std::max(0, static_cast<int>(options.size()) - 1);
  v = std::clamp(v, 0, last);
  // An unchanged value raises no event, but the caption is still refreshed because options may
  // have been edited. With no options, last is 0, so any v becomes 0.
  if (v == value_) {
    RefreshShownValue();
    return;
  }
  value_ = v;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // options is public and can shrink without value_ following, so an index past the end gives an
  // empty caption and no image.
  const OptionData* o = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[static_cast<size_t>(value_)] : nullptr;
  if (Text* t = captionText.get()) t->text = o ? o->text : std::string();
  if (Image* img = captionImage.get()) {
    img->sprite = o ? o->image : nullptr;
    img->SetEnabled(img->sprite != nullptr);
  }
}

void Dropdown::OnEnable() {
  Selectable::OnEnable();
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  // The list is a separate object, not a child of this one, so disabling the drop-down alone would
  // leave it open.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  if (IsExpanded()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::Show() {
  if (IsExpanded() || !isActiveAndEnabled() || !IsInteractable()) return;
  const RectTransform* rt = GetComponent<RectTransform>();
  const Canvas* root = rt ? rt->canvas() : nullptr;
  if (!root) return;
  const float scale = root->scaleFactor();
  const Rect box = rt->screenRect();  // pixels

  // A canvas of its own, in the same units as the drop-down's, over every other canvas.
  GameObject* listObject = GameObject::Create("Dropdown List");
  listObject->SetLayer(gameObject()->layer());
  Canvas* canvas = listObject->AddComponent<Canvas>();
  canvas->sortingOrder = root->sortingOrder + kListSortingOrder;
  auto* scaler = listObject->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = scale;
  list_ = listObject;
  Transform* top = listObject->transform();

  // Tapping anywhere outside the list closes it.
  Button* blocker = CreateButton("Blocker", top, Placement::Stretch(), "", Color::clear());
  blocker->transition = Selectable::Transition::None;
  blocker->onClick.AddListener(this, [this] { Hide(); });

  const float pad = 4;
  // Dividing pixels by scale gives canvas units. Three options at the default height of 40 need 3
  // * 40 + 2 * 4 = 128.
  const Vector2 size{box.width / scale, static_cast<float>(options.size()) * itemHeight + 2 * pad};
  // Below the drop-down, or above it when it would leave the screen.
  const bool below = box.y / scale >= size.y;
  // Opening downwards hangs the list's top left corner from the box's bottom edge; opening upwards
  // stands its bottom left corner on the top edge.
  Placement place;
  place.anchorMin = place.anchorMax = {0, 0};
  place.pivot = below ? Vector2{0, 1} : Vector2{0, 0};
  place.position = below ? Vector2{box.x / scale, box.y / scale} : Vector2{box.x / scale, box.yMax() / scale};
  place.size = size;
  // Made after the catcher, so as a later sibling it is drawn over it and hit first.
  Image* panel = CreateImage("List", top, place, listColor);
  for (size_t i = 0; i < options.size(); ++i) {
    // Rows run down from the panel's top: with the defaults they start at -4, -44 and -84, and
    // their height of 38 leaves a gap of 2.
    const float y = -pad - static_cast<float>(i) * itemHeight;
    Placement row{{0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-2 * pad, itemHeight - 2}};
    const bool chosen = static_cast<int>(i) == value_;
    Button* item = CreateButton("Item " + std::to_string(i) + ": " + options[i].text, panel->transform(), row, "",
                                chosen ? chosenItemColor : itemColor);
    Text* label = CreateText("Item Label", item->transform(), Placement::Stretch(12, 0, 12, 0), options[i].text,
                             itemFontSize, itemTextColor, TextAnchor::MiddleLeft);
    label->raycastTarget = false;
    const int index = static_cast<int>(i);
    item->onClick.AddListener(this, [this, index] {
      SetValue(index);
      Hide();
    });
  }
}

void Dropdown::Hide() {
  if (GameObject* l = list_.get()) {
    l->SetActive(false);  // gone from this frame's hit tests; the object goes at the frame's end
    Destroy(l);
  }
  // The object lives until the frame ends, so the handle is cleared here to make IsExpanded false
  // at once.
  list_ = nullptr;
}

}  // namespace engine::ui
