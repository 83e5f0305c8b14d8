// The F1 debug overlay: hidden until asked for, toggled by F1, drawn over the game's canvases
// (off screen here), and fed by the figure blocks game code publishes, the driving ones among them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/ui/dashboard.h"
#include "engine/debug/debug_overlay.h"
#include "engine/debug/watch.h"
#include "engine/platform/offscreen.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/build.h"
#include "tests/vehicle/vehicle_fixture.h"

using namespace engine;

namespace {

constexpr int kOverlayWidth = 640, kOverlayHeight = 360;

struct Block {
  std::string title;
  std::vector<std::string> names;
  std::vector<double> values;
};

std::vector<Block> Blocks() {
  std::vector<Block> out;
  debug::EachWatch([&](const std::string& title, const debug::Figures& f) {
    Block b{title, {}, {}};
    for (const auto& l : f.lines()) {
      b.names.emplace_back(l.name);
      b.values.push_back(l.value);
    }
    out.push_back(std::move(b));
  });
  return out;
}

class OverlayTest : public vtest::VehicleTest {
 protected:
  void Press(KeyCode k) {
    h.input().SetKey(k, true);
    h.Frame();
    h.input().SetKey(k, false);
    h.Frame();
  }
};

}  // namespace

TEST_F(OverlayTest, StartsHiddenAndF1ShowsAndHidesIt) {
  h.Load([](Scene&) {});
  debug::Overlay& o = debug::Overlay::For(h.engine);
  EXPECT_FALSE(o.shown());
  Press(KeyCode::F1);
  EXPECT_TRUE(o.shown());
  Press(KeyCode::F1);
  EXPECT_FALSE(o.shown());
  // Holding the key is one press.
  h.input().SetKey(KeyCode::F1, true);
  h.Frames(5);
  h.input().SetKey(KeyCode::F1, false);
  EXPECT_TRUE(o.shown());
}

TEST_F(OverlayTest, ItDrawsOverTheCanvasesOnlyWhileShown) {
  std::string error;
  auto view = OffscreenView::Create(kOverlayWidth, kOverlayHeight, error);
  ASSERT_TRUE(view) << error;
  const Color red{0.9f, 0.1f, 0.1f, 1};
  h.Load([&](Scene&) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color{0.1f, 0.1f, 0.1f, 1};
  });
  debug::Overlay& o = debug::Overlay::For(h.engine);
  h.Frame();
  // A canvas covering the whole screen, made after the overlay joined the engine: the canvases'
  // pass joins the renderer's overlays after it, and the overlay still draws on top.
  ui::Canvas* c = ui::CreateCanvas("Cover", {1280, 720}, 0.5f, 100);
  ui::CreateImage("Red", c->transform(), ui::Placement::Stretch(), red);
  h.Frame();
  auto shoot = [&](const char* name) {
    Image img = view->Render();
    if (const char* keep = std::getenv("LR_KEEP_PICTURES")) {
      std::string e;
      WritePng(std::string(keep) + "/" + name + ".png", img, e);
    }
    return img;
  };
  auto isRed = [&](const Image& img, int x, int y) {
    const Color c = img.At(x, y);
    return std::fabs(c.r - red.r) < 0.03f && std::fabs(c.g - red.g) < 0.03f && std::fabs(c.b - red.b) < 0.03f;
  };
  const Image hidden = shoot("overlay_hidden");
  EXPECT_EQ(o.drawnFrames(), 0);
  EXPECT_TRUE(isRed(hidden, 60, 60));

  Press(KeyCode::F1);
  const Image shown = shoot("overlay_shown");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(o.drawnFrames(), 1);
  // The window's title bar and body sit in the top left corner, above the red canvas...
  EXPECT_FALSE(isRed(shown, 60, 20));
  EXPECT_FALSE(isRed(shown, 60, 60));
  // ...and the rest of the screen is the canvas still.
  EXPECT_TRUE(isRed(shown, kOverlayWidth - 20, kOverlayHeight - 20));
}

TEST_F(OverlayTest, FigureBlocksLastAsLongAsTheirOwner) {
  h.Load([](Scene&) {});
  int fills = 0;
  GameObject* owner = GameObject::Create("Owner");
  debug::Watch(owner, "Owned", [&](debug::Figures& f) {
    ++fills;
    f.Add("answer", 42, "%.0f");
  });
  const int forever = debug::Watch(nullptr, "Engine", [](debug::Figures& f) { f.Add("state", "fine"); });
  std::vector<Block> b = Blocks();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].title, "Owned");
  EXPECT_EQ(b[0].values, std::vector<double>{42});
  EXPECT_EQ(fills, 1);
  Destroy(owner);
  h.Frame();
  b = Blocks();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].title, "Engine");
  debug::Unwatch(forever);
  EXPECT_TRUE(Blocks().empty());
}

TEST_F(OverlayTest, BlocksOfGoneOwnersDoNotPileUpWhileTheOverlayStaysHidden) {
  // Every scene publishes its blocks again; a game that never opens the overlay must not keep
  // the blocks of every scene it has been through.
  h.Load([](Scene&) {});
  const int forever = debug::Watch(nullptr, "Engine", [](debug::Figures& f) { f.Add("state", "fine"); });
  for (int scene = 0; scene < 50; ++scene) {
    GameObject* owner = GameObject::Create("Owner");
    debug::Watch(owner, "Owned", [](debug::Figures& f) { f.Add("answer", 42, "%.0f"); });
    Destroy(owner);
    h.Frame();
  }
  EXPECT_LE(debug::WatchCount(), 2u);  // the engine's block and at most the last owner's
  const std::vector<Block> b = Blocks();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].title, "Engine");
  debug::Unwatch(forever);
}

TEST_F(OverlayTest, TheDashboardPublishesThePlayerVehiclesFigures) {
  vtest::UseControlScheme(TROVA_GVM_Settings::ControllerType::Mobile);
  Screen::SetSize(1280, 720);
  TROVA_GVM_CarControllerV3* bus = nullptr;
  h.Load([&](Scene& s) {
    vtest::MakeGround();
    bus = vtest::MakeBus({});
    content::BuildDashboard(s);
  });
  TROVA_GVM_SceneManager::Instance()->SetPlayer(bus);
  h.input().SetKey(KeyCode::W, true);
  h.Seconds(2);
  const std::vector<Block> blocks = Blocks();
  const Block* vehicle = nullptr;
  const Block* controls = nullptr;
  for (const Block& b : blocks) {
    if (b.title == "Player vehicle") vehicle = &b;
    if (b.title == "Driving controls") controls = &b;
  }
  ASSERT_TRUE(vehicle);
  ASSERT_TRUE(controls);
  ASSERT_EQ(vehicle->names.front(), "speed km/h");
  EXPECT_GT(vehicle->values.front(), 5.0);
  EXPECT_DOUBLE_EQ(vehicle->values.front(), bus->speed);
  const auto gas = std::find(controls->names.begin(), controls->names.end(), "gas") - controls->names.begin();
  EXPECT_DOUBLE_EQ(controls->values[static_cast<size_t>(gas)], 1.0);
}
