/*
 * Breaks text into lines, measures them with an ImGui font and places them in a rect by the chosen
 * alignment. LayoutLines is the shared core: the preferred sizes, the best-fit search and Draw all
 * go through it. Lines are byte ranges into the string, so they hold only while the text is
 * unchanged. Draw settles the font size, lays out, finds the top of the block, then hands the
 * shown lines to the drawer and adds the caret.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "engine/ui/event_system.h"
#include "engine/ui/image_geometry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"

namespace engine::ui {

namespace {
// Skips continuation bytes (10xxxxxx) so that a break never splits a character: from the first
// byte of a two-byte one, i 0 becomes 2. The caller must pass an i inside the string.
size_t NextCodePoint(const std::string& s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

float Width(ImFont* face, float size, const std::string& s, size_t b, size_t e) {
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\r')) --e;  // trailing spaces do not count for alignment
  if (e <= b) return 0;
  return face->CalcTextSizeA(size, FLT_MAX, 0, s.data() + b, s.data() + e).x;
}

// One buffer shared by the measuring methods, which keeps its capacity between calls. Its contents
// last until the next measurement, and two threads must not measure at once.
std::vector<Text::Line>& Scratch() {
  static std::vector<Text::Line> lines;
  return lines;
}
}  // namespace

// An empty string gives one empty line and so one line of height. No lines come back only when the
// face is null or the size is not positive.
float Text::LayoutLines(const std::string& s, ImFont* face, float size, float spacing, float width, bool wrap,
                        std::vector<Line>& lines) {
  lines.clear();
  if (!face || size <= 0) return 0;
  // ImGui's wrap function takes a scale relative to the face's own size: size 28 with a 14 face
  // gives 2.
  const float scale = size / face->FontSize;
  size_t pos = 0;
  for (;;) {
    const size_t nl = s.find('\n', pos);
    const size_t end = nl == std::string::npos ? s.size() : nl;
    if (!wrap || width <= 0 || pos == end) {
      lines.push_back({pos, end, Width(face, size, s, pos, end)});
    } else {
      size_t b = pos;
      while (b < end) {
        const char* brk = face->CalcWordWrapPositionA(scale, s.data() + b, s.data() + end, width);
        size_t e = static_cast<size_t>(brk - s.data());
        if (e <= b) e = NextCodePoint(s, b);  // a word wider than the box still moves on
        lines.push_back({b, e, Width(face, size, s, b, e)});
        b = e;
        while (b < end && s[b] == ' ') ++b;  // a wrapped line does not start with the break's spaces
      }
    }
    if (nl == std::string::npos) break;
    // Steps over the newline itself. Text that ends in one goes round once more and gets a last,
    // empty line.
    pos = nl + 1;
  }
  return static_cast<float>(lines.size()) * size * spacing;
}

int Text::FitSize(ImFont* face, float width, float height, std::vector<Line>& scratch) const {
  int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  auto fits = [&](int size) {
    const float h = LayoutLines(text, face, static_cast<float>(size), lineSpacing, width, wrap, scratch);
    if (h > height + 0.01f) return false;
    // Without wrapping a line can be wider than the box, so the height alone does not settle the
    // fit.
    for (const Line& l : scratch)
      if (l.width > width + 0.01f) return false;
    return true;
  };
  int best = lo;
  // Binary search, relying on smaller sizes fitting whenever a larger one does. For 10 to 40 it
  // tries 25, then 33 if that fits or 17 if not. When nothing fits, best stays at the minimum.
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (fits(mid)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

float Text::preferredWidth() const {
  ImFont* face = UiFont::Get().Face(fontStyle, static_cast<float>(fontSize));
  LayoutLines(text, face, static_cast<float>(fontSize), lineSpacing, 0, false, Scratch());
  float w = 0;
  for (const Line& l : Scratch()) w = std::max(w, l.width);
  return w;
}

float Text::preferredHeight() const {
  ImFont* face = UiFont::Get().Face(fontStyle, static_cast<float>(fontSize));
  const RectTransform* rt = rectTransform();
  // Without a rect the width is 0, which LayoutLines takes as no wrapping.
  const float width = rt ? rt->rect().width : 0;
  return LayoutLines(text, face, static_cast<float>(fontSize), lineSpacing, width,
                     horizontalOverflow == HorizontalWrapMode::Wrap, Scratch());
}

void Text::Draw(UiDrawer& drawer, const UiNode& node) const {
  if (text.empty() && !caret.visible) return;
  const Rect& r = node.localRect;
  const float pixelScale = drawer.PixelScale(node);
  int size = std::max(1, fontSize);
  // The face is asked for in screen pixels while layout stays in local units: size 14 at a pixel
  // scale of 2 asks for 28.
  ImFont* face = UiFont::Get().Face(fontStyle, static_cast<float>(size) * pixelScale);
  std::vector<Line>& lines = drawer.lineScratch();
  if (resizeTextForBestFit) {
    size = FitSize(face, r.width, r.height, lines);
    face = UiFont::Get().Face(fontStyle, static_cast<float>(size) * pixelScale);
  }
  shownSize_ = size;
  const float fsize = static_cast<float>(size);
  LayoutLines(text, face, fsize, lineSpacing, r.width, horizontalOverflow == HorizontalWrapMode::Wrap, lines);
  const float lineHeight = fsize * lineSpacing;
  size_t shown = lines.size();
  if (verticalOverflow == VerticalWrapMode::Truncate && lineHeight > 0)
    shown = std::clamp<size_t>(static_cast<size_t>(std::floor((r.height + 0.01f) / lineHeight)), 1, lines.size());
  // The last line adds only its font size, not its spacing: three lines of size 14 spaced at 21
  // make 2 * 21 + 14 = 56.
  const float block = static_cast<float>(shown - 1) * lineHeight + fsize;
  // Depends on TextAnchor listing three columns per row: MiddleRight is 5, so row 1 and column 2.
  // Reordering the enum would break this.
  const int row = static_cast<int>(alignment) / 3, column = static_cast<int>(alignment) % 3;
  float top = r.yMax();
  // Local y grows upwards, so the top lies half a block above the centre and later lines subtract
  // from it.
  if (row == 1) top = r.center().y + block * 0.5f;
  if (row == 2) top = r.yMin() + block;
  const Color c = drawColor();
  if (lines.empty()) lines.push_back({0, 0, 0});
  for (size_t i = 0; i < shown; ++i) {
    const Line& l = lines[i];
    size_t begin = l.begin;
    float width = l.width;
    // A centred line is centred on what it shows: spaces that open it move nothing.
    if (column == 1) {
      while (begin < l.end && text[begin] == ' ') ++begin;
      width = Width(face, fsize, text, begin, l.end);
    }
    float x = r.xMin();
    if (column == 1) x = r.center().x - width * 0.5f;
    if (column == 2) x = r.xMax() - l.width;
    drawer.TextLine(node, face, fsize, {x, top - static_cast<float>(i) * lineHeight}, text.data() + begin, text.data() + l.end, c);
  }
  if (caret.visible) DrawCaret(drawer, node, lines[shown - 1], top - static_cast<float>(shown - 1) * lineHeight, fsize);
}

void Text::DrawCaret(UiDrawer& drawer, const UiNode& node, const Line& last, float lineTop, float size) const {
  const Rect& r = node.localRect;
  const int column = static_cast<int>(alignment) % 3;
  float x = r.xMin() + last.width;
  if (column == 1) x = r.center().x + last.width * 0.5f;
  // A right-aligned line ends at the rect's edge whatever its width.
  if (column == 2) x = r.xMax();
  ConvexPolygon bar = RoundedRect({x, lineTop - size, caret.width, size}, 0, 0);
  drawer.FillConvex(node, bar, caret.color, nullptr, {});
}

}  // namespace engine::ui
