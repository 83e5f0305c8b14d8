/*
 * Edits a string at its end and mirrors it into a Text component. A frame's typed characters are
 * decoded one code point at a time, filtered by the content rules and appended to text_, which
 * holds the real value; text set from code goes through the same filter. ShowText copies the
 * result out after an edit and again in LateUpdate, which also keeps the caret blinking. Focus
 * gates typing: activating stores the text for Escape to restore, and deactivating raises
 * onEndEdit.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {
// Next code point of UTF-8 text at `i` (advanced past it); a malformed byte reads as itself.
char32_t Decode(std::string_view s, size_t& i) {
  // Needs i < s.size(). The lead byte tells how many continuation bytes follow: 0xC3 0xA9 has one,
  // giving 0x03 << 6 | 0x29 = 0xE9.
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
  // Stops at a byte that is not a continuation, so a cut-off sequence does not swallow the next
  // character.
  while (extra-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Drops trailing continuation bytes and then the lead byte, so one backspace removes a whole
// multi-byte character.
bool PopCodePoint(std::string& s) {
  if (s.empty()) return false;
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
  return true;
}

bool Digit(char32_t c) { return c >= '0' && c <= '9'; }
bool Letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

bool InputField::Accepts(const std::string& current, char32_t c) const {
  if (c < 0x20 || c == 0x7F) return c == '\n' && lineType == LineType::MultiLineNewline;
  if (characterLimit > 0 && CodePoints(current) >= static_cast<size_t>(characterLimit)) return false;
  switch (contentType) {
    case ContentType::Standard:
      return true;
    case ContentType::Alphanumeric:
      return Digit(c) || Letter(c);
    case ContentType::IntegerNumber:
      return Digit(c) || (c == '-' && current.empty());
    case ContentType::DecimalNumber:
      // A second point is refused and the rest still goes in: "1.2.3" becomes "1.23".
      return Digit(c) || (c == '-' && current.empty()) || (c == '.' && current.find('.') == std::string::npos);
  }
  return false;
}

// Tests each code point against text_ as it grows, so the limit and the sign rule see what this
// same call already added; refused ones are skipped.
bool InputField::Append(std::string_view utf8) {
  bool any = false;
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const char32_t c = Decode(utf8, i);
    if (Accepts(text_, c)) {
      text_.append(utf8.substr(start, i - start));
      any = true;
    }
  }
  return any;
}

void InputField::SetText(const std::string& t) { Set(t, true); }
void InputField::SetTextWithoutNotify(const std::string& t) { Set(t, false); }

void InputField::Set(const std::string& t, bool notify) {
  const std::string before = text_;
  text_.clear();
  Append(t);
  ShowText();
  if (notify && text_ != before) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (focused_ || readOnly || !isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  original_ = text_;
  focusTime_ = Engine::Get().time.unscaledTime;
  ShowText();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that deactivates the field again returns at once and
  // does not raise a second one.
  focused_ = false;
  ShowText();
  onEndEdit.Invoke(text_);
}

bool InputField::caretVisible() const {
  if (!focused_) return false;
  if (caretBlinkRate <= 0) return true;
  // At 0.85 blinks per second, 0.5 s gives phase 0.425 (shown) and 1 s gives 0.85 (hidden).
  const double phase = (Engine::Get().time.unscaledTime - focusTime_) * caretBlinkRate;
  return phase - std::floor(phase) < 0.5;
}

void InputField::ShowText() {
  if (Text* t = textComponent.get()) {
    if (t->text != text_) t->text = text_;
    t->caret.visible = caretVisible();
    t->caret.color = caretColor;
    t->caret.width = caretWidth;
  }
  if (Graphic* p = placeholder.get(); p && p->enabled() != text_.empty()) p->SetEnabled(text_.empty());
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  ShowText();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  ShowText();
}

void InputField::OnPointerClick(PointerEventData& e) {
  // Return can end the edit while the field stays selected; a click then takes the focus back.
  if (e.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnSelect(PointerEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(PointerEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

void InputField::OnUpdateSelected(PointerEventData&) {
  if (!focused_) return;
  const std::string_view typed = Input::inputString();
  bool backspace = false, enter = false, changed = false;
  for (size_t i = 0; i < typed.size();) {
    const size_t start = i;
    const char32_t c = Decode(typed, i);
    if (c == '\b') {
      changed |= PopCodePoint(text_);
      backspace = true;
    } else if (c == '\n' || c == '\r') {
      enter = true;
      if (lineType == LineType::MultiLineNewline) {
        changed |= Append("\n");
      } else {
        break;  // the rest of the frame's typing is not for this field
      }
    } else {
      changed |= Append(typed.substr(start, i - start));
    }
  }
  // Devices that report the editing keys only as keys, not as characters.
  if (!backspace && Input::GetKeyDown(KeyCode::Backspace)) changed |= PopCodePoint(text_);
  // The flag keeps one Return, reported both as a character and as a key, from counting twice.
  const bool returnKey = !enter && Input::GetKeyDown(KeyCode::Return);
  if (returnKey && lineType == LineType::MultiLineNewline) changed |= Append("\n");
  // Restored before the events below, so both carry the original text.
  if (Input::GetKeyDown(KeyCode::Escape) && text_ != original_) {
    text_ = original_;
    changed = true;
  }
  ShowText();
  if (changed) onValueChanged.Invoke(text_);
  const bool endLine = lineType == LineType::SingleLine && (enter || returnKey);
  if (endLine || Input::GetKeyDown(KeyCode::Escape)) DeactivateInputField();
}

}  // namespace engine::ui
