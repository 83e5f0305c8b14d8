#pragma once
// A choice of one option from a list. The caption shows the chosen option; a tap opens the list
// over everything else (a canvas of its own, above all others, with a full-screen catcher behind
// it that closes the list when tapped), and a tap on an item chooses it and closes the list.
// List items are objects named "Item <index>: <text>", so a script can press one by name.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math/color.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Image;
struct Sprite;
class Text;

class Dropdown final : public Selectable, public PointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
  };

  std::vector<OptionData> options;
  Handle<Text> captionText;
  Handle<Image> captionImage;
  UiEvent<int> onValueChanged;
  // The list's look, canvas units of the drop-down's canvas.
  float itemHeight = 40;
  int itemFontSize = 20;
  Color listColor{0.12f, 0.12f, 0.14f, 0.96f};
  Color itemColor{0.2f, 0.2f, 0.23f, 1};
  Color chosenItemColor{0.25f, 0.45f, 0.8f, 1};
  Color itemTextColor = Color::white();

  int value() const { return value_; }
  // Chooses an option (kept within the options) and raises onValueChanged when it changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& more);
  void ClearOptions();
  // Shows the chosen option in the caption (call after changing `options` directly).
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }
  GameObject* list() const { return list_.get(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void Set(int v, bool notify);
  int value_ = 0;
  Handle<GameObject> list_;
};

}  // namespace engine::ui
