#pragma once
// A label: plain text (newlines break lines; no markup), laid out inside its rect.
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_font.h"

struct ImFont;

namespace engine::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text final : public Graphic {
 public:
  std::string text;             // UTF-8
  int fontSize = 14;            // canvas units from one line's top to the next
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;        // multiple of the font size between baselines
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;  // wrap at word breaks to the rect's width
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;    // drop lines below the rect (the first always shows)
  // Shrinks (or grows) the font to the largest whole size in [min, max] whose lines fit the rect.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  // A caret after the text, drawn when `visible`; the input field showing through this text
  // sets it each frame.
  struct Caret {
    bool visible = false;
    Color color{0.2f, 0.2f, 0.2f, 1};
    float width = 2;  // canvas units
  };
  Caret caret;

  // Size of the text laid out without a width limit, canvas units.
  float preferredWidth() const;
  float preferredHeight() const;
  // The font size used in the last layout (differs from fontSize with best fit).
  int shownFontSize() const { return shownSize_ > 0 ? shownSize_ : fontSize; }

  void Draw(UiDrawer& drawer, const UiNode& node) const override;

  // -- layout, shared by drawing and measuring --
  struct Line {
    size_t begin = 0, end = 0;  // byte range of `text`
    float width = 0;            // canvas units
  };
  // Breaks `text` into lines for a box `width` wide (0 or less: no wrapping) at `size`, measured
  // with `face`. Returns the lines' total height.
  static float LayoutLines(const std::string& text, ImFont* face, float size, float lineSpacing, float width, bool wrap,
                           std::vector<Line>& lines);
  // The size best fit settles on for a box of `width` x `height`.
  int FitSize(ImFont* face, float width, float height, std::vector<Line>& scratch) const;

 private:
  friend class UiDrawer;
  void DrawCaret(UiDrawer& drawer, const UiNode& node, const Line& last, float lineTop, float size) const;
  mutable int shownSize_ = 0;
};

}  // namespace engine::ui
