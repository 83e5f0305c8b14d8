// The interface drawn for real: off-screen pictures through the renderer (EGL, no display) with
// canvases over a 3D scene's background, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/offscreen.h"
#include "engine/render/camera.h"
#include "engine/ui/build.h"
#include "engine/ui/event_system.h"
#include "tests/support/harness.h"

namespace {

using engine::Color;
namespace ui = engine::ui;

float Diff(Color a, Color b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

class UiPictureTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640, kHeight = 360;  // half the canvases' 1280 x 720
  void SetUp() override {
    std::string error;
    view = engine::OffscreenView::Create(kWidth, kHeight, error);
    ASSERT_TRUE(view) << error;
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = kSky;
  }
  engine::Image Shoot() {
    h.Frame();
    engine::Image img = view->Render();
    if (const char* keep = std::getenv("LR_KEEP_PICTURES")) {
      std::string error;
      engine::WritePng(std::string(keep) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png",
                       img, error);
    }
    return img;
  }
  // Pixel at a point given in the canvases' units (1280 x 720, origin bottom-left).
  static Color At(const engine::Image& img, float x, float y) {
    return img.At(static_cast<int>(x * kWidth / 1280), static_cast<int>((720 - y) * kHeight / 720));
  }

  const Color kSky{0.1f, 0.1f, 0.1f, 1};
  lrtest::Harness h{1.0 / 60.0};
  std::unique_ptr<engine::OffscreenView> view;
  engine::Camera* camera = nullptr;
};

TEST_F(UiPictureTest, APanelWithAButtonAndTextShowsWhereItIsPlaced) {
  const Color panelBlue{0.1f, 0.2f, 0.8f, 1}, buttonRed{0.9f, 0.1f, 0.1f, 1}, labelYellow{1, 0.9f, 0, 1};
  ui::Canvas* canvas = ui::CreateCanvas("HUD", {1280, 720}, 0.5f);
  // Panel: 600 x 400 with its bottom-left corner at (100, 100).
  ui::Image* panel = ui::CreateImage("Panel", canvas->transform(), ui::Placement::Anchored({0, 0}, {100, 100}, {600, 400}), panelBlue);
  // Button: 400 x 120, centred in the panel's lower part; its label fills it, centred.
  ui::Button* button = ui::CreateButton("Start", panel->transform(), ui::Placement::Anchored({0.5f, 0}, {0, 40}, {400, 120}),
                                        "START", buttonRed, labelYellow, 64);
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // Over everything: a half-transparent white strip on a second canvas.
  ui::Canvas* top = ui::CreateCanvas("Overlay", {1280, 720}, 0.5f, 3);
  ui::CreateImage("Strip", top->transform(), ui::Placement::Anchored({0, 1}, {0, 0}, {1280, 100}), Color{1, 1, 1, 0.5f});

  const engine::Image img = Shoot();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_EQ(img.width, kWidth);

  EXPECT_LT(Diff(At(img, 50, 50), kSky), 0.02f) << "outside the panel";
  EXPECT_LT(Diff(At(img, 150, 450), panelBlue), 0.02f) << "panel";
  EXPECT_LT(Diff(At(img, 650, 120), panelBlue), 0.02f) << "panel right of the button";
  EXPECT_LT(Diff(At(img, 220, 150), buttonRed), 0.02f) << "button, left of its label";
  EXPECT_LT(Diff(At(img, 800, 300), kSky), 0.02f) << "right of the panel";
  // The strip over the sky: half way between the sky and white.
  const Color strip = At(img, 640, 680);
  EXPECT_NEAR(strip.r, (kSky.r + 1) / 2, 0.03f);

  // The label: yellow pixels inside the button's middle, none outside the button.
  int inside = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Color c = img.At(x, y);
      if (Diff(c, labelYellow) > 0.15f) continue;
      const float cx = static_cast<float>(x) * 1280 / kWidth, cy = 720 - static_cast<float>(y) * 720 / kHeight;
      if (cx > 200 && cx < 600 && cy > 140 && cy < 260) {
        ++inside;
      } else {
        ++outside;
      }
    }
  EXPECT_GT(inside, 300);
  EXPECT_EQ(outside, 0);

  // The same button takes a tap where it shows (screen pixels of this picture).
  h.input().TouchDown(0, {400.0f * kWidth / 1280, 200.0f * kHeight / 720});
  h.Frame();
  h.input().TouchUp(0);
  h.Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPictureTest, SpritesFillsAndRoundedCornersDraw) {
  auto tex = std::make_shared<engine::Texture>();
  tex->width = 2;
  tex->height = 1;
  tex->pixels = {0, 255, 0, 255, 255, 0, 255, 255};  // green on the left, magenta on the right
  tex->mipmaps = false;
  tex->repeat = false;
  ui::Canvas* canvas = ui::CreateCanvas("HUD", {1280, 720}, 0.5f);
  ui::Image* bar = ui::CreateImage("Bar", canvas->transform(), ui::Placement::Anchored({0, 0}, {100, 500}, {800, 100}));
  bar->sprite = ui::Sprite::Create(tex);
  // A radial gauge, three quarters full clockwise from the bottom: the bottom-right quarter stays empty.
  ui::Image* gauge = ui::CreateImage("Gauge", canvas->transform(), ui::Placement::Anchored({0, 0}, {100, 50}, {300, 300}),
                                     Color{1, 0.5f, 0, 1});
  gauge->type = ui::Image::Type::Filled;
  gauge->fillMethod = ui::Image::FillMethod::Radial360;
  gauge->fillAmount = 0.75f;
  ui::Image* pill = ui::CreateImage("Pill", canvas->transform(), ui::Placement::Anchored({0, 0}, {600, 100}, {400, 200}),
                                    Color{0, 0.8f, 0.8f, 1});
  pill->cornerRadius = 100;

  const engine::Image img = Shoot();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_LT(Diff(At(img, 150, 550), Color{0, 1, 0, 1}), 0.05f) << "sprite's left texel";
  EXPECT_LT(Diff(At(img, 850, 550), Color{1, 0, 1, 1}), 0.05f) << "sprite's right texel";
  EXPECT_LT(Diff(At(img, 180, 120), Color{1, 0.5f, 0, 1}), 0.02f) << "gauge, bottom-left";
  EXPECT_LT(Diff(At(img, 330, 280), Color{1, 0.5f, 0, 1}), 0.02f) << "gauge, top-right";
  EXPECT_LT(Diff(At(img, 330, 120), kSky), 0.02f) << "gauge, empty quarter";
  EXPECT_LT(Diff(At(img, 800, 200), Color{0, 0.8f, 0.8f, 1}), 0.02f) << "pill middle";
  EXPECT_LT(Diff(At(img, 606, 106), kSky), 0.02f) << "pill's rounded-off corner";
}

}  // namespace
