// Canvas scaling and rect layout: where elements land on 16:9 and phone-tall screens, and what
// survives resizes, transform moves and re-parenting.
#include <cmath>

#include "engine/core/transform.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

namespace {
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.05f) << what;
  EXPECT_NEAR(got.y, want.y, 0.05f) << what;
  EXPECT_NEAR(got.width, want.width, 0.05f) << what;
  EXPECT_NEAR(got.height, want.height, 0.05f) << what;
}
}  // namespace

TEST(CanvasScalerTest, ScaleFactorsForCommonScreens) {
  using Mode = CanvasScaler::ScreenMatchMode;
  struct Case {
    Vector2 screen;
    Mode mode;
    float match;
    float want;
  };
  const float phoneBlend = std::sqrt((1080.0f / 1280.0f) * (2340.0f / 720.0f));
  const Case cases[] = {
      {{1280, 720}, Mode::MatchWidthOrHeight, 0.5f, 1},
      {{1920, 1080}, Mode::MatchWidthOrHeight, 0, 1.5f},
      {{1920, 1080}, Mode::MatchWidthOrHeight, 1, 1.5f},
      {{1080, 2340}, Mode::MatchWidthOrHeight, 0, 1080.0f / 1280.0f},  // phone held upright: width decides
      {{1080, 2340}, Mode::MatchWidthOrHeight, 1, 2340.0f / 720.0f},
      {{1080, 2340}, Mode::MatchWidthOrHeight, 0.5f, phoneBlend},     // geometric mean of the two fits
      {{1080, 2340}, Mode::Expand, 0, 1080.0f / 1280.0f},               // all of the reference stays visible
      {{1080, 2340}, Mode::Shrink, 0, 2340.0f / 720.0f},                // the reference fills the screen
      {{2560, 1080}, Mode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f * 1.5f)},
  };
  CanvasScaler scaler;
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {1280, 720};
  for (const Case& c : cases) {
    scaler.screenMatchMode = c.mode;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.want, 1e-4f) << c.screen.x << "x" << c.screen.y;
  }
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 2;
  EXPECT_EQ(scaler.ComputeScaleFactor({333, 444}), 2.0f);
}

TEST_F(UiTest, ElementsLandWhereTheirAnchorsSayOnWideAndTallScreens) {
  RectTransform* bottomLeft = CreateElement("BottomLeft", root(), Placement::Anchored({0, 0}, {20, 30}, {100, 50}));
  RectTransform* topRight = CreateElement("TopRight", root(), Placement::Anchored({1, 1}, {-10, -10}, {200, 80}));
  RectTransform* centre = CreateElement("Centre", root(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {300, 100}));
  RectTransform* topBar = CreateElement("TopBar", root(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {-40, 60}});
  // Hangs off the centre box's right edge.
  RectTransform* side = CreateElement("Side", centre->transform(), {{1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {10, 0}, {50, 50}});

  struct Screen {
    float w, h;
  };
  for (const Screen sc : {Screen{1920, 1080}, Screen{1280, 720}, Screen{1080, 2340}}) {
    engine::Screen::SetSize(static_cast<int>(sc.w), static_cast<int>(sc.h));
    const float s = std::sqrt((sc.w / 1280) * (sc.h / 720));  // the fixture's canvas blends width and height
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
    ExpectRect(bottomLeft->screenRect(), {20 * s, 30 * s, 100 * s, 50 * s}, "bottom-left");
    ExpectRect(topRight->screenRect(), {sc.w - 210 * s, sc.h - 90 * s, 200 * s, 80 * s}, "top-right");
    ExpectRect(centre->screenRect(), {sc.w / 2 - 150 * s, sc.h / 2 - 50 * s, 300 * s, 100 * s}, "centre");
    ExpectRect(topBar->screenRect(), {20 * s, sc.h - 65 * s, sc.w - 40 * s, 60 * s}, "top bar");
    ExpectRect(side->screenRect(), {sc.w / 2 + 160 * s, sc.h / 2 - 25 * s, 50 * s, 50 * s}, "side");
    // The layout values themselves do not change with the screen.
    EXPECT_EQ(bottomLeft->anchoredPosition(), (Vector2{20, 30}));
    EXPECT_NEAR(topBar->rect().width, sc.w / s - 40, 1e-3f);
  }
}

TEST_F(UiTest, TransformMovesReparentingAndOffsetsKeepTheLayoutConsistent) {
  RectTransform* box = CreateElement("Box", root(), Placement::Anchored({0, 0}, {100, 100}, {80, 40}));
  // Moving the Transform moves the anchored position (the dashboard's pop-ups move by position).
  box->transform()->SetPosition(box->transform()->position() + Vector3{30, -20, 0});
  EXPECT_NEAR(box->anchoredPosition().x, 130, 1e-3f);
  EXPECT_NEAR(box->anchoredPosition().y, 80, 1e-3f);
  // ...and the next resize keeps it.
  engine::Screen::SetSize(1920, 1080);
  EXPECT_NEAR(box->screenRect().x, 130 * 1.5f, 1e-2f);

  // Re-parenting keeps the world position and works the anchored position out anew.
  RectTransform* panel = CreateElement("Panel", root(), Placement::Anchored({1, 1}, {-50, -50}, {400, 300}));
  const Rect before = box->screenRect();
  box->transform()->SetParent(panel->transform());
  ExpectRect(box->screenRect(), before, "after re-parent");
  const Vector2 kept = box->anchoredPosition();
  engine::Screen::SetSize(1280, 720);
  EXPECT_NEAR(box->anchoredPosition().x, kept.x, 1e-3f);

  // Offsets are the corners' distances from the anchors; setting one keeps the other.
  RectTransform* bar = CreateElement("Bar", root(), {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 30}});
  EXPECT_EQ(bar->offsetMin(), (Vector2{10, 10}));
  EXPECT_EQ(bar->offsetMax(), (Vector2{-10, 40}));
  bar->SetOffsetMax({-100, 60});
  EXPECT_EQ(bar->offsetMin(), (Vector2{10, 10}));
  ExpectRect(bar->screenRect(), {10, 10, 1280 - 110, 50}, "offsets");
  bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  EXPECT_NEAR(bar->rect().width, 300, 1e-3f);
}

TEST_F(UiTest, RotatedElementsRotateTheirCornersAndHits) {
  Image* needle = CreateImage("Needle", root(), Placement::Anchored({0.5f, 0.5f}, {0, 0}, {200, 20}));
  needle->rectTransform()->pivot = {0, 0.5f};  // turns about its left end, like a gauge needle
  needle->transform()->SetLocalEulerAngles({0, 0, -90});  // a quarter turn clockwise
  Vector3 c[4];
  needle->rectTransform()->GetWorldCorners(c);
  // Clockwise by 90: the needle now points down from the screen's centre.
  EXPECT_NEAR(c[0].x, 630, 1e-2f);
  EXPECT_NEAR(c[0].y, 360, 1e-2f);
  EXPECT_NEAR(c[2].x, 650, 1e-2f);
  EXPECT_NEAR(c[2].y, 160, 1e-2f);
  EXPECT_EQ(events().Raycast({640, 200}), needle->gameObject());
  EXPECT_EQ(events().Raycast({740, 360}), nullptr);  // where it pointed before turning
}
