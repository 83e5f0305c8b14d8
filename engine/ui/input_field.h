#pragma once
// A one-line (or multi-line) text entry. Tapping it selects it and gives it the keyboard focus;
// typed text (Input::inputString, one frame's characters) then goes in at the end, backspace
// takes the last character out, Return ends the edit (a new line in multi-line fields), Escape
// ends it and puts the text back as it was. Tapping elsewhere ends the edit too. Ending an edit
// raises onEndEdit with the text. The text shows in `textComponent`; `placeholder` shows while
// the text is empty. While focused a caret blinks after the text.
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Graphic;
class Text;

class InputField final : public Selectable, public PointerClickHandler, public UpdateSelectedHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
  enum class LineType { SingleLine, MultiLineNewline };

  Handle<Text> textComponent;
  Handle<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  int characterLimit = 0;  // code points; 0 for none
  bool readOnly = false;
  Color caretColor{0.2f, 0.2f, 0.2f, 1};
  float caretWidth = 2;          // canvas units
  float caretBlinkRate = 0.85f;  // blinks per second of real time
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit and to what the content type accepts) and raises
  // onValueChanged when it changed.
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  // Takes or gives up the keyboard focus (giving it up raises onEndEdit).
  void ActivateInputField();
  void DeactivateInputField();
  // The caret is showing this frame (focused, and in the visible half of its blink).
  bool caretVisible() const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSelect(PointerEventData& e) override;
  void OnDeselect(PointerEventData& e) override;
  void OnUpdateSelected(PointerEventData& e) override;

 private:
  // Whether `c` may join `current` (content type rules).
  bool Accepts(const std::string& current, char32_t c) const;
  bool Append(std::string_view utf8);  // true when anything was taken
  void Set(const std::string& t, bool notify);
  void ShowText();
  std::string text_;
  std::string original_;  // the text when the edit began, for Escape
  bool focused_ = false;
  double focusTime_ = 0;
};

}  // namespace engine::ui
