// What the toolkit draws: fill geometry, and the ImGui draw data of canvases (where vertices
// land on screen, in what colour, with which texture, in which order).
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/ui/image_geometry.h"
#include "engine/ui/ui_draw.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

namespace {
using M = Image::FillMethod;

float PieceArea(const ConvexPolygon* p, int n) {
  float a = 0;
  for (int i = 0; i < n; ++i) a += p[i].Area();
  return a;
}
bool PiecesContain(const ConvexPolygon* p, int n, Vector2 at) {
  for (int i = 0; i < n; ++i)
    if (p[i].Contains(at)) return true;
  return false;
}

// Screen bounds (ImGui pixels, y down) of the vertices of one colour in a canvas's list.
struct Box {
  float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
  int count = 0;
};
Box VerticesOf(const ImDrawList& list, ImU32 color) {
  Box b;
  for (const ImDrawVert& v : list.VtxBuffer) {
    if (v.col != color) continue;
    b.x0 = std::min(b.x0, v.pos.x);
    b.y0 = std::min(b.y0, v.pos.y);
    b.x1 = std::max(b.x1, v.pos.x);
    b.y1 = std::max(b.y1, v.pos.y);
    ++b.count;
  }
  return b;
}
}  // namespace

TEST(FillGeometryTest, RadialAndLinearFillsCoverTheRightPart) {
  // A 2 x 2 square centred on the origin; points are probed well inside each region.
  const Rect r{-1, -1, 2, 2};
  const ConvexPolygon square = RoundedRect(r, 0, 0);
  struct Case {
    M method;
    int origin;
    bool clockwise;
    float amount;
    float area;            // of the square's 4
    Vector2 in, out;       // a point shown and one not
  };
  const Case cases[] = {
      {M::Horizontal, Image::Left, true, 0.25f, 1, {-0.8f, 0}, {0, 0}},
      {M::Horizontal, Image::Right, true, 0.25f, 1, {0.8f, 0}, {0, 0}},
      {M::Vertical, Image::Bottom, true, 0.5f, 2, {0, -0.5f}, {0, 0.5f}},
      {M::Vertical, Image::Top, true, 0.75f, 3, {0, -0.2f}, {0, -0.8f}},
      // About the centre from the bottom: a quarter clockwise is the bottom-left quarter.
      {M::Radial360, 0, true, 0.25f, 1, {-0.5f, -0.5f}, {0.5f, -0.5f}},
      {M::Radial360, 0, false, 0.25f, 1, {0.5f, -0.5f}, {-0.5f, -0.5f}},
      {M::Radial360, 0, true, 0.125f, 0.5f, {-0.3f, -0.8f}, {-0.8f, -0.3f}},
      // More than half a turn comes in two pieces; the last quarter (bottom-right) stays empty.
      {M::Radial360, 0, true, 0.75f, 3, {0.5f, 0.5f}, {0.5f, -0.5f}},
      {M::Radial360, 2, true, 0.5f, 2, {0.5f, 0.5f}, {-0.5f, 0.5f}},  // from the top: the right half
      // About the bottom edge's middle: clockwise starts pointing left.
      {M::Radial180, 0, true, 0.5f, 2, {-0.5f, 0.5f}, {0.5f, 0.5f}},
      {M::Radial180, 0, false, 0.5f, 2, {0.5f, 0.5f}, {-0.5f, 0.5f}},
      // About the bottom-left corner: clockwise starts pointing up, half way is the diagonal.
      {M::Radial90, 0, true, 0.5f, 2, {-0.5f, 0.5f}, {0.5f, -0.5f}},
      {M::Radial90, 2, true, 0.5f, 2, {0.5f, -0.5f}, {-0.5f, 0.5f}},  // top-right corner
      {M::Radial360, 0, true, 0, 0, {5, 5}, {0, 0}},
      {M::Radial360, 0, true, 1, 4, {0.9f, -0.9f}, {5, 5}},
  };
  for (const Case& c : cases) {
    ConvexPolygon pieces[2];
    const int n = FillPieces(square, r, c.method, c.origin, c.amount, c.clockwise, pieces);
    const std::string what = std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin) + "/" +
                             (c.clockwise ? "cw" : "ccw") + "/" + std::to_string(c.amount);
    EXPECT_NEAR(PieceArea(pieces, n), c.area, 1e-4f) << what;
    if (c.amount > 0) {
      EXPECT_TRUE(PiecesContain(pieces, n, c.in)) << what;
    }
    EXPECT_FALSE(PiecesContain(pieces, n, c.out)) << what;
  }
  // A rounded rect loses the corners' area and stays convex under a fill.
  const ConvexPolygon round = RoundedRect(r, 0.5f, 8);
  EXPECT_NEAR(round.Area(), 4 - (1 - 3.14159265f / 4) * 0.25f * 4, 1e-2f);
  ConvexPolygon half[2];
  ASSERT_EQ(FillPieces(round, r, M::Radial360, 0, 0.5f, true, half), 1);
  EXPECT_NEAR(half[0].Area(), round.Area() / 2, 1e-3f);
}

TEST_F(UiTest, DrawDataPlacesPanelsButtonsAndTextOnScreen) {
  Image* panel = CreateImage("Panel", root(), Placement::Anchored({0, 1}, {40, -40}, {400, 300}), Color{0, 0, 1, 1});
  Button* go = CreateButton("Go", panel->transform(), Placement::Anchored({0.5f, 0}, {0, 20}, {200, 60}), "GO",
                            Color{1, 0, 0, 1}, Color{1, 1, 0, 1}, 32);
  go->colors.normalColor = Color::white();
  Text* title = CreateText("Title", panel->transform(), Placement::Anchored({0.5f, 1}, {0, -10}, {380, 50}), "Lane Runner", 30,
                           Color{0, 1, 0, 1}, TextAnchor::UpperLeft);
  // A second canvas above, half transparent through a group.
  Canvas* top = CreateCanvas("Top", {1280, 720}, 0.5f, 10);
  top->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  CreateImage("Veil", top->transform(), Placement::Anchored({1, 0}, {0, 0}, {100, 100}), Color{1, 1, 1, 1});
  h.Frame();

  const ImDrawData& data = events().drawer().Build(events());
  ASSERT_EQ(data.CmdListsCount, 2);  // canvases in their order
  EXPECT_EQ(data.DisplaySize.x, 1280);
  const ImDrawList& main = *data.CmdLists[0];

  // The panel's top-left corner is 40 px in from the screen's top-left (y down in ImGui's terms).
  const Box p = VerticesOf(main, IM_COL32(0, 0, 255, 255));
  EXPECT_NEAR(p.x0, 40, 0.6f);
  EXPECT_NEAR(p.y0, 40, 0.6f);
  EXPECT_NEAR(p.x1, 440, 0.6f);
  EXPECT_NEAR(p.y1, 340, 0.6f);
  // The button sits centred at the panel's bottom, 20 up.
  const Box b = VerticesOf(main, IM_COL32(255, 0, 0, 255));
  EXPECT_NEAR(b.x0, 140, 0.6f);
  EXPECT_NEAR(b.x1, 340, 0.6f);
  EXPECT_NEAR(b.y1, 320, 0.6f);
  EXPECT_NEAR(b.y0, 260, 0.6f);
  // Its label's glyphs are inside it and centred; the title's start at its left edge.
  const Box label = VerticesOf(main, IM_COL32(255, 255, 0, 255));
  ASSERT_EQ(label.count, 8);  // two glyph quads
  EXPECT_GT(label.x0, b.x0);
  EXPECT_LT(label.x1, b.x1);
  EXPECT_NEAR((label.x0 + label.x1) / 2, 240, 3);
  EXPECT_NEAR((label.y0 + label.y1) / 2, 290, 4);
  const Box t = VerticesOf(main, IM_COL32(0, 255, 0, 255));
  EXPECT_NEAR(t.x0, 50, 3);
  EXPECT_GT(t.y0, 50);
  EXPECT_LT(t.y1, 50 + 36);
  EXPECT_EQ(title->shownFontSize(), 30);

  // The group's alpha halves the veil's; it is in the second list.
  const Box veil = VerticesOf(*data.CmdLists[1], IM_COL32(255, 255, 255, 128));
  EXPECT_NEAR(veil.x0, 1180, 0.6f);
  EXPECT_NEAR(veil.y1, 720, 0.6f);
  EXPECT_EQ(data.TotalVtxCount, main.VtxBuffer.Size + data.CmdLists[1]->VtxBuffer.Size);

  // Hidden things draw nothing.
  go->gameObject()->SetActive(false);
  panel->color.a = 0;
  const ImDrawData& again = events().drawer().Build(events());
  EXPECT_EQ(VerticesOf(*again.CmdLists[0], IM_COL32(255, 0, 0, 255)).count, 0);
  EXPECT_EQ(VerticesOf(*again.CmdLists[0], IM_COL32(0, 0, 255, 0)).count, 0);
}

// A centred line is centred on its glyphs: spaces that open it (a banner's "      +20") do not push
// it right, and the text keeps them.
TEST_F(UiTest, CentredTextIsCentredOnWhatItShows) {
  const struct {
    const char* text;
    TextAnchor anchor;
    float centre;  // of the glyphs, pixels from the left; a label 400 wide from x = 100
  } cases[] = {{"      +20", TextAnchor::MiddleCenter, 300}, {"+20", TextAnchor::MiddleCenter, 300}, {"+20   ", TextAnchor::MiddleCenter, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    Text* t = CreateText("Banner", root(), Placement::Anchored({0, 1}, {100, -100}, {400, 60}), c.text, 40, Color{1, 0, 1, 1}, c.anchor);
    h.Frame();
    const Box glyphs = VerticesOf(*events().drawer().Build(events()).CmdLists[0], IM_COL32(255, 0, 255, 255));
    ASSERT_GT(glyphs.count, 0);
    EXPECT_NEAR((glyphs.x0 + glyphs.x1) / 2, c.centre, 3);
    EXPECT_EQ(t->text, c.text);
    Destroy(t->gameObject());
    h.Frame();
  }
  // Left-aligned text keeps its opening spaces as space.
  Text* left = CreateText("Indented", root(), Placement::Anchored({0, 1}, {100, -100}, {400, 60}), "   +20", 40, Color{1, 0, 1, 1},
                          TextAnchor::MiddleLeft);
  h.Frame();
  EXPECT_GT(VerticesOf(*events().drawer().Build(events()).CmdLists[0], IM_COL32(255, 0, 255, 255)).x0, 110);
  (void)left;
}

TEST_F(UiTest, SpritesRotationAndFillReachTheVertices) {
  auto tex = std::make_shared<Texture>();
  tex->width = 64;
  tex->height = 32;
  tex->pixels.assign(64 * 32 * 4, 255);
  Image* gauge = CreateImage("Gauge", root(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {200, 100}));
  gauge->sprite = Sprite::Create(tex, {32, 0, 32, 32});  // the right half of the texture
  gauge->type = Image::Type::Filled;
  gauge->fillMethod = Image::FillMethod::Horizontal;
  gauge->fillAmount = 0.5f;
  Image* needle = CreateImage("Needle", root(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {100, 10}), Color{0, 1, 0, 1});
  needle->rectTransform()->pivot = {0, 0.5f};
  needle->transform()->SetLocalEulerAngles({0, 0, 90});  // points straight up
  h.Frame();

  const ImDrawData& data = events().drawer().Build(events());
  const ImDrawList& list = *data.CmdLists[0];
  ASSERT_EQ(events().drawer().textures().size(), 1u);
  bool found = false;
  for (const ImDrawCmd& cmd : list.CmdBuffer)
    if (cmd.TextureId == tex.get() && cmd.ElemCount == 6) found = true;  // one quad with the sprite bound
  EXPECT_TRUE(found);
  // Half filled from the left: x from 540 to 640, texture u from 0.5 to 0.75.
  float x1 = -FLT_MAX, u0 = FLT_MAX, u1 = -FLT_MAX;
  for (const ImDrawVert& v : list.VtxBuffer)
    if (v.col == IM_COL32_WHITE) {
      x1 = std::max(x1, v.pos.x);
      u0 = std::min(u0, v.uv.x);
      u1 = std::max(u1, v.uv.x);
    }
  EXPECT_NEAR(x1, 640, 1e-3f);
  EXPECT_NEAR(u0, 0.5f, 1e-5f);
  EXPECT_NEAR(u1, 0.75f, 1e-5f);
  // The needle turned a quarter anticlockwise: tall and thin above the centre.
  const Box n = VerticesOf(list, IM_COL32(0, 255, 0, 255));
  EXPECT_NEAR(n.x0, 635, 0.6f);
  EXPECT_NEAR(n.x1, 645, 0.6f);
  EXPECT_NEAR(n.y0, 260, 0.6f);
  EXPECT_NEAR(n.y1, 360, 0.6f);
}

TEST(TextLayoutTest, LinesBreakAtNewlinesAndWordsAndBestFitShrinks) {
  ImFont* face = UiFont::Get().Face(FontStyle::Normal, 20);
  std::vector<Text::Line> lines;
  const std::string s = "SPEED\nnear miss bonus";
  const float h = Text::LayoutLines(s, face, 20, 1, 0, false, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(s.substr(lines[1].begin, lines[1].end - lines[1].begin), "near miss bonus");
  EXPECT_EQ(h, 40);
  // Narrow enough for one word a line: wrapped lines drop the spaces they broke at.
  const float wide = lines[1].width;
  Text::LayoutLines(s, face, 20, 1.5f, wide * 0.45f, true, lines);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(s.substr(lines[2].begin, lines[2].end - lines[2].begin), "miss");
  EXPECT_LE(lines[3].width, wide * 0.45f);
  // A word wider than the box still moves on (one character at least per line).
  Text::LayoutLines("WWWWWWWW", face, 20, 1, 5, true, lines);
  EXPECT_EQ(lines.size(), 8u);

  Text t;
  t.text = "RACE COMPLETED";
  t.resizeTextForBestFit = true;
  t.resizeTextMinSize = 8;
  t.resizeTextMaxSize = 60;
  t.horizontalOverflow = HorizontalWrapMode::Overflow;
  const int fit = t.FitSize(face, 150, 100, lines);
  Text::LayoutLines(t.text, face, static_cast<float>(fit), 1, 0, false, lines);
  EXPECT_LE(lines[0].width, 150);
  Text::LayoutLines(t.text, face, static_cast<float>(fit + 1), 1, 0, false, lines);
  EXPECT_GT(lines[0].width, 150);
}
